/*
 * Turns 16-bit PCM into WAV bytes and back. encode appends header and samples through the put
 * helpers; decode walks the chunks with the get helpers until it has the samples. Both work byte
 * by byte in little-endian order, so the host's byte order doesn't matter. The file functions wrap
 * these two and put the path into their errors.
 */
#include "audio/wave.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace audio::wave {
namespace {

void put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(std::uint8_t(v & 0xff));
  out.push_back(std::uint8_t((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

// Does no bounds check, like get32 and tagIs: the caller must know that the bytes are there.
std::uint32_t get16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | (std::uint32_t(b[at + 1]) << 8); }

std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) { return get16(b, at) | (get16(b, at + 2) << 16); }

bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return std::equal(tag, tag + 4, b.begin() + at);
}

}  // namespace

std::vector<std::uint8_t> encode(const Pcm& pcm) {
  const std::uint32_t dataBytes = std::uint32_t(pcm.samples.size() * 2);
  const unsigned blockAlign = unsigned(pcm.channels) * 2;
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // Counts everything after this field: 36 header bytes plus the samples, so 100 mono samples give
  // 236 in a 244-byte file.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, unsigned(pcm.channels));
  put32(out, std::uint32_t(pcm.sampleRate));
  put32(out, std::uint32_t(pcm.sampleRate) * blockAlign);
  put16(out, blockAlign);
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (std::int16_t s : pcm.samples) put16(out, std::uint16_t(s));
  return out;
}

Pcm decode(std::span<const std::uint8_t> b) {
  if (b.size() < 12 || !tagIs(b, 0, "RIFF") || !tagIs(b, 8, "WAVE")) throw std::runtime_error("not a RIFF/WAVE file");
  Pcm pcm;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint32_t size = get32(b, at + 4);
    const std::size_t body = at + 8;
    // The loop condition keeps body at or below b.size(), so this subtraction cannot wrap around.
    if (size > b.size() - body) throw std::runtime_error("chunk runs past the end of the file");
    if (tagIs(b, at, "fmt ")) {
      if (size < 16) throw std::runtime_error("fmt chunk too short");
      if (get16(b, body) != 1) throw std::runtime_error("not PCM (format tag " + std::to_string(get16(b, body)) + ")");
      pcm.channels = int(get16(b, body + 2));
      pcm.sampleRate = int(get32(b, body + 4));
      const unsigned bits = get16(b, body + 14);
      if (bits != 16) throw std::runtime_error(std::to_string(bits) + "-bit samples are not supported");
      // The data branch divides by the channel count, so zero must stop here; a rate above the int
      // range turns negative and fails too.
      if (pcm.channels < 1 || pcm.sampleRate < 1) throw std::runtime_error("no channels or no sample rate");
      haveFormat = true;
    } else if (tagIs(b, at, "data")) {
      if (!haveFormat) throw std::runtime_error("data chunk before the fmt chunk");
      // A stereo frame takes 4 bytes, so 6 bytes of stereo data are refused.
      if (size % (2 * unsigned(pcm.channels)) != 0) throw std::runtime_error("data chunk is not whole frames");
      pcm.samples.resize(size / 2);
      for (std::size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = std::int16_t(get16(b, body + 2 * i));
      return pcm;
    }
    // A 5-byte chunk moves on by 6; a missing pad byte at the end of the file merely ends the
    // loop.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  throw std::runtime_error(haveFormat ? "no data chunk" : "no fmt chunk");
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open for reading");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes the buffer, so the test below also catches a write that fails only then.
  out.close();
  if (!out) throw std::runtime_error(path + ": cannot write");
}

Pcm readFile(const std::string& path) {
  // Read outside the try, since readBytes already puts the path in its error.
  const std::vector<std::uint8_t> bytes = readBytes(path);
  try {
    return decode(bytes);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

void writeFile(const std::string& path, const Pcm& pcm) { writeBytes(path, encode(pcm)); }

}  // namespace audio::wave
