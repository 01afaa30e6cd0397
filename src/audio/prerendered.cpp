#include "audio/prerendered.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace audio::prerendered {
namespace {

std::uint32_t bigEndian(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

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

}  // namespace

std::optional<std::string> digestOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Two FNV-1a lanes over 8-byte words, the length folded in: quick enough
  // for a soundfont at start-up, and any change of a byte changes it.
  std::uint64_t a = 0xCBF29CE484222325ULL, b = 0x84222325CBF29CE4ULL, length = 0;
  std::array<char, 1 << 16> buffer;
  while (in) {
    in.read(buffer.data(), buffer.size());
    const auto got = std::size_t(in.gcount());
    std::size_t i = 0;
    for (; i + 8 <= got; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, buffer.data() + i, 8);
      a = (a ^ w) * 0x100000001B3ULL;
      b = (b ^ (w >> 29 | w << 35)) * 0x00000100000001B3ULL;
    }
    for (; i < got; ++i) a = (a ^ static_cast<unsigned char>(buffer[i])) * 0x100000001B3ULL;
    length += got;
  }
  if (in.bad()) return std::nullopt;
  a ^= length * 0x9E3779B97F4A7C15ULL;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(a ^ (b >> 1 | b << 63)));
  return std::string(text);
}

std::string fileFor(const std::string& midiPath) {
  const std::size_t slash = midiPath.find_last_of('/');
  const std::size_t dot = midiPath.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? midiPath.substr(0, dot) : midiPath) + ".flac";
}

std::optional<std::vector<std::string>> flacTags(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4];
  if (!in.read(magic, 4) || std::memcmp(magic, "fLaC", 4) != 0) return std::nullopt;
  while (true) {
    unsigned char header[4];
    if (!in.read(reinterpret_cast<char*>(header), 4)) return std::nullopt;
    const bool last = header[0] & 0x80;
    const int type = header[0] & 0x7F;
    const std::uint32_t length = bigEndian(header + 1, 3);
    if (type == 4) {  // VORBIS_COMMENT
      std::string block(length, '\0');
      if (!in.read(block.data(), length)) return std::nullopt;
      std::size_t at = 4 + std::size_t(littleEndian32(block, 0));
      const std::uint32_t count = littleEndian32(block, at);
      if (count == 0xFFFFFFFF) return std::nullopt;
      at += 4;
      std::vector<std::string> tags;
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t n = littleEndian32(block, at);
        if (n == 0xFFFFFFFF || at + 4 + n > block.size()) return std::nullopt;
        tags.push_back(block.substr(at + 4, n));
        at += 4 + n;
      }
      return tags;
    }
    if (last) return std::vector<std::string>{};
    in.seekg(length, std::ios::cur);
  }
}

std::optional<std::string> lookUp(const Wanted& wanted) {
  if (wanted.rate != kRate || wanted.channels != kChannels) return std::nullopt;
  const std::string file = fileFor(wanted.midiPath);
  const auto tags = flacTags(file);
  if (!tags) return std::nullopt;
  const auto midi = tagValue(*tags, kMidiTag);
  if (!midi || digestOfFile(wanted.midiPath) != midi) return std::nullopt;
  return file;
}

}  // namespace audio::prerendered
