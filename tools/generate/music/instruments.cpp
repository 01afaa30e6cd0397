#include "instruments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "audio/synth.h"

namespace instruments {
namespace {

using audio::synth::Envelope;
using audio::synth::Shape;
using audio::synth::Signal;
using audio::synth::Tone;

constexpr int kDrumChannel = 9;
constexpr double kTail = 0.6;  // seconds after the last event: releases and the room's echo

// One layer of a voice, relative to the note: its pitch times `ratio`, its
// low-pass cut-off as multiples of the note's pitch (0: none), its level.
struct Layer {
  Shape shape;
  double ratio = 1;
  double gain = 1;
  Envelope env;
  double lowFrom = 0, lowTo = 0;
  double vibratoHz = 0, vibratoDepth = 0;
  double detune = 1;  // a second copy this much higher, for width (1: none)
};

// A pitched voice per General MIDI family (program / 8), and what a note's
// end adds: `release` seconds of fade after the note-off.
struct Voice {
  std::vector<Layer> layers;
  double release = 0.05;
  bool sustains = true;  // false: the note rings down by itself, however long it is held
};

Voice voiceFor(int program) {
  const Envelope pluck{0.003, 0.45, 0.05};
  switch (program / 8) {
    case 0:  // pianos
      return {{{Shape::Triangle, 1, 0.8, {0.004, 0.9, 0.08}}, {Shape::Sine, 2, 0.25, {0.002, 0.35, 0.08}}}, 0.08};
    case 1:               // chromatic percussion: glockenspiel, vibraphone, marimba
      if (program == 11)  // vibraphone: a soft bar with a slow tremolo
        return {
            {{Shape::Sine, 1, 0.8, {0.003, 1.2, 0.1}, 0, 0, 5.5, 0.002}, {Shape::Sine, 4, 0.12, {0.002, 0.25, 0.1}}},
            0.25,
            false};
      return {{{Shape::Sine, 1, 0.7, {0.001, 0.6, 0.05}},
               {Shape::Sine, 2.76, 0.25, {0.001, 0.15, 0.05}},
               {Shape::Sine, 5.4, 0.1, {0.001, 0.06, 0.05}}},
              0.3,
              false};
    case 2:  // organs
      return {{{Shape::Square, 1, 0.45, {0.01, 1e9, 0.05}, 3, 3}, {Shape::Sine, 2, 0.3, {0.01, 1e9, 0.05}}}, 0.05};
    case 3:  // guitars: a plucked string, bright at first
      return {{{Shape::Saw, 1, 0.6, pluck, 7, 1.5}, {Shape::Triangle, 1, 0.3, {0.003, 0.8, 0.05}}}, 0.08, false};
    case 4:  // basses
      return {{{Shape::Triangle, 1, 0.9, {0.004, 0.8, 0.04}}, {Shape::Square, 1, 0.3, {0.004, 0.3, 0.04}, 5, 2}}, 0.05};
    case 5:               // strings: a bowed attack, a slow vibrato
    case 6:               // ensembles
      if (program == 46)  // the harp is plucked
        return {{{Shape::Triangle, 1, 0.8, {0.002, 0.7, 0.1}}, {Shape::Sine, 2, 0.2, {0.002, 0.3, 0.1}}}, 0.3, false};
      return {{{Shape::Saw, 1, 0.45, {0.09, 1e9, 0.2}, 4, 4, 5.5, 0.004, 1.004}}, 0.25};
    case 7:  // brass: opens up as it is blown
      return {{{Shape::Saw, 1, 0.55, {0.03, 3, 0.08}, 2, 7, 5, 0.002, 1.003}}, 0.08};
    case 8:  // reeds
      return {{{Shape::Square, 1, 0.45, {0.02, 1e9, 0.06}, 3, 3, 5, 0.003}}, 0.06};
    case 9:  // pipes: flutes
      return {{{Shape::Triangle, 1, 0.7, {0.04, 1e9, 0.08}, 0, 0, 5, 0.004}, {Shape::Sine, 2, 0.12, {0.04, 1e9, 0.08}}},
              0.08};
    case 10:              // synth leads
      if (program == 81)  // saw lead
        return {{{Shape::Saw, 1, 0.5, {0.005, 1e9, 0.05}, 8, 8, 6, 0.003, 1.006}}, 0.06};
      return {{{Shape::Square, 1, 0.45, {0.005, 1e9, 0.05}, 9, 9, 6, 0.003},
               {Shape::Square, 2, 0.1, {0.005, 1e9, 0.05}, 6, 6}},
              0.06};
    case 11:  // synth pads: slow, wide and soft
      return {
          {{Shape::Saw, 1, 0.35, {0.35, 1e9, 0.5}, 2.5, 2.5, 0, 0, 1.007}, {Shape::Sine, 0.5, 0.2, {0.35, 1e9, 0.5}}},
          0.6};
    default: return {{{Shape::Triangle, 1, 0.7, {0.005, 0.6, 0.05}}}, 0.05, false};
  }
}

// A drum hit: its own tones, whatever the note's length.
std::vector<Tone> drumTones(int key, double start, double gain, std::uint32_t seed) {
  auto noise = [&](double length, double decay, double low, double level) {
    Tone t{Shape::Noise, start, length, 1, 1, gain * level, {0.001, decay, 0.01}};
    t.lowpassFromHz = t.lowpassToHz = low;
    t.seed = seed;
    return t;
  };
  auto drop = [&](Shape s, double from, double to, double length, double decay, double level) {
    return Tone{s, start, length, from, to, gain * level, {0.001, decay, 0.01}};
  };
  switch (key) {
    case 35:
    case 36:  // kick
      return {drop(Shape::Sine, 160, 45, 0.3, 0.13, 1.0), noise(0.015, 0.005, 3000, 0.3)};
    case 37:  // side stick
      return {noise(0.04, 0.01, 7000, 0.5), drop(Shape::Triangle, 420, 380, 0.03, 0.01, 0.3)};
    case 38:
    case 40:  // snare
      return {noise(0.2, 0.06, 7000, 0.55), drop(Shape::Triangle, 200, 160, 0.12, 0.05, 0.5)};
    case 39:  // clap: three quick bursts
      return {noise(0.02, 0.006, 5000, 0.4), noise(0.16, 0.05, 5000, 0.45)};
    case 42:
    case 44:  // closed hi-hat
      return {noise(0.05, 0.015, 0, 0.25)};
    case 46:  // open hi-hat
      return {noise(0.35, 0.12, 0, 0.22)};
    case 49:
    case 52:
    case 55:
    case 57:  // crashes
      return {noise(1.4, 0.45, 10000, 0.3)};
    case 51:
    case 53:
    case 59:  // rides
      return {noise(0.6, 0.25, 0, 0.12), drop(Shape::Sine, 620, 610, 0.6, 0.3, 0.08)};
    case 54:  // tambourine
      return {noise(0.12, 0.04, 0, 0.2)};
    case 41:
    case 43:
    case 45:
    case 47:
    case 48:
    case 50: {  // toms, low to high
      const double hz = 70 + (key - 41) * 14;
      return {drop(Shape::Sine, hz * 1.3, hz, 0.35, 0.13, 0.8)};
    }
    default: return {noise(0.08, 0.03, 6000, 0.2)};
  }
}

struct Note {
  int channel = 0, program = 0, key = 60;
  double start = 0, end = 0;
  double velocity = 1;  // 0..1
};

struct Channel {
  int program = 0;
  double volume = 100 / 127.0, expression = 1, pan = 0.5, reverb = 40 / 127.0;
};

double hzOf(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// The notes of the piece, each with its channel's program when it began, and
// each channel's level, place and room as last set (our pieces set them once,
// at the start).
struct Score {
  std::vector<Note> notes;
  std::array<Channel, 16> channels{};
  double end = 0;
};

Score read(const smf::File& file) {
  struct Timed {
    std::uint32_t tick;
    std::size_t order;
    const smf::Event* event;
  };
  std::vector<Timed> events;
  for (const smf::Track& track : file.tracks)
    for (const smf::Event& e : track.events) events.push_back({e.tick, events.size(), &e});
  std::ranges::sort(
      events, [](const Timed& a, const Timed& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });

  Score score;
  std::map<std::pair<int, int>, std::vector<std::size_t>> sounding;  // (channel, key) -> notes, oldest first
  std::map<std::uint32_t, double> seconds;
  auto at = [&](std::uint32_t tick) {
    auto it = seconds.find(tick);
    if (it == seconds.end()) it = seconds.emplace(tick, smf::tickToSeconds(file, tick)).first;
    return it->second;
  };
  for (const Timed& t : events) {
    const auto& b = t.event->bytes;
    const double when = at(t.tick);
    score.end = std::max(score.end, when);
    if (b.empty() || b[0] < 0x80 || b[0] >= 0xf0) continue;
    const int kind = b[0] >> 4, channel = b[0] & 0x0f;
    Channel& c = score.channels[std::size_t(channel)];
    if ((kind == 0x9 && b.size() >= 3 && b[2] > 0)) {
      sounding[{channel, b[1]}].push_back(score.notes.size());
      score.notes.push_back({channel, c.program, b[1], when, when, b[2] / 127.0});
    } else if ((kind == 0x8 || kind == 0x9) && b.size() >= 3) {
      auto& open = sounding[{channel, b[1]}];
      if (!open.empty()) {
        score.notes[open.front()].end = when;
        open.erase(open.begin());
      }
    } else if (kind == 0xc && b.size() >= 2) {
      c.program = b[1];
    } else if (kind == 0xb && b.size() >= 3) {
      if (b[1] == 7) c.volume = b[2] / 127.0;
      if (b[1] == 10) c.pan = b[2] / 127.0;
      if (b[1] == 11) c.expression = b[2] / 127.0;
      if (b[1] == 91) c.reverb = b[2] / 127.0;
    }
  }
  for (auto& [where, open] : sounding)
    for (std::size_t i : open) score.notes[i].end = score.end;  // held to the end
  return score;
}

void addNote(Signal& signal, const Note& note, double gain, std::uint32_t seed) {
  if (note.channel == kDrumChannel) {
    for (const Tone& t : drumTones(note.key, note.start, gain, seed)) audio::synth::add(signal, t);
    return;
  }
  const Voice voice = voiceFor(note.program);
  const double hz = hzOf(note.key);
  const double held = std::max(note.end - note.start, 0.02);
  for (const Layer& layer : voice.layers) {
    Tone t;
    t.shape = layer.shape;
    t.start = note.start;
    // A sustained voice lasts as long as the note is held, then fades; one
    // that rings down by itself is given time to.
    t.length = voice.sustains ? held + voice.release : std::max(held + voice.release, 4 * layer.env.decay);
    t.length = std::min(t.length, held + 6.0);
    t.fromHz = t.toHz = hz * layer.ratio;
    t.gain = gain * layer.gain;
    t.env = layer.env;
    t.env.release = voice.release;
    t.vibratoHz = layer.vibratoHz;
    t.vibratoDepth = layer.vibratoDepth;
    if (layer.lowFrom > 0) {
      t.lowpassFromHz = std::min(hz * layer.lowFrom, 18000.0);
      t.lowpassToHz = std::min(hz * layer.lowTo, 18000.0);
    }
    t.seed = seed;
    audio::synth::add(signal, t);
    if (layer.detune != 1) {
      t.fromHz = t.toHz = hz * layer.ratio * layer.detune;
      audio::synth::add(signal, t);
    }
  }
}

}  // namespace

audio::wave::Pcm render(const smf::File& file, int rate) {
  const Score score = read(file);
  const double seconds = score.end + kTail;
  const auto frames = std::size_t(std::lround(seconds * rate));
  std::vector<float> left(frames, 0.0f), right(frames, 0.0f), room(frames, 0.0f);

  // Each channel alone, then placed in the stereo field by its pan (equal
  // power) and sent to the room by its reverb.
  for (int channel = 0; channel < 16; ++channel) {
    Signal signal(rate, seconds);
    bool any = false;
    std::uint32_t seed = 0x9e3779b9u * std::uint32_t(channel + 1);
    for (const Note& note : score.notes) {
      if (note.channel != channel) continue;
      const Channel& c = score.channels[std::size_t(channel)];
      // Loudness as General MIDI players take it: squared controller values.
      const double gain = 0.3 * note.velocity * note.velocity * c.volume * c.volume * c.expression;
      addNote(signal, note, gain, seed += 0x6d2b79f5u);
      any = true;
    }
    if (!any) continue;
    const Channel& c = score.channels[std::size_t(channel)];
    const float l = float(std::cos(c.pan * std::numbers::pi / 2)), r = float(std::sin(c.pan * std::numbers::pi / 2));
    const float send = float(0.35 * c.reverb);
    for (std::size_t i = 0; i < frames; ++i) {
      left[i] += l * signal.s[i];
      right[i] += r * signal.s[i];
      room[i] += send * signal.s[i];
    }
  }

  // The room: two damped echoes of different lengths, one a side, so that
  // the dry parts sit in some space.
  const std::size_t delayL = std::size_t(0.071 * rate), delayR = std::size_t(0.093 * rate);
  std::vector<float> echoL(frames, 0.0f), echoR(frames, 0.0f);
  float dampL = 0, dampR = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const float inL = room[i] + (i >= delayL ? 0.45f * echoR[i - delayL] : 0.0f);
    const float inR = room[i] + (i >= delayR ? 0.45f * echoL[i - delayR] : 0.0f);
    dampL += 0.35f * (inL - dampL);
    dampR += 0.35f * (inR - dampR);
    echoL[i] = dampL;
    echoR[i] = dampR;
    left[i] += i >= delayL ? echoL[i - delayL] : 0.0f;
    right[i] += i >= delayR ? echoR[i - delayR] : 0.0f;
  }

  float peak = 0;
  for (std::size_t i = 0; i < frames; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
  const double scale = peak > 0 ? std::pow(10.0, kPeakDb / 20) / peak : 0.0;
  audio::wave::Pcm pcm;
  pcm.sampleRate = rate;
  pcm.channels = 2;
  pcm.samples.reserve(2 * frames);
  for (std::size_t i = 0; i < frames; ++i)
    for (const float v : {left[i], right[i]}) {
      const long q = std::lround(double(v) * scale * 32767.0);
      pcm.samples.push_back(std::int16_t(std::clamp(q, -32768L, 32767L)));
    }
  return pcm;
}

audio::wave::Pcm renderFile(const std::string& midiPath, int rate) { return render(smf::readFile(midiPath), rate); }

}  // namespace instruments
