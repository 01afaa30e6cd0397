#include "hiscore/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "files/posix_file.h"

namespace hiscore {

namespace {

using files::errorText;
using files::Fd;
using files::folderOf;
using files::nameOf;
using files::syncAndClose;
using files::syncFolder;
using files::writeAll;

// The number is at the very start; a file larger than this is not ours, and
// reading all of it would gain nothing.
constexpr std::size_t kReadLimit = 1 << 20;

// Temporary files are "nup.dat.nuporo-" and six letters or digits. One older
// than this was left by a run that was killed; a younger one may belong to a
// copy of the game that is writing right now.
constexpr const char* kTemporaryTag = ".nuporo-";
constexpr std::size_t kTemporarySuffix = 6;
constexpr std::time_t kStaleSeconds = 60;

// Links followed from the name to the file, at most.
constexpr int kMaxLinks = 8;
// Tries at opening the file that a name led to, when another program keeps
// putting a new one in its place.
constexpr int kOpenAttempts = 100;
constexpr const char* kKeepsReplacing = "another program keeps putting a new file in its place";
// A copy of the game holds its lock on the file only while it writes; one
// held longer is someone else's, and the game does not freeze for it.
constexpr auto kLockWait = std::chrono::seconds(1);

HiscoreResult failure(HiscoreError error, const std::string& path, std::string detail = {}) {
  HiscoreResult result;
  result.error = error;
  result.path = path;
  result.detail = std::move(detail);
  return result;
}

HiscoreResult success(const std::string& path, std::int16_t value) {
  HiscoreResult result;
  result.value = value;
  result.path = path;
  return result;
}

std::string notRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(mode)) return "it is a character device, not a regular file";
  if (S_ISBLK(mode)) return "it is a block device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

// ---- finding the file ----

// Why an existing file could not be opened; one of ours that we made
// read-only says so.
std::string openFailure(int error, const struct stat& st) {
  if (error == EACCES && st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0)
    return "the file is read-only (" + errorText(error) + ")";
  return errorText(error);
}

std::string userName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user ? user->pw_name : "uid " + std::to_string(uid);
}

std::string groupName(gid_t gid) {
  const group* found = ::getgrgid(gid);
  return found ? found->gr_name : "gid " + std::to_string(gid);
}

std::string modeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// A group of the user's own: named after the user, their primary group,
// with no other member, as a umask of 002 leaves the user's folders.
bool privateGroup(gid_t gid) {
  const passwd* user = ::getpwuid(::geteuid());
  if (!user || user->pw_gid != gid) return false;
  const std::string name = user->pw_name;
  const group* found = ::getgrgid(gid);
  if (!found || name != found->gr_name) return false;
  for (char** member = found->gr_mem; *member; ++member)
    if (name != *member) return false;
  return true;
}

// Why a folder on the way to the record is not trusted with it: whoever else
// may put or remove names in it could set, erase or swap the record, or
// plant a link there. Ours or root's, and closed to everyone else, it is.
std::string untrustedFolder(int folder, const std::string& shown) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return errorText(errno);
  if (st.st_uid != ::geteuid() && st.st_uid != 0)
    return "its folder " + shown + " belongs to another user (" + userName(st.st_uid) +
           "), who could change or remove the record";
  const std::string mode = " (mode " + modeText(st.st_mode) + ")";
  if (st.st_mode & S_IWOTH)
    return "others may write its folder " + shown + mode + ", so they could change or remove the record";
  if ((st.st_mode & S_IWGRP) && !privateGroup(st.st_gid))
    return "the group " + groupName(st.st_gid) + " may write its folder " + shown + mode +
           ", so its other members could change or remove the record";
  return {};
}

// The folder's path as the system has it, for messages; `given` where the
// system does not say.
std::string folderPath(int folder, const std::string& given) {
  char path[PATH_MAX];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(folder)).c_str(), path, sizeof path);
  return n > 0 && n < static_cast<ssize_t>(sizeof path) ? std::string(path, static_cast<std::size_t>(n)) : given;
}

