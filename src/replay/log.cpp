/*
 * Turns replay bytes into a checked Replay and back, and writes a game's events to disk while it
 * is played. Reading runs from readReplay() through parseReplay() to Parser, which takes header,
 * records and outcome in file order and throws ReadError at the first thing that does not hold.
 * Recorder writes to a ".part" file in a folder it keeps open: add() for each event, then finish()
 * to rename the file into place. Both sides carry one running check from piece to piece, so order
 * matters throughout. After a failed write the recorder takes no more events.
 */
#include "replay/log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "files/posix_file.h"

namespace replay {

namespace {

using files::errorText;
using files::Fd;
using files::folderOf;
using files::nameOf;

constexpr std::size_t kHeaderStart = 12;  // magic, format version, the program version's length

constexpr std::array<std::uint32_t, 256> crcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // The table is worked out at compile time, one entry per byte value, so crc32() needs a single
    // lookup for each byte.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr auto kCrcTable = crcTable();

void put(std::vector<std::byte>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::byte((v >> (8 * i)) & 0xFF));
}

std::uint64_t get(std::span<const std::byte> in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  // There is no bounds check here: callers make sure that at + bytes lies inside the span. Each
  // byte is widened before the shift, as a shift by 32 or more would not fit an int.
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t(std::uint8_t(in[at + std::size_t(i)])) << (8 * i);
  return v;
}

// Appends `fields` and their check, continued from `check`; returns the new check.
std::uint32_t putChecked(std::vector<std::byte>& out, const std::vector<std::byte>& fields,
                         std::uint32_t check) {
  const std::uint32_t c = crc32(fields, check);
  out.insert(out.end(), fields.begin(), fields.end());
  put(out, c, 4);
  return c;
}

std::vector<std::byte> headerBytes(const Header& h, std::uint32_t& check) {
  std::vector<std::byte> fields;
  for (const char c : kMagic) fields.push_back(std::byte(c));
  put(fields, h.format, 2);
  put(fields, h.programVersion.size(), 2);
  for (const char c : h.programVersion) fields.push_back(std::byte(c));
  put(fields, h.seed, 8);
  std::vector<std::byte> out;
  check = putChecked(out, fields, 0);
  return out;
}

std::vector<std::byte> eventBytes(const Event& e, std::uint32_t& check) {
  std::vector<std::byte> fields;
  put(fields, std::uint8_t(e.kind), 1);
  // The signed code is stored as its 16-bit pattern, so -1 becomes FF FF, and the parser casts it
  // back the same way.
  put(fields, std::uint16_t(e.code), 2);
  put(fields, e.frame, 4);
  std::vector<std::byte> out;
  check = putChecked(out, fields, check);
  return out;
}

std::vector<std::byte> endBytes(EndBy how, std::uint32_t frame, const Outcome& o, std::uint32_t& check) {
  // The End record moves the check on first, and the outcome's check continues from it, which ties
  // the outcome to this very game.
  std::vector<std::byte> out = eventBytes({Kind::End, std::int16_t(how), frame}, check);
  std::vector<std::byte> fields;
  put(fields, std::uint16_t(o.score), 2);
  put(fields, o.frameDigest, 8);
  check = putChecked(out, fields, check);
  return out;
}

std::string tooLarge(std::size_t bytes) {
  return std::to_string(bytes) + " bytes, larger than the replay of any real game (at most " +
         std::to_string(kMaxFileBytes) + ")";
}

std::string pastLimit(std::uint32_t frame) {
  return "frame tick " + std::to_string(frame) + ", past any real game (at most " + std::to_string(kMaxFrames) +
         ": two hours of play at " + std::to_string(game::kTicksPerSecond) + " ticks a second)";
}

bool printable(const std::string& s) {
  for (const char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Reads the bytes of one file and checks them, throwing ReadError.
class Parser {
 public:
  Parser(std::span<const std::byte> bytes, const std::string& name) : in_(bytes), name_(name) {}

  Replay parse() {
    // An empty file gets its own message here; otherwise the magic comparison over zero bytes
    // would pass and call it cut short.
    if (in_.empty()) fail("the file is empty, not a replay");
    if (in_.size() > kMaxFileBytes) fail(tooLarge(in_.size()));
    Replay r;
    r.header = header();
    events(r);
    return r;
  }

 private:
  [[noreturn]] void fail(const std::string& reason) const { throw ReadError(name_ + ": " + reason); }
  [[noreturn]] void failAt(std::size_t record, const std::string& reason) const {
    fail("record " + std::to_string(record) + " " + reason);
  }

  Header header() {
    const std::size_t magic = sizeof kMagic;
    // Comparing no more than the file holds tells a torn replay from a foreign file: the three
    // bytes "NUP" pass here and are then reported as stopping inside the header.
    const std::size_t have = std::min(in_.size(), magic);
    if (std::memcmp(in_.data(), kMagic, have) != 0)
      fail("not a replay of this game (it does not begin with NUPOREPL)");
    if (in_.size() < magic + 4) fail("the file stops inside its header");
    const auto version = std::uint16_t(get(in_, magic, 2));
    // The version is judged before the fields behind it, whose layout is known only for the
    // versions this program reads.
    if (version > kFormatVersion)
      fail("replay format version " + std::to_string(version) + " is newer than this program reads (" +
           std::to_string(kFormatVersion) + "); a newer version of the game plays it");
    if (version == 0) fail("the header is damaged (format version 0)");
    // code() needs the version later to decide whether an end at the limit is allowed.
    format_ = version;
    const std::size_t length = get(in_, magic + 2, 2);
    // Magic, two u16 fields, the version text and the seed. For the version "1.0" that is 8 + 4 +
    // 3 + 8 = 23 bytes, the check sits at 23 and the first record starts at 27.
    const std::size_t size = magic + 4 + length + 8;
    if (length > kMaxVersionLength) fail("the header is damaged (a program version of " + std::to_string(length) + " bytes)");
    if (in_.size() < size + 4) fail("the file stops inside its header");
    const std::uint32_t check = crc32(in_.first(size));
    if (check != get(in_, size, 4)) fail("the header is damaged (its check does not match)");
    Header h;
    h.programVersion.assign(reinterpret_cast<const char*>(in_.data() + magic + 4), length);
    if (!printable(h.programVersion)) fail("the header is damaged (the program version is not plain text)");
    h.seed = get(in_, magic + 4 + length, 8);
    h.format = version;
    at_ = size + 4;
    // The first record's check continues from the header's, so records cannot be carried over to a
    // file with a different header check.
    check_ = check;
    return h;
  }

  void events(Replay& r) {
    std::uint32_t frame = 0;
    std::uint32_t atFrame = 0;  // events so far at this frame count
    bool paused = false;
    for (std::size_t n = 1;; ++n) {
      // This cannot wrap: at_ moves past a piece only after the piece has been found to fit in the
      // file.
      const std::size_t left = in_.size() - at_;
      if (left < kRecordBytes) {
        std::string reason = "the recording stops at frame tick " + std::to_string(frame) + " without the game's end";
        if (left > 0) reason += " (record " + std::to_string(n) + " is cut short)";
        fail(reason);
      }
      const auto rec = in_.subspan(at_, kRecordBytes);
      // The check comes before the fields are looked at, so damage is reported as damage and not
      // as a strange kind or code.
      const std::uint32_t check = crc32(rec.first(kCheckedBytes), check_);
      if (check != get(rec, kCheckedBytes, 4)) failAt(n, "is damaged (its check does not match)");
      check_ = check;
      at_ += kRecordBytes;
      Event e;
      const auto kind = std::uint8_t(get(rec, 0, 1));
      e.code = std::int16_t(std::uint16_t(get(rec, 1, 2)));
      e.frame = std::uint32_t(get(rec, 3, 4));
      // The range test stands for a list of kinds because their values run from 1 to 7 without a
      // gap; a new kind has to extend it.
      if (kind < std::uint8_t(Kind::KeyDown) || kind > std::uint8_t(Kind::End))
        failAt(n, "has an unknown kind " + std::to_string(kind));
      e.kind = Kind(kind);
      if (e.frame < frame)
        failAt(n, "goes back from frame tick " + std::to_string(frame) + " to " + std::to_string(e.frame));
      if (e.frame > kMaxFrames) failAt(n, "is at " + pastLimit(e.frame));
      // The count starts again at 1 when the frame moves on: events at frames 0, 0 and 5 count 1,
      // 2 and 1. The 65536th event at one frame is still accepted, the next is refused.
      atFrame = e.frame == frame && n > 1 ? atFrame + 1 : 1;
      frame = e.frame;
      if (atFrame > kMaxEventsPerFrame)
        failAt(n, "is one of more than " + std::to_string(kMaxEventsPerFrame) + " events at frame tick " +
                      std::to_string(frame) + ", more than any real game has between two frames");
      code(n, e, paused);
      r.events.push_back(e);
      if (e.kind == Kind::End) {
        r.outcome = outcome(n);
        return;
      }
    }
  }

  // Checks the code against its kind and keeps track of pauses in `paused`, which events() carries
  // from record to record. Pauses do not nest, and a game may end while paused. Kinds that leave
  // the switch by break must carry code 0.
  void code(std::size_t n, const Event& e, bool& paused) const {
    switch (e.kind) {
      case Kind::KeyDown:
      case Kind::KeyUp:
        if (e.code < kMinKeyCode || e.code > kMaxKeyCode)
          failAt(n, "has key code " + std::to_string(e.code) + ", which no key has (codes are " +
                        std::to_string(kMinKeyCode) + " to " + std::to_string(kMaxKeyCode) + ")");
        return;
      case Kind::Pause:
        if (e.code != std::int16_t(PauseBy::Help) && e.code != std::int16_t(PauseBy::Version))
          failAt(n, "pauses play for an unknown window (code " + std::to_string(e.code) + ")");
        if (paused) failAt(n, "pauses play that is already paused");
        paused = true;
        return;
      case Kind::Resume:
        if (!paused) failAt(n, "resumes play that was not paused");
        paused = false;
        break;
      case Kind::End: {
        // The limit end is known from format 2 on, so a version 1 file that carries it is refused.
        const bool known = e.code == std::int16_t(EndBy::Result) || e.code == std::int16_t(EndBy::Quit) ||
                           (e.code == std::int16_t(EndBy::Limit) && format_ >= kLimitEndVersion);
        if (!known) failAt(n, "ends the game in an unknown way (code " + std::to_string(e.code) + ")");
        return;
      }
      case Kind::LevelTick:
      case Kind::ShrinkTick: break;
    }
    if (e.code != 0) failAt(n, "carries code " + std::to_string(e.code) + ", which its kind never has");
  }

  Outcome outcome(std::size_t n) {
    const std::size_t left = in_.size() - at_;
    if (left < kOutcomeBytes) fail("the game's end (record " + std::to_string(n) + ") is cut short");
    const auto rec = in_.subspan(at_, kOutcomeBytes);
    // The first 10 of the 14 bytes are the score and the digest; the last 4 hold their check.
    const std::uint32_t check = crc32(rec.first(10), check_);
    if (check != get(rec, 10, 4)) fail("the game's end (record " + std::to_string(n) + ") is damaged (its check does not match)");
    at_ += kOutcomeBytes;
    Outcome o;
    o.score = std::int16_t(std::uint16_t(get(rec, 0, 2)));
    o.frameDigest = get(rec, 2, 8);
    if (o.score < 0) fail("the game's end (record " + std::to_string(n) + ") has a score of " + std::to_string(o.score) + ", which no game has");
    // The outcome must be the last thing in the file, so anything appended is refused even when
    // all the checks match.
    if (at_ != in_.size())
      fail(std::to_string(in_.size() - at_) + " bytes follow the game's end (record " + std::to_string(n) + ")");
    return o;
  }

  // Both this span and name_ refer to the caller's data, which has to outlive the parser.
  // parseReplay() keeps to that by using the parser within one expression.
  std::span<const std::byte> in_;
  const std::string& name_;
  std::uint16_t format_ = 0;
  std::size_t at_ = 0;
  std::uint32_t check_ = 0;
};

// A steady clock, so setting the system time during a game neither delays the syncs nor hastens
// them.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::uint32_t crc32(std::span<const std::byte> data, std::uint32_t crc) {
  crc = ~crc;
  for (const std::byte b : data) crc = kCrcTable[(crc ^ std::uint8_t(b)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

Replay parseReplay(std::span<const std::byte> bytes, const std::string& name) {
  return Parser(bytes, name).parse();
}

Replay readReplay(const std::string& path) {
  // Without waiting: a FIFO would hold the program in open() for ever.
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.ok()) throw ReadError(path + ": cannot be opened: " + errorText(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw ReadError(path + ": cannot be read: " + errorText(errno));
  if (S_ISDIR(st.st_mode)) throw ReadError(path + ": is a directory, not a replay");
  // Opening without waiting lets a FIFO or device get this far, so the kind of file is settled
  // here, on the open descriptor rather than on the path.
  if (!S_ISREG(st.st_mode)) throw ReadError(path + ": is not a regular file");
  // The size is tested before the buffer is allocated, so a huge file costs no memory.
  if (std::uint64_t(st.st_size) > kMaxFileBytes) throw ReadError(path + ": " + tooLarge(std::size_t(st.st_size)));
  std::vector<std::byte> bytes(std::size_t(st.st_size));
  std::size_t got = 0;
  // One read may return less than asked for, so this goes on until the size seen by fstat is
  // reached. Bytes added to the file after that are not read.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ReadError(path + ": cannot be read: " + errorText(errno));
    if (n == 0) break;  // it shrank meanwhile: what was read is checked as it is
    got += std::size_t(n);
  }
  bytes.resize(got);
  return parseReplay(bytes, path);
}

std::vector<std::byte> serialise(const Replay& r) {
  std::uint32_t check = 0;
  std::vector<std::byte> out = headerBytes(r.header, check);
  for (const Event& e : r.events) {
    // The outcome is written with the End event and nothing after it. Without an End event the
    // bytes would be refused by the parser as a recording that stops early.
    if (e.kind == Kind::End) {
      const std::vector<std::byte> end = endBytes(EndBy(e.code), e.frame, r.outcome, check);
      out.insert(out.end(), end.begin(), end.end());
      break;
    }
    const std::vector<std::byte> b = eventBytes(e, check);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// ------------------------------------------------------------------ Recorder

namespace {

// A folder we may not list can still take our files: it is then held by
// its path alone, and only its sync is lost.
int openFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Any other failure is returned as it is, with errno still set for the caller's message.
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

// Claims the ".part" name, locks the file and writes the header, or throws WriteError. The other
// names are built from the member path_, since the parameter has been moved from, so path_ must be
// declared before them.
Recorder::Recorder(std::string path, Header header)
    : path_(std::move(path)), partPath_(path_ + ".part"), name_(nameOf(path_)), partName_(name_ + ".part") {
  if (header.programVersion.size() > kMaxVersionLength || !printable(header.programVersion))
    throw WriteError(path_ + ": the program version is not a short line of plain text");
  struct stat st {};
  // An existing file at the path is let through, as finish() renames over it and it stays whole
  // until then. A directory could not be replaced that way, so it is refused before the game
  // starts.
  if (::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw WriteError(path_ + ": is a directory");
  // Every name is looked up in the folder held from now on, so that the
  // file put in place at the end is in the folder the game began in.
  folder_.reset(openFolder(folderOf(path_)));
  if (!folder_.ok()) throw WriteError(partPath_ + ": cannot be created: " + errorText(errno));
  // O_EXCL with O_NOFOLLOW: never a link planted at the name, never the file
  // of a recording that did not finish.
  fd_.reset(::openat(folder_.get(), partName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd_.ok()) {
    // Copied at once, because the calls made by inTheWay() can overwrite errno.
    const int error = errno;
    const std::string why = error == EEXIST ? inTheWay() : "cannot be created: " + errorText(error);
    throw WriteError(partPath_ + ": " + why);
  }
  hold();
  lastSyncMs_ = nowMs();
  // Whatever format the caller's header names, the file is written in the current one.
  header.format = kFormatVersion;
  try {
    // This sets check_, from which the first event's check continues.
    write(headerBytes(header, check_));
  } catch (const WriteError&) {
    // Nothing was recorded: nothing is left to be in the next one's way.
    removeOurs(partName_);
    throw;
  }
}

// Unfinished, the temporary file stays: it holds what was played.
Recorder::~Recorder() = default;

// Explains why the ".part" name is taken, without changing the file: not a regular file, locked by
// a running recorder, no longer than its header, or left with play in it.
std::string Recorder::inTheWay() const {
  const Fd fd(::openat(folder_.get(), partName_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  const bool file = fd.ok() && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
  // A shared lock is refused while a recorder holds its exclusive one. If it is granted, it goes
  // again when fd closes at the return.
  const bool inUse = file && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  // The header's length: what comes after it is play.
  std::byte head[kHeaderStart] = {};
  const bool headed = file && ::pread(fd.get(), head, sizeof head, 0) == ssize_t(sizeof head);
  // The text length is the last u16 of the fixed start, and 12 more bytes hold the seed and the
  // check. For "1.0" this gives 12 + 3 + 12 = 27, so a file of 38 bytes holds one event. A file
  // too short for the fixed start counts as holding no play.
  const std::uint64_t header = headed ? kHeaderStart + get(head, kHeaderStart - 2, 2) + 12 : kHeaderStart;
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
  // Device and inode together identify the file for holdsName(), so hold() has to run again
  // whenever fd_ is given another file.
  device_ = st.st_dev;
  inode_ = st.st_ino;
}

// True when the name still leads to the file this recorder made. A missing name gives false, and
// so does a symbolic link, which is compared as itself. While fd_ is open, the inode number cannot
// pass to another file.
bool Recorder::holdsName(const std::string& name) const {
  struct stat there {};
  return ::fstatat(folder_.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == device_ &&
         there.st_ino == inode_;
}

void Recorder::removeOurs(const std::string& name) {
  if (holdsName(name)) ::unlinkat(folder_.get(), name.c_str(), 0);
  fd_.reset();
}

// Drops an unfinished recording on purpose. After finish() it does nothing, since the file then
// stands under its final name.
void Recorder::abandon() {
  if (!finished_ && folder_.ok()) removeOurs(partName_);
}

void Recorder::fail(const std::string& reason) {
  // The file stays for what it holds; nothing more is written to it.
  struct stat st {};
  // This has to be asked before the descriptor closes: with no link left, closing it is what lets
  // the file's contents go.
  const bool deleted = ::fstat(fd_.get(), &st) == 0 && st.st_nlink == 0;
  fd_.reset();
  throw WriteError(partPath_ + ": " + reason +
                   (deleted ? " (and the file was deleted during the game: nothing of the recording is kept)" : ""));
}

void Recorder::write(const std::vector<std::byte>& bytes) {
  // A closed fd_ marks a recording that has stopped. It cannot resume, because check_ has already
  // moved past the record that failed and the next one would not match the file.
  if (!fd_.ok()) throw WriteError(partPath_ + ": the recording stopped after an earlier failure");
  if (const int error = files::writeAll(fd_.get(), bytes.data(), bytes.size()))
    fail("cannot be written: " + errorText(error));
}

// Appends one event and makes sure the file still stands at its name. The order of frames, the key
// codes and the pairing of pauses are the caller's concern here; the parser refuses a file that
// breaks them.
void Recorder::add(const Event& e) {
  if (finished_) throw WriteError(path_ + ": the recording has already ended");
  if (e.kind == Kind::End) throw WriteError(path_ + ": the game's end is written by finish()");
  if (e.frame > kMaxFrames) throw WriteError(path_ + ": cannot take an event at " + pastLimit(e.frame));
  write(eventBytes(e, check_));
  keepAtItsName();
  // At most one sync a second: with events 400 and 1100 ms after the last sync, the second one
  // syncs both. A quiet spell brings no sync until the next event.
  if (nowMs() - lastSyncMs_ >= 1000) {
    if (::fdatasync(fd_.get()) != 0) fail("cannot be written: " + errorText(errno));
    lastSyncMs_ = nowMs();
  }
}

// Copies the recording from the open but nameless file to a new one at the same name. Returns an
// empty string on success, otherwise the reason the recording is lost.
std::string Recorder::writeAgain() {
  struct stat folder {};
  if (::fstat(folder_.get(), &folder) == 0 && folder.st_nlink == 0)
    return "its folder " + folderOf(path_) + " was removed during the game, and the recording with it";
  Fd fd(::openat(folder_.get(), partName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.ok() && errno == EEXIST)
    return partPath_ + " was replaced during the game by a file this game did not write, which is left as it is; "
                       "the recording is lost";
  if (!fd.ok()) return partPath_ + " was deleted during the game and cannot be made again: " + errorText(errno);
  std::string failure;
  std::vector<char> buffer(1 << 16);
  // pread with its own offset leaves the position of fd_ alone; reading back works because the
  // file was opened for both reading and writing.
  for (off_t at = 0; failure.empty();) {
    const ssize_t n = ::pread(fd_.get(), buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errorText(errno);
    if (n <= 0) break;
    if (const int error = files::writeAll(fd.get(), buffer.data(), std::size_t(n))) failure = errorText(error);
    at += n;
  }
  // The copy is synced before the old file is let go, as it then becomes the sole one.
  if (failure.empty() && ::fsync(fd.get()) != 0) failure = errorText(errno);
  // A partial copy is removed, so that it is not taken for a recording later.
  if (!failure.empty()) {
    ::unlinkat(folder_.get(), partName_.c_str(), 0);
    return partPath_ + " was deleted during the game and cannot be written again: " + failure;
  }
  // The new descriptor already stands at the end of the copy, so the next write() appends to it.
  // hold() then locks the new file and notes its identity.
  fd_.reset(fd.release());
  hold();
  return {};
}

void Recorder::keepAtItsName() {
  if (holdsName(partName_)) return;
  // Deleted meanwhile: written again from what is held open, so that a
  // program killed later still leaves what was played.
  if (const std::string lost = writeAgain(); !lost.empty()) {
    // With the descriptor closed, each later add() or finish() is refused by write().
    fd_.reset();
    throw WriteError(path_ + ": " + lost);
  }
}

// Ends the recording in a fixed order: write the end, sync, check the name, close, rename. A
// failure before the rename leaves the final name untouched.
void Recorder::finish(EndBy how, std::uint32_t frame, const Outcome& outcome) {
  if (finished_) throw WriteError(path_ + ": the recording has already ended");
  if (frame > kMaxFrames) throw WriteError(path_ + ": cannot end the game at " + pastLimit(frame));
  write(endBytes(how, frame, outcome, check_));
  // The contents must reach the disk before the rename, or a crash could leave an incomplete file
  // under the final name. A copy made by the next call has been synced by writeAgain() itself.
  if (::fsync(fd_.get()) != 0) fail("cannot be written: " + errorText(errno));
  // Only the file written here is put in place, never one put at its name
  // by someone else.
  keepAtItsName();
  // Closing can still report a late write error, so it comes before the rename.
  if (const int error = fd_.close()) throw WriteError(partPath_ + ": cannot be written: " + errorText(error));
  if (::renameat(folder_.get(), partName_.c_str(), folder_.get(), name_.c_str()) != 0)
    throw WriteError(path_ + ": cannot be put in place (the recording stays in " + partPath_ +
                     "): " + errorText(errno));
  // Set after the rename has succeeded, so that until then abandon() can still remove the
  // temporary file.
  finished_ = true;
  // The rename itself reaches the disk with the folder's own data; a folder
  // held by its path alone cannot be synced, and the file is in place
  // either way, so a failed sync is not reported.
  files::syncFolder(folder_.get());
}

}  // namespace replay
