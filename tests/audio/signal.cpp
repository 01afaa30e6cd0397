/*
 * Makes sound fixtures on disk and turns PCM back into a mono signal whose levels and times can be
 * asserted. Raw bytes go through readRaw into mixDown, and the resulting Mono feeds the measures:
 * rms and toneLevel work on one time window clamped by span, while the three searches slide such a
 * window along the signal.
 */
#include "signal.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "audio/synth.h"
#include "compose.h"

namespace testaudio {

Mono mixDown(const std::vector<std::int16_t>& samples, int channels, int rate) {
  Mono m;
  m.rate = rate;
  m.s.reserve(samples.size() / std::size_t(channels));
  // A trailing group shorter than one frame is dropped. Channels are averaged, so a frame of 16384
  // and 0 gives 0.25; `channels` must be positive.
  for (std::size_t i = 0; i + std::size_t(channels) <= samples.size(); i += std::size_t(channels)) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += float(samples[i + std::size_t(c)]) / 32768.0f;
    m.s.push_back(sum / float(channels));
  }
  return m;
}

Mono readRaw(const std::filesystem::path& path, int rate) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot open");
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  // Low byte first. The unsigned casts stop a low byte of 0x80 or more from sign-extending over
  // the high one.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = std::int16_t(std::uint8_t(bytes[2 * i]) | (std::uint8_t(bytes[2 * i + 1]) << 8));
  return mixDown(samples, 2, rate);
}

namespace {

// Clamps to the signal and keeps a <= b, so a window past the end comes back empty and its callers
// return 0.
std::pair<std::size_t, std::size_t> span(const Mono& m, double from, double to) {
  const auto a = std::size_t(std::max(0.0, from) * m.rate);
  const auto b = std::min(m.s.size(), std::size_t(std::max(0.0, to) * m.rate));
  return {std::min(a, b), b};
}

}  // namespace

double rms(const Mono& m, double from, double to) {
  const auto [a, b] = span(m, from, to);
  if (a == b) return 0;
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += double(m.s[i]) * m.s[i];
  return std::sqrt(sum / double(b - a));
}

double toneLevel(const Mono& m, double hz, double from, double to) {
  const auto [a, b] = span(m, from, to);
  if (a == b) return 0;
  const double w = 2 * std::numbers::pi * hz / m.rate;
  const double coeff = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (std::size_t i = a; i < b; ++i) {
    const double s0 = m.s[i] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // A sine of amplitude A over N samples gives a power near (A * N / 2) squared, hence the scaling
  // by 2 / N; rounding can push the power just below zero, which sqrt would turn into NaN.
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2 * std::sqrt(std::max(0.0, power)) / double(b - a);
}

double firstAbove(const Mono& m, double level, double after) {
  for (double t = after; t + 0.01 <= m.seconds(); t += 0.01)
    if (rms(m, t, t + 0.01) > level) return t;
  return -1;
}

double firstTone(const Mono& m, double hz, double level, double after) {
  // Windows overlap by 15 ms, so the returned start can precede the tone's real onset.
  for (double t = after; t + 0.02 <= m.seconds(); t += 0.005)
    if (toneLevel(m, hz, t, t + 0.02) > level) return t;
  return -1;
}

double lastAbove(const Mono& m, double level) {
  for (double t = m.seconds() - 0.01; t >= 0; t -= 0.01)
    if (rms(m, t, t + 0.01) > level) return t + 0.01;
  return -1;
}

void writeTone(const std::filesystem::path& path, double hz, double seconds) {
  audio::synth::Signal s(44100, seconds);
  audio::synth::add(s, {.shape = audio::synth::Shape::Sine,
                        .length = seconds,
                        .fromHz = hz,
                        .toHz = hz,
                        .gain = 0.5,
                        .env = {.attack = 0.002, .decay = 1e9, .release = 0.002}});
  audio::wave::writeFile(path.string(), audio::synth::toPcm(s));
}

void writeNoteMidi(const std::filesystem::path& path, int program, int pitch, double noteSeconds, double endSeconds) {
  compose::Song song;
  song.title = "fixture";
  song.bpm = 120;  // two beats a second
  compose::Part part{.name = "note", .channel = 0, .program = program, .volume = 127, .reverb = 0};
  // Beats are seconds times two at this tempo: 0.3 s becomes 0.6 beats.
  part.note(0, noteSeconds * 2, pitch, 120);
  song.parts.push_back(part);
  song.endBeat = endSeconds * 2;
  smf::writeFile(path.string(), compose::toSmf(song));
}

TempDir::TempDir() {
  static std::atomic<int> count{0};
  // The process id separates concurrent runs, the counter separates objects within one; leftovers
  // under a reused id are cleared before creating.
  path_ = std::filesystem::temp_directory_path() /
          ("nuporo_audio_" + std::to_string(getpid()) + "_" + std::to_string(count++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload reports failure without throwing, which in a destructor would
  // terminate the run.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testaudio
