// Sound synthesis for our effects: oscillators with pitch sweeps, noise,
// envelopes and simple filters, mixed into a mono float signal and turned
// into 16-bit PCM. Deterministic (our own noise source), so a generator run
// reproduces its files byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/wave.h"

namespace audio::synth {

struct Signal {
  int rate = 44100;
  std::vector<float> s;  // mono, nominally within [-1, 1]

  Signal(int sampleRate, double seconds);
  double seconds() const { return double(s.size()) / rate; }
};

enum class Shape { Sine, Square, Triangle, Saw, Noise };

// Attack, then an exponential fall of `decay` seconds per factor e, cut to
// zero by a short linear fade over the last `release` seconds of the note.
struct Envelope {
  double attack = 0.002;
  double decay = 1e9;  // effectively flat
  double release = 0.01;
};

struct Tone {
  Shape shape = Shape::Sine;
  double start = 0;     // seconds into the signal
  double length = 0.1;  // seconds
  double fromHz = 440;  // pitch at the start...
  double toHz = 440;    // ...sweeping exponentially to this at the end
  double gain = 0.5;
  Envelope env;
  double vibratoHz = 0;      // pitch wobble rate
  double vibratoDepth = 0;   // as a fraction of the pitch
  double lowpassFromHz = 0;  // 0: no filter; else a one-pole low-pass
  double lowpassToHz = 0;    // whose cut-off sweeps like the pitch
  std::uint32_t seed = 1;    // the noise source's start
};

// Adds the tone into the signal (clipped at the signal's end).
void add(Signal& signal, const Tone& tone);

// Scales the signal so that its largest sample sits at `peakDb` dBFS.
void normalize(Signal& signal, double peakDb);

// Rounds to 16-bit mono PCM, clamping anything beyond full scale.
wave::Pcm toPcm(const Signal& signal);

}  // namespace audio::synth
