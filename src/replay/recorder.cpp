#include "replay/recorder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace replay {

namespace {

using files::errorText;
using files::Fd;
using files::folderOf;
using files::nameOf;

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A folder we may not list can still take our files: it is then held by
// its path alone, and only its sync is lost.
int openFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

Recorder::Recorder(std::string path, Header header)
    : path_(std::move(path)), partPath_(path_ + ".part"), name_(nameOf(path_)), partName_(name_ + ".part") {
  if (header.programVersion.size() > kMaxVersionLength || !isPlainText(header.programVersion))
    throw WriteError(path_ + ": the program version is not a short line of plain text");
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw WriteError(path_ + ": is a directory");
  // Every name is looked up in the folder held from now on, so that the
  // file put in place at the end is in the folder the game began in.
  folder_.reset(openFolder(folderOf(path_)));
  if (!folder_.ok()) throw WriteError(partPath_ + ": cannot be created: " + errorText(errno));
  // O_EXCL with O_NOFOLLOW: never a link planted at the name, never the file
  // of a recording that did not finish.
  fd_.reset(::openat(folder_.get(), partName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd_.ok()) {
    const int error = errno;
    const std::string why = error == EEXIST ? inTheWay() : "cannot be created: " + errorText(error);
    throw WriteError(partPath_ + ": " + why);
  }
  hold();
  lastSyncMs_ = nowMs();
  header.format = kFormatVersion;
  try {
    write(headerBytes(header, check_));
  } catch (const WriteError&) {
    // Nothing was recorded: nothing is left to be in the next one's way.
    removeOurs(partName_);
    throw;
  }
}

// Unfinished, the temporary file stays: it holds what was played.
Recorder::~Recorder() = default;

std::string Recorder::inTheWay() const {
  const Fd fd(::openat(folder_.get(), partName_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  const bool file = fd.ok() && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
  const bool inUse = file && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  // The header's length: what comes after it is play.
  std::byte head[kHeaderStart] = {};
  const bool headed = file && ::pread(fd.get(), head, sizeof head, 0) == ssize_t(sizeof head);
  const std::uint64_t header = headed ? kHeaderStart + littleEndian(head, kHeaderStart - 2, 2) + 12 : kHeaderStart;
  if (!file) return "is in the way and is no recording (not a regular file): move it away, then record again";
  if (inUse)
    return "another copy of the game is recording to " + path_ +
           " now: record this game under another name, or once that one has ended";
  if (std::uint64_t(st.st_size) <= header)
    return "left by a recording that did not start its game and holds no play: delete it, then record again";
  return "left by a recording that did not finish (the program was killed or the machine stopped), which no "
         "replay plays; it is kept for what it holds: move it away or delete it, then record again";
}

void Recorder::hold() {
  // Locked for the whole recording: another copy of the game sees that the
  // file is in use, not left behind.
  ::flock(fd_.get(), LOCK_EX | LOCK_NB);
  struct stat st {};
  ::fstat(fd_.get(), &st);
  device_ = st.st_dev;
  inode_ = st.st_ino;
}

bool Recorder::holdsName(const std::string& name) const {
  struct stat there {};
  return ::fstatat(folder_.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == device_ &&
         there.st_ino == inode_;
}

void Recorder::removeOurs(const std::string& name) {
  if (holdsName(name)) ::unlinkat(folder_.get(), name.c_str(), 0);
  fd_.reset();
}

void Recorder::abandon() {
  if (!finished_ && folder_.ok()) removeOurs(partName_);
}

void Recorder::fail(const std::string& reason) {
  // The file stays for what it holds; nothing more is written to it.
  struct stat st {};
  const bool deleted = ::fstat(fd_.get(), &st) == 0 && st.st_nlink == 0;
  fd_.reset();
  throw WriteError(partPath_ + ": " + reason +
                   (deleted ? " (and the file was deleted during the game: nothing of the recording is kept)" : ""));
}

void Recorder::write(const std::vector<std::byte>& bytes) {
  if (!fd_.ok()) throw WriteError(partPath_ + ": the recording stopped after an earlier failure");
  if (const int error = files::writeAll(fd_.get(), bytes.data(), bytes.size()))
    fail("cannot be written: " + errorText(error));
}

void Recorder::add(const Event& e) {
  if (finished_) throw WriteError(path_ + ": the recording has already ended");
  if (e.kind == Kind::End) throw WriteError(path_ + ": the game's end is written by finish()");
  if (e.frame > kMaxFrames) throw WriteError(path_ + ": cannot take an event at " + pastLimit(e.frame));
  write(eventBytes(e, check_));
  keepAtItsName();
  if (nowMs() - lastSyncMs_ >= 1000) {
    if (::fdatasync(fd_.get()) != 0) fail("cannot be written: " + errorText(errno));
    lastSyncMs_ = nowMs();
  }
}

std::string Recorder::writeAgain() {
  struct stat folder {};
  if (::fstat(folder_.get(), &folder) == 0 && folder.st_nlink == 0)
    return "its folder " + folderOf(path_) + " was removed during the game, and the recording with it";
  Fd fd(::openat(folder_.get(), partName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.ok() && errno == EEXIST)
    return partPath_ +
           " was replaced during the game by a file this game did not write, which is left as it is; "
           "the recording is lost";
  if (!fd.ok()) return partPath_ + " was deleted during the game and cannot be made again: " + errorText(errno);
  std::string failure;
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0; failure.empty();) {
    const ssize_t n = ::pread(fd_.get(), buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errorText(errno);
    if (n <= 0) break;
    if (const int error = files::writeAll(fd.get(), buffer.data(), std::size_t(n))) failure = errorText(error);
    at += n;
  }
  if (failure.empty() && ::fsync(fd.get()) != 0) failure = errorText(errno);
  if (!failure.empty()) {
    ::unlinkat(folder_.get(), partName_.c_str(), 0);
    return partPath_ + " was deleted during the game and cannot be written again: " + failure;
  }
  fd_.reset(fd.release());
  hold();
  return {};
}

void Recorder::keepAtItsName() {
  if (holdsName(partName_)) return;
  // Deleted meanwhile: written again from what is held open, so that a
  // program killed later still leaves what was played.
  if (const std::string lost = writeAgain(); !lost.empty()) {
    fd_.reset();
    throw WriteError(path_ + ": " + lost);
  }
}

void Recorder::finish(EndBy how, std::uint32_t frame, const Outcome& outcome) {
  if (finished_) throw WriteError(path_ + ": the recording has already ended");
  if (frame > kMaxFrames) throw WriteError(path_ + ": cannot end the game at " + pastLimit(frame));
  write(endBytes(how, frame, outcome, check_));
  if (::fsync(fd_.get()) != 0) fail("cannot be written: " + errorText(errno));
  // Only the file written here is put in place, never one put at its name
  // by someone else.
  keepAtItsName();
  if (const int error = fd_.close()) throw WriteError(partPath_ + ": cannot be written: " + errorText(error));
  if (::renameat(folder_.get(), partName_.c_str(), folder_.get(), name_.c_str()) != 0)
    throw WriteError(path_ + ": cannot be put in place (the recording stays in " + partPath_ +
                     "): " + errorText(errno));
  finished_ = true;
  // The rename itself reaches the disk with the folder's own data; a folder
  // held by its path alone cannot be synced, and the file is in place
  // either way, so a failed sync is not reported.
  files::syncFolder(folder_.get());
}

}  // namespace replay
