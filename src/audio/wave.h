// 16-bit PCM WAV files: the one sample format of our sound effects. Owns
// reading and writing them as plain data, with errors that name the file and
// what is wrong with it. Free of SDL, so the generators and tests use it too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace audio::wave {

struct Pcm {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved frames

  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

// The bytes of a canonical 44-byte-header WAV file holding pcm.
std::vector<std::uint8_t> encode(const Pcm& pcm);

// Parses a RIFF/WAVE file of 16-bit PCM. Throws std::runtime_error saying
// what is wrong ("no fmt chunk", "8-bit samples are not supported", ...).
Pcm decode(std::span<const std::uint8_t> bytes);

// File versions; their errors start with the path.
Pcm readFile(const std::string& path);
// A whole file's bytes, and writing them; errors name the file.
std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeFile(const std::string& path, const Pcm& pcm);

}  // namespace audio::wave