// A second name for the file may be another user's trap (a link to one of
// the player's files) or another file of the player's: a record written to
// it would change that too.
std::string secondNames(const struct stat& st) {
  if (st.st_nlink <= 1) return {};
  return "it has " + std::to_string(st.st_nlink) +
         " hard links, and a record written to it would change the file under its other names too";
}

// Where a name leads: the folder that holds the file, the file's name in it
// and what that name held when it was looked at, without opening the file.
// Each folder on the way is checked before a name in it is looked up.
struct Found {
  Fd folder;  // opened only as a path
  std::string name;
  struct stat st {};
  bool exists = false;
  bool viaLink = false;
  int error = 0;        // errno, when the way could not be followed
  std::string refusal;  // why a folder on the way is not trusted
  bool locked = false;  // the file opened is locked as asked
};

void findFile(const std::string& path, Found& found) {
  found.exists = found.viaLink = false;
  found.error = 0;
  found.refusal.clear();
  found.folder.reset(::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  found.name = nameOf(path);
  if (!found.folder.ok()) {
    if (errno != ENOENT) found.error = errno;
    return;
  }
  found.refusal = untrustedFolder(found.folder.get(), folderOf(path));
  if (!found.refusal.empty()) return;
  for (int links = 0;; ++links) {
    Fd entry(::openat(found.folder.get(), found.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!entry.ok()) {
      if (errno != ENOENT || found.viaLink) found.error = errno;
      return;
    }
    if (::fstat(entry.get(), &found.st) != 0) {
      found.error = errno;
      return;
    }
    if (!S_ISLNK(found.st.st_mode)) {
      found.exists = true;
      return;
    }
    if (links == kMaxLinks) {
      found.error = ELOOP;
      return;
    }
    // The target as this very link holds it, not as the name holds it now.
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(entry.get(), "", target, sizeof target);
    if (n < 0 || n == sizeof target) {
      found.error = n < 0 ? errno : ENAMETOOLONG;
      return;
    }
    const std::string next(target, static_cast<std::size_t>(n));
    found.viaLink = true;
    found.folder.reset(::openat(found.folder.get(), folderOf(next).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    found.name = nameOf(next);
    if (!found.folder.ok()) {
      found.error = errno;
      return;
    }
    found.refusal = untrustedFolder(found.folder.get(), folderPath(found.folder.get(), folderOf(next)));
    if (!found.refusal.empty()) return;
  }
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The locks are fcntl's, on the open file, never flock's: a write lock can
// be had only on a file open for writing, so a program that may only read
// nup.dat can hold up a writer (with a read lock) but never a reader, while
// with flock's anyone who may read the file could lock everyone out of it.
enum class Lock { read, write };
enum class Locking { locked, held, unsupported };

Locking tryLock(int fd, Lock kind) {
  struct flock lock {};
  lock.l_type = kind == Lock::read ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;  // the whole file
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EACCES ? Locking::held : Locking::unsupported;
  }
  return Locking::locked;
}

// A reader tries once and reads the file held or not; a writer waits for
// the lock, at most kLockWait. False when a writer's wait ran out. A file
// system without locks is used without them, as it always was.
bool lockFile(int fd, Lock kind, bool& locked) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    const Locking got = tryLock(fd, kind);
    locked = got == Locking::locked;
    if (got != Locking::held || kind == Lock::read) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::usleep(1000);
  }
}

enum class Opening { opened, missing, failed, busy };

// Opens the regular file that `path` leads to, never through its last name
// as a link and only if it is still the file that was looked at, and locks
// it with `lock`; a name that changed hands in between is looked up again.
// Writers wait for the lock, and then no reader that has the read lock sees
// the file half written in place. `why` is set on failure.
Opening openFile(const std::string& path, int flags, Lock lock, Found& found, Fd& fd, std::string& why) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    findFile(path, found);
    if (!found.refusal.empty()) {
      why = found.refusal;
      return Opening::failed;
    }
    if (found.error) {
      why = errorText(found.error);
      if (found.error != ENOENT) return Opening::failed;
      // A link of ours that leads nowhere is not replaced by a file.
      if (found.viaLink) why = "it is a symbolic link to nothing (" + why + ")";
      return found.viaLink ? Opening::failed : Opening::missing;
    }
    if (!found.exists) return Opening::missing;
    // Nothing but a regular file is opened: a FIFO would wait for a writer,
    // a device is not a score file.
    if (!S_ISREG(found.st.st_mode)) {
      why = S_ISDIR(found.st.st_mode) && (flags & O_ACCMODE) != O_RDONLY ? "a directory has that name"
                                                                         : notRegular(found.st.st_mode);
      return Opening::failed;
    }
    fd.reset(::openat(found.folder.get(), found.name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok()) {
      if (errno == ENOENT || errno == ELOOP) continue;
      why = openFailure(errno, found.st);
      return Opening::failed;
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) {
      why = errorText(errno);
      return Opening::failed;
    }
    if (!sameFile(opened, found.st)) continue;
    if (!lockFile(fd.get(), lock, found.locked)) return Opening::busy;
    // A copy that replaced the file while we waited leaves us holding the
    // old one: the lock only counts on the file the name leads to now.
    struct stat now {};
    if (::fstatat(found.folder.get(), found.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, opened))
      continue;
    why = secondNames(opened);
    if (!why.empty()) return Opening::failed;
    found.st = opened;
    return Opening::opened;
  }
  why = kKeepsReplacing;
  return Opening::failed;
}

// ---- reading ----

HiscoreResult readOpened(const std::string& path, int fd) {
  std::string bytes;
  char buffer[4096];
  bool atEnd = false;
  // One byte past the limit tells a file that ends there from a longer one.
  while (bytes.size() <= kReadLimit) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(HiscoreError::unreadable, path, errorText(errno));
    if (n == 0) {
      atEnd = true;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (bytes.size() > kReadLimit) bytes.resize(kReadLimit);
  const HiscoreParse parsed = parseHiscore(bytes);
  switch (parsed.status) {
    case HiscoreStatus::empty: return failure(atEnd ? HiscoreError::empty : HiscoreError::blankStart, path);
    case HiscoreStatus::overflow: return failure(HiscoreError::overflow, path, parsed.item);
    case HiscoreStatus::ok: break;
  }
  return success(path, parsed.value);
}

// Without the lock, which a copy of ours may hold while it writes the file
// in place: what is read counts once two reads in a row agree.
HiscoreResult readSettled(const std::string& path, int fd) {
  HiscoreResult last = readOpened(path, fd);
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    ::sched_yield();
    HiscoreResult next = readOpened(path, fd);
    if (next.error == last.error && next.value == last.value) return next;
    last = std::move(next);
  }
  return failure(HiscoreError::unreadable, path, "another program keeps changing it");
}

// ---- writing ----

std::string randomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 pick{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  std::string suffix;
  for (std::size_t i = 0; i < kTemporarySuffix; ++i) suffix += kLetters[letter(pick)];
  return suffix;
}

// Creates a new temporary file beside `path`; 0 or the error.
int createTemporary(const std::string& path, mode_t mode, Fd& fd, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = path + kTemporaryTag + randomSuffix();
    const int made = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (made >= 0) {
      fd.reset(made);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Gives the finished file `temporary` the name `path` unless something has
// that name already; 0, EEXIST, or the error. Where a rename cannot refuse
// to replace, a hard link can: the file then has two names for a moment.
int placeNew(const std::string& temporary, const std::string& path) {
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (::link(temporary.c_str(), path.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
  // Neither: the name was free when it was looked at, just now.
  return ::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
}

// Makes `path` a new file holding `record`, whole before it has the name.
// One that another program made meanwhile is left alone: `taken` is set,
// and nothing has changed.
HiscoreResult createRecord(const std::string& path, std::string_view record, mode_t mode, bool& taken) {
  taken = false;
  const std::string folder = folderOf(path);
  Fd fd;
  std::string temporary;
  if (const int error = createTemporary(path, mode, fd, temporary))
    return failure(HiscoreError::unwritable, path,
                   "cannot create a new file in the folder " + folder + ": " + errorText(error));
  const auto cancel = [&](const std::string& detail) {
    ::unlink(temporary.c_str());
    return failure(HiscoreError::unwritable, path, detail);
  };
  if (const int error = writeAll(fd.get(), record.data(), record.size(), 0)) return cancel(errorText(error));
  if (const int error = syncAndClose(fd)) return cancel(errorText(error));
  if (const int error = placeNew(temporary, path)) {
    taken = error == EEXIST;
    return cancel(errorText(error));
  }
  if (const int error = syncFolder(folder))
    return failure(HiscoreError::unwritable, path, "the folder could not be synced: " + errorText(error));
  return success(path, 0);
}

// ---- extended attributes ----

// The access ACL, stored as an extended attribute of the system namespace.
constexpr const char* kAccessAcl = "system.posix_acl_access";

// The names of the file's extended attributes; none where the file system
// keeps none.
int attributeNames(int fd, std::vector<std::string>& names) {
  names.clear();
  std::string list;
  for (int attempt = 0; attempt < 10; ++attempt) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? 0 : errno;
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
    if (got < 0) return errno;
    list.resize(static_cast<std::size_t>(got));
    for (std::size_t start = 0; start < list.size();) {
      const std::size_t end = list.find('\0', start);
      names.push_back(list.substr(start, end - start));
      start = end == std::string::npos ? list.size() : end + 1;
    }
    return 0;
  }
  return ERANGE;
}

int attributeValue(int fd, const std::string& name, std::string& value) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return errno;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return errno;
    value.resize(static_cast<std::size_t>(got));
    return 0;
  }
  return ERANGE;
}

// Gives the new file `to` the old file's access ACL and user attributes,
// and no ACL that the old one lacked (a folder's default ACL hands one to
// every new file); 0 or the error. Attributes of other kinds cannot be
// copied faithfully: ENOTSUP, and the file is written in place instead.
int copyAttributes(int from, int to) {
  std::vector<std::string> names;
  if (const int error = attributeNames(from, names)) return error;
  bool hasAcl = false;
  for (const std::string& name : names) {
    if (name != kAccessAcl && !name.starts_with("user.")) return ENOTSUP;
    hasAcl = hasAcl || name == kAccessAcl;
    std::string value;
    if (const int error = attributeValue(from, name, value)) return error;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
  }
  if (!hasAcl && ::fremovexattr(to, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP) return errno;
  return 0;
}

// ---- putting the record in place ----

// The record goes to a temporary file that is renamed over `path` once every
// byte of it is on disk, so a failure at any step leaves the old file whole.
// `old` is the file being replaced, open as `oldFd`, whose group, mode, ACL
// and user attributes the new one keeps, or null when there is none. Sets
// `inPlace` instead of failing where the folder takes no new file from us or
// the file's group or attributes cannot be kept.
HiscoreResult replaceAtomically(const std::string& path, std::string_view record, const struct stat* old, int oldFd,
                                bool& inPlace) {
  inPlace = false;
  const std::string folder = folderOf(path);
  Fd fd;
  std::string temporary;
  if (const int error = createTemporary(path, old ? 0600 : 0666, fd, temporary)) {
    inPlace = old && (error == EACCES || error == EPERM);
    return failure(HiscoreError::unwritable, path,
                   "cannot create a new file in the folder " + folder + ": " + errorText(error));
  }
  const auto cancel = [&](const std::string& detail) {
    ::unlink(temporary.c_str());
    return failure(HiscoreError::unwritable, path, detail);
  };
  if (old) {
    struct stat made {};
    if (::fstat(fd.get(), &made) != 0) return cancel(errorText(errno));
    if (made.st_gid != old->st_gid && ::fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid) != 0) {
      inPlace = true;
      return cancel(errorText(errno));
    }
    if (const int error = copyAttributes(oldFd, fd.get())) {
      inPlace = true;
      return cancel("cannot give the new file the old one's extended attributes: " + errorText(error));
    }
    // After the ACL, whose mask the old mode's group bits already are.
    if (::fchmod(fd.get(), old->st_mode & 07777) != 0) return cancel(errorText(errno));
  }
  if (const int error = writeAll(fd.get(), record.data(), record.size(), 0)) return cancel(errorText(error));
  if (const int error = syncAndClose(fd)) return cancel(errorText(error));
  if (::rename(temporary.c_str(), path.c_str()) != 0) return cancel(errorText(errno));
  if (const int error = syncFolder(folder))
    return failure(HiscoreError::unwritable, path, "the folder could not be synced: " + errorText(error));
  return success(path, 0);
}

// Overwrites the file through `fd`, keeping its owner, group, mode and links:
// the record over the old bytes from the start, then the file cut to the
// record's length. Cut short between the two, the file still reads as the
// new record, which ends in its line end. A failed write puts the old bytes
// back.
HiscoreResult rewriteInPlace(const std::string& path, Fd& fd, std::string_view record, off_t oldSize) {
  std::string saved(record.size(), '\0');
  const ssize_t kept = ::pread(fd.get(), saved.data(), saved.size(), 0);
  saved.resize(kept > 0 ? static_cast<std::size_t>(kept) : 0);

  if (const int error = writeAll(fd.get(), record.data(), record.size(), 0)) {
    std::string reason = errorText(error);
    writeAll(fd.get(), saved.data(), saved.size(), 0);
    // The record may have grown the file: cut it back, and say so when even
    // that fails, as the file then holds more than the old record.
    struct stat now {};
    if (::fstat(fd.get(), &now) == 0 && now.st_size > oldSize && ::ftruncate(fd.get(), oldSize) != 0)
      reason += "; its old length could not be restored: " + errorText(errno);
    return failure(HiscoreError::unwritable, path, reason);
  }
  if (::ftruncate(fd.get(), static_cast<off_t>(record.size())) != 0)
    return failure(HiscoreError::unwritable, path, errorText(errno));
  if (const int error = syncAndClose(fd)) return failure(HiscoreError::unwritable, path, errorText(error));
  return success(path, 0);
}

// Removes our temporary files beside `path` that a killed run left behind.
// Only the current user's, and only those old enough not to be another
// copy's write in progress; what cannot be removed stays.
void removeStaleTemporaries(const std::string& path) {
  const std::string prefix = nameOf(path) + kTemporaryTag;
  DIR* dir = ::opendir(folderOf(path).c_str());
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTemporarySuffix || !name.starts_with(prefix)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || now - st.st_mtime < kStaleSeconds) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// The record over the file open as `fd`, which `found` describes, once it
// is read again under the lock.
HiscoreResult writeOpened(const std::string& path, std::int16_t score, const Found& found, Fd& fd) {
  const std::string record = hiscoreRecord(score);
  const auto written = [score](HiscoreResult result) {
    if (result.ok()) result.value = score;
    return result;
  };
  const struct stat& st = found.st;

  // Another copy of the game may have set a higher record since this one
  // read the file: read again under the lock, and keep the higher one.
  if (const HiscoreResult stored = readOpened(path, fd.get()); stored.ok() && stored.value >= score) return stored;

  // A rename would give the file our owner and would replace a symbolic
  // link itself: such files are rewritten in place.
  const bool replaceable = !found.viaLink && st.st_uid == ::geteuid();
  if (replaceable) {
    bool inPlace = false;
    HiscoreResult result = replaceAtomically(path, record, &st, fd.get(), inPlace);
    if (!inPlace) return written(result);
  }
  return written(rewriteInPlace(path, fd, record, st.st_size));
}

HiscoreResult writeRecord(const std::string& path, std::int16_t score) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    // Opening it for writing honours a file the player made read-only, which
    // a rename alone would slip past.
    Found found;
    Fd fd;
    std::string why;
    switch (openFile(path, O_RDWR, Lock::write, found, fd, why)) {
      case Opening::failed: return failure(HiscoreError::unwritable, path, why);
      case Opening::busy: return failure(HiscoreError::busy, path);
      case Opening::opened: return writeOpened(path, score, found, fd);
      case Opening::missing: break;
    }
    // Gone since the game began. Another copy may make it at the same
    // moment: then its record is read under the lock like any other.
    bool taken = false;
    HiscoreResult made = createRecord(path, hiscoreRecord(score), 0666, taken);
    if (taken) continue;
    if (made.ok()) made.value = score;
    return made;
  }
  return failure(HiscoreError::unwritable, path, kKeepsReplacing);
}

