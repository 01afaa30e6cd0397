#include "effects.h"

#include "audio/synth.h"

namespace sounds {
namespace {

using audio::synth::Envelope;
using audio::synth::Shape;
using audio::synth::Signal;
using audio::synth::Tone;

constexpr int kRate = 44100;
constexpr double kPeakDb = -3.0;

audio::wave::Pcm finish(Signal& s) {
  audio::synth::normalize(s, kPeakDb);
  return audio::synth::toPcm(s);
}

// A short bright "pew": a square wave diving two octaves, an octave-up
// sparkle over its first half, and a tick of noise at the very start.
audio::wave::Pcm shot() {
  Signal s(kRate, 0.15);
  add(s, Tone{.shape = Shape::Square,
              .length = 0.15,
              .fromHz = 1760,
              .toHz = 440,
              .gain = 0.35,
              .env = {.attack = 0.001, .decay = 0.06, .release = 0.02},
              .lowpassFromHz = 9000,
              .lowpassToHz = 2500});
  add(s, Tone{.shape = Shape::Triangle,
              .length = 0.08,
              .fromHz = 3520,
              .toHz = 1200,
              .gain = 0.25,
              .env = {.attack = 0.001, .decay = 0.03, .release = 0.01}});
  add(s, Tone{.shape = Shape::Noise,
              .length = 0.012,
              .gain = 0.3,
              .env = {.attack = 0.0005, .decay = 0.004, .release = 0.002},
              .seed = 0x5eed1});
  return finish(s);
}

// An enemy bursting: a noise blast whose brightness falls away, over a
// thump that drops from 180 Hz to 40 Hz, with a second, smaller crackle.
audio::wave::Pcm burst() {
  Signal s(kRate, 0.42);
  add(s, Tone{.shape = Shape::Noise,
              .length = 0.42,
              .gain = 0.9,
              .env = {.attack = 0.002, .decay = 0.11, .release = 0.05},
              .lowpassFromHz = 7000,
              .lowpassToHz = 250,
              .seed = 0xb0b0});
  add(s, Tone{.shape = Shape::Sine,
              .length = 0.3,
              .fromHz = 180,
              .toHz = 40,
              .gain = 0.7,
              .env = {.attack = 0.002, .decay = 0.09, .release = 0.04}});
  add(s, Tone{.shape = Shape::Noise,
              .start = 0.07,
              .length = 0.18,
              .gain = 0.35,
              .env = {.attack = 0.001, .decay = 0.04, .release = 0.03},
              .lowpassFromHz = 4000,
              .lowpassToHz = 800,
              .seed = 0xc0ffee});
  return finish(s);
}

// The hero hit: a buzzing, wobbling saw that sags a fifth, with a harsh
// noise crunch at the front: rougher and more tonal than the burst.
audio::wave::Pcm hit() {
  Signal s(kRate, 0.3);
  add(s, Tone{.shape = Shape::Saw,
              .length = 0.3,
              .fromHz = 330,
              .toHz = 220,
              .gain = 0.45,
              .env = {.attack = 0.002, .decay = 0.12, .release = 0.05},
              .vibratoHz = 28,
              .vibratoDepth = 0.08,
              .lowpassFromHz = 5000,
              .lowpassToHz = 1200});
  add(s, Tone{.shape = Shape::Square,
              .length = 0.26,
              .fromHz = 165,
              .toHz = 110,
              .gain = 0.3,
              .env = {.attack = 0.002, .decay = 0.1, .release = 0.05},
              .vibratoHz = 28,
              .vibratoDepth = 0.08,
              .lowpassFromHz = 2500,
              .lowpassToHz = 700});
  add(s, Tone{.shape = Shape::Noise,
              .length = 0.06,
              .gain = 0.5,
              .env = {.attack = 0.001, .decay = 0.02, .release = 0.01},
              .lowpassFromHz = 6000,
              .lowpassToHz = 2000,
              .seed = 0x4a11});
  return finish(s);
}

// Game over: four notes falling down an A minor arpeggio, then a long last
// note that slides down an octave, wavering as it fades.
audio::wave::Pcm gameOver() {
  Signal s(kRate, 2.0);
  const double notes[] = {880.0, 659.26, 523.25, 440.0};
  for (int i = 0; i < 4; ++i) {
    const double start = 0.24 * i;
    add(s, Tone{.shape = Shape::Square,
                .start = start,
                .length = 0.22,
                .fromHz = notes[i],
                .toHz = notes[i] * 0.985,
                .gain = 0.25,
                .env = {.attack = 0.004, .decay = 0.25, .release = 0.03},
                .lowpassFromHz = 3000,
                .lowpassToHz = 2000});
    add(s, Tone{.shape = Shape::Triangle,
                .start = start,
                .length = 0.22,
                .fromHz = notes[i] / 2,
                .toHz = notes[i] / 2,
                .gain = 0.3,
                .env = {.attack = 0.004, .decay = 0.3, .release = 0.03}});
  }
  const Envelope fade{.attack = 0.01, .decay = 0.5, .release = 0.25};
  add(s, Tone{.shape = Shape::Square,
              .start = 0.96,
              .length = 1.04,
              .fromHz = 415.3,
              .toHz = 207.65,
              .gain = 0.25,
              .env = fade,
              .vibratoHz = 6,
              .vibratoDepth = 0.012,
              .lowpassFromHz = 2500,
              .lowpassToHz = 600});
  add(s, Tone{.shape = Shape::Triangle,
              .start = 0.96,
              .length = 1.04,
              .fromHz = 207.65,
              .toHz = 103.83,
              .gain = 0.35,
              .env = fade,
              .vibratoHz = 6,
              .vibratoDepth = 0.012});
  return finish(s);
}

}  // namespace

std::vector<Effect> allEffects() {
  return {{"nu.wav", shot()}, {"bo.wav", burst()}, {"kurau.wav", hit()}, {"nothing.wav", gameOver()}};
}

}  // namespace sounds
