#include "replay/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace replay {

namespace {

constexpr std::size_t kRecordBytes = 11;   // kind, code, frame, check
constexpr std::size_t kOutcomeBytes = 14;  // score, digest, check
constexpr std::size_t kCheckedBytes = 7;   // the part of a record its check covers

constexpr std::array<std::uint32_t, 256> crcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr auto kCrcTable = crcTable();

// CRC-32 (the zlib one), continued from `crc`.
std::uint32_t crc32(std::span<const std::byte> data, std::uint32_t crc = 0) {
  crc = ~crc;
  for (const std::byte b : data) crc = kCrcTable[(crc ^ std::uint8_t(b)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put(std::vector<std::byte>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::byte((v >> (8 * i)) & 0xFF));
}

std::uint64_t get(std::span<const std::byte> in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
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
  put(fields, kFormatVersion, 2);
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
  put(fields, std::uint16_t(e.code), 2);
  put(fields, e.frame, 4);
  std::vector<std::byte> out;
  check = putChecked(out, fields, check);
  return out;
}

std::vector<std::byte> endBytes(EndBy how, std::uint32_t frame, const Outcome& o, std::uint32_t& check) {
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
    const std::size_t have = std::min(in_.size(), magic);
    if (std::memcmp(in_.data(), kMagic, have) != 0)
      fail("not a replay of this game (it does not begin with NUPOREPL)");
    if (in_.size() < magic + 4) fail("the file stops inside its header");
    const auto version = std::uint16_t(get(in_, magic, 2));
    if (version > kFormatVersion)
      fail("replay format version " + std::to_string(version) + " is newer than this program reads (" +
           std::to_string(kFormatVersion) + "); a newer version of the game plays it");
    if (version == 0) fail("the header is damaged (format version 0)");
    const std::size_t length = get(in_, magic + 2, 2);
    const std::size_t size = magic + 4 + length + 8;
    if (length > kMaxVersionLength) fail("the header is damaged (a program version of " + std::to_string(length) + " bytes)");
    if (in_.size() < size + 4) fail("the file stops inside its header");
    const std::uint32_t check = crc32(in_.first(size));
    if (check != get(in_, size, 4)) fail("the header is damaged (its check does not match)");
    Header h;
    h.programVersion.assign(reinterpret_cast<const char*>(in_.data() + magic + 4), length);
    if (!printable(h.programVersion)) fail("the header is damaged (the program version is not plain text)");
    h.seed = get(in_, magic + 4 + length, 8);
    at_ = size + 4;
    check_ = check;
    return h;
  }

  void events(Replay& r) {
    std::uint32_t frame = 0;
    std::uint32_t atFrame = 0;  // events so far at this frame count
    bool paused = false;
    for (std::size_t n = 1;; ++n) {
      const std::size_t left = in_.size() - at_;
      if (left < kRecordBytes) {
        std::string reason = "the recording stops at frame tick " + std::to_string(frame) + " without the game's end";
        if (left > 0) reason += " (record " + std::to_string(n) + " is cut short)";
        fail(reason);
      }
      const auto rec = in_.subspan(at_, kRecordBytes);
      const std::uint32_t check = crc32(rec.first(kCheckedBytes), check_);
      if (check != get(rec, kCheckedBytes, 4)) failAt(n, "is damaged (its check does not match)");
      check_ = check;
      at_ += kRecordBytes;
      Event e;
      const auto kind = std::uint8_t(get(rec, 0, 1));
      e.code = std::int16_t(std::uint16_t(get(rec, 1, 2)));
      e.frame = std::uint32_t(get(rec, 3, 4));
      if (kind < std::uint8_t(Kind::KeyDown) || kind > std::uint8_t(Kind::End))
        failAt(n, "has an unknown kind " + std::to_string(kind));
      e.kind = Kind(kind);
      if (e.frame < frame)
        failAt(n, "goes back from frame tick " + std::to_string(frame) + " to " + std::to_string(e.frame));
      if (e.frame > kMaxFrames)
        failAt(n, "is at frame tick " + std::to_string(e.frame) + ", past any real game (at most " +
                      std::to_string(kMaxFrames) + ": two hours of play at 64 ticks a second)");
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
      case Kind::End:
        if (e.code != std::int16_t(EndBy::Result) && e.code != std::int16_t(EndBy::Quit))
          failAt(n, "ends the game in an unknown way (code " + std::to_string(e.code) + ")");
        return;
      case Kind::LevelTick:
      case Kind::ShrinkTick: break;
    }
    if (e.code != 0) failAt(n, "carries code " + std::to_string(e.code) + ", which its kind never has");
  }

  Outcome outcome(std::size_t n) {
    const std::size_t left = in_.size() - at_;
    if (left < kOutcomeBytes) fail("the game's end (record " + std::to_string(n) + ") is cut short");
    const auto rec = in_.subspan(at_, kOutcomeBytes);
    const std::uint32_t check = crc32(rec.first(10), check_);
    if (check != get(rec, 10, 4)) fail("the game's end (record " + std::to_string(n) + ") is damaged (its check does not match)");
    at_ += kOutcomeBytes;
    Outcome o;
    o.score = std::int16_t(std::uint16_t(get(rec, 0, 2)));
    o.frameDigest = get(rec, 2, 8);
    if (o.score < 0) fail("the game's end (record " + std::to_string(n) + ") has a score of " + std::to_string(o.score) + ", which no game has");
    if (at_ != in_.size())
      fail(std::to_string(in_.size() - at_) + " bytes follow the game's end (record " + std::to_string(n) + ")");
    return o;
  }

  std::span<const std::byte> in_;
  const std::string& name_;
  std::size_t at_ = 0;
  std::uint32_t check_ = 0;
};

std::string errorText(int error) { return std::strerror(error); }

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Replay parseReplay(std::span<const std::byte> bytes, const std::string& name) {
  return Parser(bytes, name).parse();
}

Replay readReplay(const std::string& path) {
  // Without waiting: a FIFO would hold the program in open() for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw ReadError(path + ": cannot be opened: " + errorText(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw ReadError(path + ": cannot be read: " + errorText(errno));
  if (S_ISDIR(st.st_mode)) throw ReadError(path + ": is a directory, not a replay");
  if (!S_ISREG(st.st_mode)) throw ReadError(path + ": is not a regular file");
  if (std::uint64_t(st.st_size) > kMaxFileBytes) throw ReadError(path + ": " + tooLarge(std::size_t(st.st_size)));
  std::vector<std::byte> bytes(std::size_t(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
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

Recorder::Recorder(std::string path, Header header) : path_(std::move(path)), partPath_(path_ + ".part") {
  if (header.programVersion.size() > kMaxVersionLength || !printable(header.programVersion))
    throw WriteError(path_ + ": the program version is not a short line of plain text");
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw WriteError(path_ + ": is a directory");
  // O_EXCL with O_NOFOLLOW: never a link planted at the name, never the file
  // of a recording that did not finish.
  fd_ = ::open(partPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    const int error = errno;
    if (error == EEXIST)
      throw WriteError(partPath_ + ": already there (left by a recording that did not finish?); "
                       "move it away or delete it first");
    throw WriteError(partPath_ + ": cannot be created: " + errorText(error));
  }
  lastSyncMs_ = nowMs();
  write(headerBytes(header, check_));
}

Recorder::~Recorder() {
  // Unfinished, the temporary file stays: it holds what was played.
  if (fd_ >= 0) ::close(fd_);
}

void Recorder::fail(const std::string& reason) {
  // The file stays for what it holds; nothing more is written to it.
  ::close(fd_);
  fd_ = -1;
  throw WriteError(partPath_ + ": " + reason);
}

void Recorder::write(const std::vector<std::byte>& bytes) {
  if (fd_ < 0) throw WriteError(partPath_ + ": the recording stopped after an earlier failure");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot be written: " + errorText(errno));
    if (n == 0) fail("cannot be written: " + errorText(EIO));
    done += std::size_t(n);
  }
}

void Recorder::syncFolder() const {
  // The rename itself reaches the disk with the folder's own data.
  const std::size_t slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the file is in place; only its durability is the system's
  ::fsync(fd);
  ::close(fd);
}

void Recorder::add(const Event& e) {
  if (finished_) throw WriteError(path_ + ": the recording has already ended");
  if (e.kind == Kind::End) throw WriteError(path_ + ": the game's end is written by finish()");
  write(eventBytes(e, check_));
  if (nowMs() - lastSyncMs_ >= 1000) {
    if (::fdatasync(fd_) != 0) fail("cannot be written: " + errorText(errno));
    lastSyncMs_ = nowMs();
  }
}

void Recorder::finish(EndBy how, std::uint32_t frame, const Outcome& outcome) {
  if (finished_) throw WriteError(path_ + ": the recording has already ended");
  write(endBytes(how, frame, outcome, check_));
  if (::fsync(fd_) != 0) fail("cannot be written: " + errorText(errno));
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw WriteError(partPath_ + ": cannot be written: " + errorText(errno));
  if (::rename(partPath_.c_str(), path_.c_str()) != 0)
    throw WriteError(path_ + ": cannot be put in place (the recording stays in " + partPath_ +
                     "): " + errorText(errno));
  finished_ = true;
  syncFolder();
}

}  // namespace replay