// Makes every missing folder on the way to `folder`; 0 or the error, and
// the folder that could not be made.
int makeFolders(const std::string& folder, std::string& failed) {
  for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    const std::string part = folder.substr(0, at);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      failed = part;
      return errno;
    }
    if (at == std::string::npos) return 0;
  }
}

}  // namespace

HiscoreResult readHiscoreFile(const std::string& path) {
  Found found;
  Fd fd;
  std::string why;
  switch (openFile(path, O_RDONLY, Lock::read, found, fd, why)) {
    case Opening::failed:
    case Opening::busy: return failure(HiscoreError::unreadable, path, why);
    case Opening::missing: return failure(HiscoreError::missing, path);
    case Opening::opened: break;
  }
  return found.locked ? readOpened(path, fd.get()) : readSettled(path, fd.get());
}

HiscoreResult writeHiscoreFile(const std::string& path, std::int16_t score) {
  HiscoreResult result = writeRecord(path, score);
  if (!result.ok()) return result;
  removeStaleTemporaries(path);
  return result;
}

HiscoreResult createHiscoreFile(const std::string& path, std::int16_t score) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return success(path, score);
  if (errno != ENOENT) return failure(HiscoreError::unwritable, path, errorText(errno));
  const std::string folder = folderOf(path);
  std::string failed;
  if (const int error = makeFolders(folder, failed))
    return failure(HiscoreError::unwritable, path, "cannot make the folder " + failed + ": " + errorText(error));
  const Fd dir(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.ok()) return failure(HiscoreError::unwritable, path, errorText(errno));
  if (const std::string refusal = untrustedFolder(dir.get(), folder); !refusal.empty())
    return failure(HiscoreError::unwritable, path, refusal);

  // Anything that took the name meanwhile stays.
  bool taken = false;
  const HiscoreResult made = createRecord(path, hiscoreRecord(score), 0644, taken);
  if (!taken && !made.ok()) return made;
  return success(path, score);
}

bool takesRecordsPlace(const std::string& other, const std::string& path) {
  struct stat otherFolder {};
  if (path.empty() || ::stat(folderOf(other).c_str(), &otherFolder) != 0) return false;
  const std::string otherName = nameOf(other);
  struct stat otherFile {};
  const bool otherIsFile = ::lstat(other.c_str(), &otherFile) == 0 && !S_ISLNK(otherFile.st_mode);
  Fd folder(::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::string name = nameOf(path);
  for (int links = 0; folder.ok() && links <= kMaxLinks; ++links) {
    struct stat here {
    }, entry{};
    if (::fstat(folder.get(), &here) != 0) return false;
    if (sameFile(here, otherFolder) && name == otherName) return true;
    if (::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISLNK(entry.st_mode)) return otherIsFile && sameFile(entry, otherFile);
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(folder.get(), name.c_str(), target, sizeof target);
    if (n < 0 || n == sizeof target) return false;
    const std::string next(target, static_cast<std::size_t>(n));
    folder.reset(::openat(folder.get(), folderOf(next).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    name = nameOf(next);
  }
  return false;
}

}  // namespace hiscore
