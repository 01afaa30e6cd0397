/*
 * Turns the bytes of a replay file into a Replay, or throws a ReadError at the first thing wrong
 * with them. The file is read whole into memory, then parsed in one pass: header, records up to
 * End, outcome. The parser's offset and running check pass from each part to the next, so the
 * parts must be read in file order. Each length is tested before the bytes it covers are touched,
 * and each check before the values under it are used.
 */
#include "replay/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/posix_file.h"

namespace replay {

namespace {

using files::errorText;
using files::Fd;

std::string tooLarge(std::size_t bytes) {
  return std::to_string(bytes) + " bytes, larger than the replay of any real game (at most " +
         std::to_string(kMaxFileBytes) + ")";
}

// Reads the bytes of one file and checks them, throwing ReadError.
class Parser {
 public:
  Parser(std::span<const std::byte> bytes, const std::string& name) : in_(bytes), name_(name) {}

  Replay parse() {
    // Comes first so that header() has at least one byte to compare.
    if (in_.empty()) fail("the file is empty, not a replay");
    // Tested here as well as in readReplay(), since parseReplay() can be handed bytes that came
    // from elsewhere.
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
    // Compares only the bytes there are: a file holding just "NUPO" is reported as cut short,
    // while one that begins otherwise is called no replay at all.
    const std::size_t have = std::min(in_.size(), magic);
    if (std::memcmp(in_.data(), kMagic, have) != 0) fail("not a replay of this game (it does not begin with NUPOREPL)");
    if (in_.size() < magic + 4) fail("the file stops inside its header");
    const auto version = std::uint16_t(littleEndian(in_, magic, 2));
    // Judged before the header's check, so that a file from a later format gets this message even
    // if its header is laid out differently.
    if (version > kFormatVersion)
      fail("replay format version " + std::to_string(version) + " is newer than this program reads (" +
           std::to_string(kFormatVersion) + "); a newer version of the game plays it");
    if (version == 0) fail("the header is damaged (format version 0)");
    format_ = version;
    const std::size_t length = littleEndian(in_, magic + 2, 2);
    // The offset of the header's check. With a 3-byte program version it is 8 + 4 + 3 + 8 = 23, so
    // the check fills bytes 23 to 26 and the first record starts at 27. The length is at most
    // 65535, so the sum cannot overflow.
    const std::size_t size = magic + 4 + length + 8;
    // Before the size test below, so that an absurd length is reported as damage and not as a file
    // that stops early.
    if (length > kMaxVersionLength)
      fail("the header is damaged (a program version of " + std::to_string(length) + " bytes)");
    if (in_.size() < size + 4) fail("the file stops inside its header");
    const std::uint32_t check = crc32(in_.first(size));
    if (check != littleEndian(in_, size, 4)) fail("the header is damaged (its check does not match)");
    Header h;
    h.programVersion.assign(reinterpret_cast<const char*>(in_.data() + magic + 4), length);
    if (!isPlainText(h.programVersion)) fail("the header is damaged (the program version is not plain text)");
    h.seed = littleEndian(in_, magic + 4 + length, 8);
    h.format = version;
    at_ = size + 4;
    // The first record's check continues from this one, which ties the records to their header:
    // records moved under another header fail.
    check_ = check;
    return h;
  }

