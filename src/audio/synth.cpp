/*
 * Builds short sounds from simple tones. Tones are mixed into a Signal with add, normalize then
 * scales the sum to a chosen peak, and toPcm turns it into 16-bit mono samples. Normalizing comes
 * after the last add, since each tone changes the peak.
 */
#include "audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio::synth {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// xorshift32: the same noise on every machine and every run.
float noise(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return float(state) / 2147483648.0f - 1.0f;
}

double shapeAt(Shape shape, double phase, std::uint32_t& seed) {
  const double frac = phase - std::floor(phase);
  switch (shape) {
    case Shape::Sine: return std::sin(kTau * frac);
    case Shape::Square: return frac < 0.5 ? 1.0 : -1.0;
    case Shape::Triangle: return frac < 0.5 ? 4 * frac - 1 : 3 - 4 * frac;
    case Shape::Saw: return 2 * frac - 1;
    case Shape::Noise: return noise(seed);
  }
  return 0;
}

// A linear attack, then an exponential fall, with a linear release laid over the end. With length
// 0.14 and release 0.02, the level at 0.13 s is halved.
double envelopeAt(const Envelope& env, double t, double length) {
  double level = t < env.attack ? t / env.attack : std::exp(-(t - env.attack) / env.decay);
  const double left = length - t;
  if (left < env.release) level *= std::max(0.0, left / env.release);
  return level;
}

// Exponential glide between two values over the note (linear when one is 0).
double glide(double from, double to, double x) {
  if (from == to) return from;  // what the formulas give, without a pow a sample
  if (from <= 0 || to <= 0) return from + (to - from) * x;
  // Equal steps of x give equal ratios: 200 to 800 passes 400 halfway.
  return from * std::pow(to / from, x);
}

}  // namespace

Signal::Signal(int sampleRate, double seconds)
    : rate(sampleRate), s(std::size_t(std::lround(seconds * sampleRate)), 0.0f) {}

void add(Signal& signal, const Tone& tone) {
  const auto first = std::size_t(std::lround(tone.start * signal.rate));
  const auto count = std::size_t(std::lround(tone.length * signal.rate));
  // A zero state would stay zero in xorshift and give no noise.
  std::uint32_t seed = tone.seed ? tone.seed : 1;
  double phase = 0;
  double filtered = 0;
  for (std::size_t i = 0; i < count && first + i < signal.s.size(); ++i) {
    const double t = double(i) / signal.rate;
    // Reaches exactly 1 on the last sample; a single sample would divide by zero.
    const double x = count > 1 ? double(i) / double(count - 1) : 0.0;
    double value = shapeAt(tone.shape, phase, seed);
    if (tone.lowpassFromHz > 0) {
      const double cutoff = glide(tone.lowpassFromHz, tone.lowpassToHz, x);
      // One-pole low-pass weight: a 1000 Hz cutoff at rate 22050 gives about 0.25.
      const double a = 1 - std::exp(-kTau * cutoff / signal.rate);
      filtered += a * (value - filtered);
      value = filtered;
    }
    signal.s[first + i] += float(tone.gain * envelopeAt(tone.env, t, tone.length) * value);
    double hz = glide(tone.fromHz, tone.toHz, x);
    if (tone.vibratoDepth > 0) hz *= 1 + tone.vibratoDepth * std::sin(kTau * tone.vibratoHz * t);
    // Phase is summed in cycles, so a gliding pitch makes no jumps in the wave.
    phase += hz / signal.rate;
  }
}

void normalize(Signal& signal, double peakDb) {
  float peak = 0;
  for (float v : signal.s) peak = std::max(peak, std::abs(v));
  // Silence has no peak to scale by.
  if (peak <= 0) return;
  const float scale = float(std::pow(10.0, peakDb / 20) / peak);
  for (float& v : signal.s) v *= scale;
}

wave::Pcm toPcm(const Signal& signal) {
  wave::Pcm pcm;
  pcm.sampleRate = signal.rate;
  pcm.channels = 1;
  pcm.samples.reserve(signal.s.size());
  for (float v : signal.s) {
    const long q = std::lround(double(v) * 32767.0);
    // Samples beyond full scale are clipped, not wrapped to the opposite sign.
    pcm.samples.push_back(std::int16_t(std::clamp(q, -32768L, 32767L)));
  }
  return pcm;
}

}  // namespace audio::synth
