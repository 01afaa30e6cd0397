/*
 * Turns a replay into the bytes of its file and supplies the number, check and text helpers for
 * that layout. serialise() writes the header, then the events, then the outcome, passing one
 * running check through headerBytes(), eventBytes() and endBytes(). Each of these continues the
 * check it is given, so the calls have to be made in file order.
 */
#include "replay/format.h"

#include <array>

namespace replay {

namespace {

constexpr std::array<std::uint32_t, 256> crcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Eight steps take the index through the reflected CRC-32 polynomial bit by bit: 128 shifts
    // down to 1 in seven and becomes 0xEDB88320 in the eighth.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr auto kCrcTable = crcTable();

void put(std::vector<std::byte>& out, std::uint64_t v, int bytes) {
  // Low byte first whatever the machine: 0x1234 in two bytes is 34, then 12.
  for (int i = 0; i < bytes; ++i) out.push_back(std::byte((v >> (8 * i)) & 0xFF));
}

// Appends `fields` and their check, continued from `check`; returns the new check.
std::uint32_t putChecked(std::vector<std::byte>& out, const std::vector<std::byte>& fields, std::uint32_t check) {
  const std::uint32_t c = crc32(fields, check);
  out.insert(out.end(), fields.begin(), fields.end());
  put(out, c, 4);
  return c;
}

}  // namespace

std::uint32_t crc32(std::span<const std::byte> data, std::uint32_t crc) {
  // Inverting on the way in undoes the inversion on the way out, so feeding one result into the
  // next call equals one pass over the joined data.
  crc = ~crc;
  for (const std::byte b : data) crc = kCrcTable[(crc ^ std::uint8_t(b)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint64_t littleEndian(std::span<const std::byte> in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t(std::uint8_t(in[at + std::size_t(i)])) << (8 * i);
  return v;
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

bool isPlainText(const std::string& s) {
  // Bytes above 0x7F fail one of the two tests whether char is signed or not.
  for (const char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::string pastLimit(std::uint32_t frame) {
  return "frame tick " + std::to_string(frame) + ", past any real game (at most " + std::to_string(kMaxFrames) +
         ": two hours of play at " + std::to_string(game::kTicksPerSecond) + " ticks a second)";
}

std::vector<std::byte> serialise(const Replay& r) {
  std::uint32_t check = 0;
  std::vector<std::byte> out = headerBytes(r.header, check);
  for (const Event& e : r.events) {
    // The outcome goes out with the End event, so events after it are dropped, and a list without
    // one yields no outcome.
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

}  // namespace replay