  void events(Replay& r) {
    std::uint32_t frame = 0;
    std::uint32_t atFrame = 0;  // events so far at this frame count
    bool paused = false;
    // Left only by the End record or by a throw, so a returned replay has exactly one End event,
    // and it is the last. Records are numbered from 1 in messages.
    for (std::size_t n = 1;; ++n) {
      // Cannot wrap below zero: at_ moves only over bytes already found to be there.
      const std::size_t left = in_.size() - at_;
      if (left < kRecordBytes) {
        std::string reason = "the recording stops at frame tick " + std::to_string(frame) + " without the game's end";
        if (left > 0) reason += " (record " + std::to_string(n) + " is cut short)";
        fail(reason);
      }
      const auto rec = in_.subspan(at_, kRecordBytes);
      const std::uint32_t check = crc32(rec.first(kCheckedBytes), check_);
      if (check != littleEndian(rec, kCheckedBytes, 4)) failAt(n, "is damaged (its check does not match)");
      check_ = check;
      at_ += kRecordBytes;
      Event e;
      const auto kind = std::uint8_t(littleEndian(rec, 0, 1));
      // Through the unsigned type first, so that the two bytes keep their sign: FF FF is read as
      // -1.
      e.code = std::int16_t(std::uint16_t(littleEndian(rec, 1, 2)));
      e.frame = std::uint32_t(littleEndian(rec, 3, 4));
      // Must come before the cast to Kind: code() has a case for each kind in this range and no
      // default.
      if (kind < std::uint8_t(Kind::KeyDown) || kind > std::uint8_t(Kind::End))
        failAt(n, "has an unknown kind " + std::to_string(kind));
      e.kind = Kind(kind);
      // Equal counts are fine, as several events may fall between two frame ticks.
      if (e.frame < frame)
        failAt(n, "goes back from frame tick " + std::to_string(frame) + " to " + std::to_string(e.frame));
      if (e.frame > kMaxFrames) failAt(n, "is at " + pastLimit(e.frame));
      // Events at frames 0, 0 and 5 give counts of 1, 2 and 1: a new frame count starts again at
      // 1.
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

  // Checks the code against its kind and keeps pauses and resumes alternating, through the
  // caller's `paused`. Kinds whose code has a meaning return from their case; the others break out
  // to the test for zero at the bottom. The End event is accepted while play is paused.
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
        // A version 1 file that ends at the limit is refused, since that format has no such end.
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

  // Called right after the End record, whose check the outcome's own check continues, so an
  // outcome taken from another recording does not match.
  Outcome outcome(std::size_t n) {
    const std::size_t left = in_.size() - at_;
    if (left < kOutcomeBytes) fail("the game's end (record " + std::to_string(n) + ") is cut short");
    const auto rec = in_.subspan(at_, kOutcomeBytes);
    // The first 10 bytes are the score (2) and the digest (8); the check follows them.
    const std::uint32_t check = crc32(rec.first(10), check_);
    if (check != littleEndian(rec, 10, 4))
      fail("the game's end (record " + std::to_string(n) + ") is damaged (its check does not match)");
    at_ += kOutcomeBytes;
    Outcome o;
    o.score = std::int16_t(std::uint16_t(littleEndian(rec, 0, 2)));
    o.frameDigest = littleEndian(rec, 2, 8);
    if (o.score < 0)
      fail("the game's end (record " + std::to_string(n) + ") has a score of " + std::to_string(o.score) +
           ", which no game has");
    // The outcome must reach the last byte of the file, so two recordings joined together are
    // refused.
    if (at_ != in_.size())
      fail(std::to_string(in_.size() - at_) + " bytes follow the game's end (record " + std::to_string(n) + ")");
    return o;
  }

  std::span<const std::byte> in_;
  // A reference: the caller's string must live as long as the parser, as it does in parseReplay().
  const std::string& name_;
  std::uint16_t format_ = 0;
  // Offset of the first byte not yet taken.
  std::size_t at_ = 0;
  // The check of the last part read, which the next part's continues.
  std::uint32_t check_ = 0;
};

}  // namespace

Replay parseReplay(std::span<const std::byte> bytes, const std::string& name) { return Parser(bytes, name).parse(); }

Replay readReplay(const std::string& path) {
  // Without waiting: a FIFO would hold the program in open() for ever.
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.ok()) throw ReadError(path + ": cannot be opened: " + errorText(errno));
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file examined is the one read even if the
  // name is given to another meanwhile.
  if (::fstat(fd.get(), &st) != 0) throw ReadError(path + ": cannot be read: " + errorText(errno));
  if (S_ISDIR(st.st_mode)) throw ReadError(path + ": is a directory, not a replay");
  if (!S_ISREG(st.st_mode)) throw ReadError(path + ": is not a regular file");
  if (std::uint64_t(st.st_size) > kMaxFileBytes) throw ReadError(path + ": " + tooLarge(std::size_t(st.st_size)));
  // Allocated only after the size limit has passed. Bytes added to the file after this point are
  // not read.
  std::vector<std::byte> bytes(std::size_t(st.st_size));
  std::size_t got = 0;
  // One read() may return less than was asked for, so it is repeated until the buffer is full or
  // the file ends.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ReadError(path + ": cannot be read: " + errorText(errno));
    if (n == 0) break;  // it shrank meanwhile: what was read is checked as it is
    got += std::size_t(n);
  }
  // Drops the unfilled zero bytes of a file that shrank, which would otherwise be parsed as
  // records.
  bytes.resize(got);
  return parseReplay(bytes, path);
}

}  // namespace replay
