/*
 * Decides whether a FLAC file beside a MIDI file may be played in its place. lookUp derives the
 * FLAC path, checks the mixer's format, reads the tags and compares the stored digest with one
 * computed from the MIDI file. Only when all of that agrees does the open file go back to the
 * caller. Reads go through pread at explicit offsets, so a descriptor shared with a player keeps
 * its position.
 */
#include "audio/prerendered.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace audio::prerendered {
namespace {

std::uint32_t bigEndian(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

// 0xFFFFFFFF doubles as the mark for a read past the end of s; flacTags relies on it to notice a
// cut-off block.
std::uint32_t littleEndian32(const std::string& s, std::size_t at) {
  if (at + 4 > s.size()) return 0xFFFFFFFF;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + std::size_t(i)]);
  return v;
}

std::optional<std::string> tagValue(const std::vector<std::string>& tags, const std::string& key) {
  for (const std::string& t : tags)
    if (t.size() > key.size() && t.compare(0, key.size(), key) == 0 && t[key.size()] == '=')
      return t.substr(key.size() + 1);
  return std::nullopt;
}

// Reads up to `size` bytes at `at`; short only at the end of the file.
// Nothing when the file cannot be read.
std::optional<std::size_t> readAt(int fd, char* into, std::size_t size, std::uint64_t at) {
  // Loops because pread may return less than asked before the end of the file; digestOf needs full
  // buffers to keep its 8-byte words aligned.
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, into + got, size - got, off_t(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += std::size_t(n);
  }
  return got;
}

bool readWhole(int fd, char* into, std::size_t size, std::uint64_t at) {
  const auto got = readAt(fd, into, size, at);
  return got && *got == size;
}

}  // namespace

std::optional<std::string> digestOfFile(const std::string& path) {
  const DataFile file(path);
  if (!file.ok()) return std::nullopt;
  return digestOf(file.fd());
}

// The result must equal the digest stored in the FLAC tags, so changing any step here makes
// existing renderings stop matching.
std::optional<std::string> digestOf(int fd) {
  // Two FNV-1a lanes over 8-byte words, the length folded in: quick, and
  // any change of a byte changes it.
  std::uint64_t a = 0xCBF29CE484222325ULL, b = 0x84222325CBF29CE4ULL, length = 0;
  std::array<char, 1 << 16> buffer;
  while (true) {
    const auto read = readAt(fd, buffer.data(), buffer.size(), length);
    if (!read) return std::nullopt;
    const std::size_t got = *read;
    if (got == 0) break;
    std::size_t i = 0;
    for (; i + 8 <= got; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, buffer.data() + i, 8);
      a = (a ^ w) * 0x100000001B3ULL;
      b = (b ^ (w >> 29 | w << 35)) * 0x00000100000001B3ULL;
    }
    // Runs only for the file's last bytes, as full buffers are a multiple of 8. A 20-byte file
    // gives two words and then four single bytes.
    for (; i < got; ++i) a = (a ^ static_cast<unsigned char>(buffer[i])) * 0x100000001B3ULL;
    length += got;
  }
  a ^= length * 0x9E3779B97F4A7C15ULL;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(a ^ (b >> 1 | b << 63)));
  return std::string(text);
}

std::string fileFor(const std::string& midiPath) {
  const std::size_t slash = midiPath.find_last_of('/');
  const std::size_t dot = midiPath.rfind('.');
  // A dot in a folder name is no extension: "a.b/Bg" becomes "a.b/Bg.flac".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? midiPath.substr(0, dot) : midiPath) + ".flac";
}

std::optional<std::vector<std::string>> flacTags(const std::string& path) {
  const DataFile file(path);
  if (!file.ok()) return std::nullopt;
  return flacTags(file.fd());
}

std::optional<std::vector<std::string>> flacTags(int fd) {
  char magic[4];
  if (!readWhole(fd, magic, 4, 0) || std::memcmp(magic, "fLaC", 4) != 0) return std::nullopt;
  std::uint64_t at = 4;
  while (true) {
    unsigned char header[4];
    if (!readWhole(fd, reinterpret_cast<char*>(header), 4, at)) return std::nullopt;
    at += 4;
    // The top bit marks the last metadata block and the other seven give its type. The length is
    // 24 bits, so bytes 00 01 02 mean 258 and a block stays under 16 MB.
    const bool last = header[0] & 0x80;
    const int type = header[0] & 0x7F;
    const std::uint32_t length = bigEndian(header + 1, 3);
    if (type == 4) {  // VORBIS_COMMENT
      std::string block(length, '\0');
      if (!readWhole(fd, block.data(), length, at)) return std::nullopt;
      // This at counts within the block and hides the file offset outside. It steps over the
      // vendor string and its length; unlike the block headers, these numbers are little-endian.
      std::size_t at = 4 + std::size_t(littleEndian32(block, 0));
      const std::uint32_t count = littleEndian32(block, at);
      if (count == 0xFFFFFFFF) return std::nullopt;
      at += 4;
      std::vector<std::string> tags;
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t n = littleEndian32(block, at);
        // An entry that runs past the block rejects the file, which also ends the loop early when
        // count is absurdly large.
        if (n == 0xFFFFFFFF || at + 4 + n > block.size()) return std::nullopt;
        tags.push_back(block.substr(at + 4, n));
        at += 4 + n;
      }
      return tags;
    }
    // A FLAC file without comments gives an empty list, not a failure.
    if (last) return std::vector<std::string>{};
    at += length;
  }
}

Found lookUp(const Wanted& wanted) {
  Found found;
  found.path = fileFor(wanted.midiPath);
  if (wanted.rate != kRate || wanted.channels != kChannels) return found;
  DataFile file(found.path);
  if (!file.ok()) {
    if (file.error() != ENOENT) found.problem = file.reason();
    return found;
  }
  const auto tags = flacTags(file.fd());
  if (!tags) return found;
  const auto midi = tagValue(*tags, kMidiTag);
  if (!midi) return found;
  // An unreadable MIDI file gives no digest, which never equals the tag's value, so it counts as a
  // mismatch.
  if ((wanted.midiFd >= 0 ? digestOf(wanted.midiFd) : digestOfFile(wanted.midiPath)) != midi) return found;
  found.file = std::move(file);
  return found;
}

}  // namespace audio::prerendered
