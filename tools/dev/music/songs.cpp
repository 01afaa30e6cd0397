#include "songs.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace songs {
namespace {

using compose::Chord;
using compose::Part;
using compose::Song;

// General MIDI programs (0-based) and drum keys we use.
enum Program {
  kGlockenspiel = 9,
  kVibraphone = 11,
  kCleanGuitar = 27,
  kFingerBass = 33,
  kSynthBass = 38,
  kHarp = 46,
  kStrings = 48,
  kBrass = 61,
  kSynthBrass = 62,
  kFlute = 73,
  kSquareLead = 80,
  kSawLead = 81,
  kWarmPad = 89,
};
enum Drum {
  kKick = 36,
  kSnare = 38,
  kClap = 39,
  kClosedHat = 42,
  kLowTom = 45,
  kOpenHat = 46,
  kMidTom = 47,
  kHighTom = 50,
  kCrash = 49,
  kRide = 51,
  kTambourine = 54,
};

// A bar's chords: "Am", or "Em A" for two halves.
std::vector<std::string> split(const std::string& bar) {
  std::istringstream in(bar);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A melody that must fill `bars` bars exactly: a slip in the note lengths
// would shift everything after it against the chords.
void phrase(Part& p, double beat, const std::string& text, int velocity, int bars, double legato = 0.92,
            int transpose = 0) {
  const double end = p.melody(beat, text, velocity, legato, transpose);
  if (std::abs(end - beat - 4.0 * bars) > 1e-9)
    throw std::logic_error(p.name + ": a phrase at beat " + std::to_string(beat) + " lasts " +
                           std::to_string(end - beat) + " beats, not " + std::to_string(4 * bars));
}

// Calls f(beat, length, chord) for each chord of each bar from `bar` on.
template <class F>
void eachChord(int bar, const std::vector<std::string>& bars, F f) {
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const std::vector<std::string> names = split(bars[i]);
    const double length = 4.0 / double(names.size());
    for (std::size_t j = 0; j < names.size(); ++j)
      f(4.0 * (bar + int(i)) + length * double(j), length, compose::chord(names[j]));
  }
}

void pads(Part& p, int bar, const std::vector<std::string>& bars, int low, int velocity) {
  eachChord(bar, bars, [&](double beat, double length, const Chord& c) {
    for (int pitch : compose::voicing(c, low)) p.note(beat, length * 0.98, pitch, velocity);
  });
}

// Chord stabs on the off-beats: the skip in the game tune's step.
void offbeats(Part& p, int bar, const std::vector<std::string>& bars, int low, int velocity) {
  eachChord(bar, bars, [&](double beat, double length, const Chord& c) {
    for (double b = 0.5; b < length; b += 1.0)
      for (int pitch : compose::voicing(c, low)) p.note(beat + b, 0.3, pitch, velocity - (int(b) % 2) * 8);
  });
}

// Rising and falling arpeggio in `step`-beat notes over two octaves.
void arpeggio(Part& p, int bar, const std::vector<std::string>& bars, int low, double step, int velocity) {
  eachChord(bar, bars, [&](double beat, double length, const Chord& c) {
    std::vector<int> up = compose::voicing(c, low);
    for (int t : compose::voicing(c, low)) up.push_back(t + 12);
    std::vector<int> cycle = up;
    for (std::size_t i = up.size() - 2; i > 0; --i) cycle.push_back(up[i]);
    int i = 0;
    for (double b = 0; b < length - 1e-9; b += step, ++i)
      p.note(beat + b, step * 0.9, cycle[std::size_t(i) % cycle.size()], velocity - (i % 2) * 10);
  });
}

enum class Bass { Eighths, Octaves, Pulse, Long };

void bass(Part& p, int bar, const std::vector<std::string>& bars, Bass style, int velocity) {
  eachChord(bar, bars, [&](double beat, double length, const Chord& c) {
    const int root = 36 + (c.root + 12 - 4) % 12 + 4;  // E2..D#3: the bass's home octave
    const int fifth = root + 7;
    switch (style) {
      case Bass::Eighths:
        for (double b = 0; b < length; b += 0.5)
          p.note(beat + b, 0.42, b == length - 0.5 && length == 4 ? fifth : root, velocity - (b == int(b) ? 0 : 12));
        break;
      case Bass::Octaves:
        for (double b = 0; b < length; b += 0.5)
          p.note(beat + b, 0.4, int(b * 2) % 2 ? root + 12 : root, velocity - (int(b * 2) % 2) * 10);
        break;
      case Bass::Pulse:
        p.note(beat, 1.4, root, velocity);
        if (length > 2)
          p.note(beat + 1.5, 0.45, root, velocity - 14), p.note(beat + 2, 1.4, fifth, velocity - 6),
              p.note(beat + 3.5, 0.45, root + 12, velocity - 14);
        else p.note(beat + 1.5, 0.45, fifth, velocity - 14);
        break;
      case Bass::Long: p.note(beat, length * 0.96, root, velocity); break;
    }
  });
}

// One bar of drums per pattern line: "kick snare hat" in sixteenths.
struct Groove {
  const char* kick;
  const char* snare;
  const char* hat;
  int hatKey = kClosedHat;
};

void groove(Part& d, int bar, int bars, const Groove& g, int velocity) {
  for (int i = 0; i < bars; ++i) {
    const double beat = 4.0 * (bar + i);
    compose::drums(d, beat, g.kick, kKick, velocity);
    compose::drums(d, beat, g.snare, kSnare, velocity - 4);
    compose::drums(d, beat, g.hat, g.hatKey, velocity - 26);
  }
}

// A tom fill over the last beat of `bar`, and a snare push before it.
void fill(Part& d, int bar, int velocity) {
  const double beat = 4.0 * bar;
  compose::drums(d, beat, "........x.x.x.xx", kSnare, velocity - 10);
  compose::drums(d, beat, "x...x...........", kKick, velocity);
  d.note(beat + 3.0, 0.2, kHighTom, velocity);
  d.note(beat + 3.25, 0.2, kHighTom, velocity - 6);
  d.note(beat + 3.5, 0.2, kMidTom, velocity);
  d.note(beat + 3.75, 0.2, kLowTom, velocity + 4);
}

void crash(Part& d, int bar, int velocity) {
  d.note(4.0 * bar, 1.0, kCrash, velocity);
  d.note(4.0 * bar, 0.2, kKick, velocity);
}

// Pitch-class sets (bit n: pitch class n, C = 0) of the two keys.
constexpr unsigned kDMajor = 1u << 2 | 1u << 4 | 1u << 6 | 1u << 7 | 1u << 9 | 1u << 11 | 1u << 1;
constexpr unsigned kAMinor = 1u << 9 | 1u << 11 | 1u << 0 | 1u << 2 | 1u << 4 | 1u << 5 | 1u << 7 | 1u << 8;

// A third (or so) below each melody note, on a tone of the chord sounding
// under it where one is near, else in the key: a second voice for repeats.
void thirdsBelow(Part& to, const Part& from, double fromBeat, double toBeat, int bar,
                 const std::vector<std::string>& bars, unsigned scale, int velocity) {
  std::vector<std::pair<double, Chord>> chords;
  eachChord(bar, bars, [&](double beat, double, const Chord& c) { chords.push_back({beat, c}); });
  for (const compose::Note& n : from.notes) {
    if (n.beat < fromBeat - 1e-9 || n.beat >= toBeat - 1e-9) continue;
    Chord under = chords.front().second;
    for (const auto& [beat, c] : chords)
      if (beat <= n.beat + 1e-9) under = c;
    auto inChord = [&](int p) {
      for (int t : under.tones)
        if ((under.root + t) % 12 == p % 12) return true;
      return false;
    };
    auto inScale = [&](int p) { return (scale >> (p % 12)) & 1; };
    int below = inScale(n.pitch - 3) ? n.pitch - 3 : n.pitch - 4;
    for (int step : {5, 4, 3})
      if (inChord(n.pitch - step)) below = n.pitch - step;
    to.note(n.beat, n.length, below, velocity);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Title tune: D major, 132 beats per minute. A two-bar fanfare, a bright
// A phrase on square lead and glockenspiel, a B phrase that climbs on brass,
// A again with a new ending, and a held last chord.
Song titleTune() {
  Song s;
  s.title = "Nuporo - Title";
  s.bpm = 132;
  Part lead{.name = "Lead", .channel = 0, .program = kSquareLead, .volume = 88, .pan = 58, .reverb = 50};
  Part glock{.name = "Glockenspiel", .channel = 1, .program = kGlockenspiel, .volume = 62, .pan = 80, .reverb = 70};
  Part brass{.name = "Brass", .channel = 2, .program = kBrass, .volume = 84, .pan = 48, .reverb = 60};
  Part strings{.name = "Strings", .channel = 3, .program = kStrings, .volume = 70, .pan = 64, .reverb = 80};
  Part harp{.name = "Harp", .channel = 4, .program = kHarp, .volume = 72, .pan = 90, .reverb = 60};
  Part bassPart{.name = "Bass", .channel = 5, .program = kFingerBass, .volume = 96, .pan = 64, .reverb = 20};
  Part drum{.name = "Drums", .channel = compose::kDrumChannel, .volume = 90, .pan = 64, .reverb = 40};

  // Fanfare: bars 0-1.
  const std::vector<std::string> fanfare = {"D", "A"};
  phrase(brass, 0, "D5:0.5 D5:0.25 D5:0.25 F#5:1 A5:2", 100, 1);
  phrase(brass, 4, "A5:0.5 G5:0.25 F#5:0.25 E5:1 C#5:1 E5:1", 96, 1);
  pads(strings, 0, fanfare, 62, 70);
  bass(bassPart, 0, fanfare, Bass::Long, 96);
  crash(drum, 0, 100);
  compose::drums(drum, 0, "x...x...x...x...", kTambourine, 64);
  fill(drum, 1, 92);

  // A: bars 2-9.
  const std::vector<std::string> aChords = {"D", "Bm", "G", "A", "D", "Bm", "Em A", "D"};
  const std::string aFront =
      "F#5:1 A5:1 D6:1.5 C#6:0.5 B5:1 F#5:1 D5:2 G5:0.5 A5:0.5 B5:1 D6:1 B5:1 A5:1.5 G5:0.5 E5:2 ";
  phrase(lead, 8, aFront + "F#5:1 A5:1 D6:1 F#6:1 E6:1.5 D6:0.5 B5:2 G5:1 B5:1 A5:1 C#6:1 D6:3 r:1", 96, 8);
  phrase(glock, 8, aFront + "F#5:1 A5:1 D6:1 F#6:1 E6:1.5 D6:0.5 B5:2 G5:1 B5:1 A5:1 C#6:1 D6:3 r:1", 80, 8, 0.6, 12);
  pads(strings, 2, aChords, 57, 58);
  arpeggio(harp, 2, aChords, 62, 0.5, 70);
  bass(bassPart, 2, aChords, Bass::Pulse, 96);
  crash(drum, 2, 96);
  groove(drum, 2, 7, {"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x."}, 86);
  fill(drum, 9, 90);

  // B: bars 10-17.
  const std::vector<std::string> bChords = {"G", "A", "F#m", "Bm", "G", "A", "Bm", "A"};
  phrase(brass, 40,
         "B5:1.5 A5:0.5 G5:1 D5:1 E5:1 F#5:0.5 G5:0.5 A5:2 C#6:1.5 B5:0.5 A5:1 F#5:1 D6:1 C#6:1 B5:2 "
         "G5:1 B5:1 D6:1 G6:1 F#6:1 E6:1 C#6:1 A5:1 B5:1 D6:1 F#6:1.5 E6:0.5 E6:2 C#6:1 A5:1",
         98, 8);
  thirdsBelow(lead, brass, 40, 72, 10, bChords, kDMajor, 60);
  pads(strings, 10, bChords, 57, 66);
  arpeggio(harp, 10, bChords, 62, 0.25, 60);
  bass(bassPart, 10, bChords, Bass::Octaves, 92);
  crash(drum, 10, 98);
  groove(drum, 10, 7, {"x.......x.x.....", "....x.......x...", "x.xxx.xxx.xxx.xx"}, 88);
  compose::drums(drum, 4.0 * 17, "xxxxxxxxxxxxxxxx", kSnare, 62);
  compose::drums(drum, 4.0 * 17, "x.......x.......", kKick, 92);

  // A again, a new ending: bars 18-25.
  const std::vector<std::string> a2Chords = {"D", "Bm", "G", "A", "G", "A", "Em A", "D"};
  const std::string a2 = aFront + "G5:1 B5:1 D6:1 G6:1 F#6:1.5 E6:0.5 C#6:1 A5:1 B5:1 G5:1 A5:1 C#6:1 D6:4";
  phrase(lead, 72, a2, 100, 8);
  phrase(glock, 72, a2, 84, 8, 0.6, 12);
  thirdsBelow(brass, lead, 72, 104, 18, a2Chords, kDMajor, 70);
  pads(strings, 18, a2Chords, 57, 62);
  arpeggio(harp, 18, a2Chords, 62, 0.5, 72);
  bass(bassPart, 18, a2Chords, Bass::Pulse, 98);
  crash(drum, 18, 100);
  groove(drum, 18, 7, {"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x."}, 88);
  fill(drum, 25, 94);

  // Last chord: bars 26-27.
  for (int p : compose::voicing(compose::chord("D"), 62)) strings.note(104, 7, p, 80), brass.note(104, 3, p, 90);
  lead.note(104, 3, compose::pitch("D6"), 100);
  glock.note(104, 2, compose::pitch("D7"), 84);
  harp.note(104, 4, compose::pitch("D4"), 80);
  bassPart.note(104, 6, compose::pitch("D2"), 100);
  crash(drum, 26, 104);
  s.endBeat = 112;
  s.parts = {lead, glock, brass, strings, harp, bassPart, drum};
  return s;
}

// ---------------------------------------------------------------------------
// Game tune: A minor, 150 beats per minute. Intro, A twice (the second with
// its own close), B twice, A with a second voice, a half-time C breakdown
// that builds back, A on two leads, B, and an outro; the instruments trade
// the melody so the repeats stay fresh.
Song gameTune() {
  Song s;
  s.title = "Nuporo - Game";
  s.bpm = 150;
  Part lead{.name = "Lead", .channel = 0, .program = kSquareLead, .volume = 86, .pan = 56, .reverb = 40};
  Part second{.name = "Second lead", .channel = 1, .program = kSynthBrass, .volume = 76, .pan = 76, .reverb = 50};
  Part comp{.name = "Guitar", .channel = 2, .program = kCleanGuitar, .volume = 70, .pan = 88, .reverb = 40};
  Part bassPart{.name = "Bass", .channel = 3, .program = kSynthBass, .volume = 94, .pan = 64, .reverb = 10};
  Part pad{.name = "Pad", .channel = 4, .program = kWarmPad, .volume = 64, .pan = 40, .reverb = 80, .chorus = 40};
  Part keys{.name = "Vibraphone", .channel = 5, .program = kVibraphone, .volume = 74, .pan = 30, .reverb = 70};
  Part drum{.name = "Drums", .channel = compose::kDrumChannel, .volume = 92, .pan = 64, .reverb = 30};

  const Groove drive{"x...x...x...x...", "....x.......x...", "..x...x...x...x.", kOpenHat};
  const Groove rock{"x.....x.x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x."};
  const Groove busy{"x..x..x.x.x..x..", "....x.......x..o", "xxxxxxxxxxxxxxxx"};
  const Groove half{"x.........x.....", "........x.......", "x...x...x...x...", kRide};

  const std::vector<std::string> aChords = {"Am", "F", "G", "Em", "Am", "F", "G", "E"};
  const std::vector<std::string> a2Chords = {"Am", "F", "G", "Em", "Am", "F", "E", "Am"};
  const std::vector<std::string> bChords = {"F", "G", "C", "Am", "F", "G", "Am", "E"};
  const std::vector<std::string> cChords = {"Dm", "Am", "Bb", "E", "Dm", "Am", "Bb", "E"};
  const std::string aFront =
      "A4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 A4:1 C5:0.5 A4:0.5 F5:1.5 E5:0.5 D5:1 "
      "D5:0.5 B4:0.5 G4:1 B4:0.5 D5:0.5 G5:1 E5:1.5 D5:0.5 B4:2 "
      "A4:0.5 C5:0.5 E5:1 A5:1 G5:0.5 E5:0.5 F5:1 E5:0.5 D5:0.5 C5:1 A4:1 ";
  const std::string aOpen = aFront + "B4:0.5 C5:0.5 D5:1 G5:1 F5:0.5 D5:0.5 E5:1.5 B4:0.5 G#4:1 r:1";
  const std::string aClose = aFront + "B4:0.5 D5:0.5 G#5:1 B5:1 G#5:1 A5:3 r:1";
  const std::string bTune =
      "A5:1.5 G5:0.5 F5:1 C5:1 D5:1.5 E5:0.5 G5:2 E5:1 G5:1 C6:1.5 B5:0.5 A5:2 E5:2 "
      "F5:1.5 G5:0.5 A5:1 F5:1 G5:1 F5:0.5 E5:0.5 D5:1 B4:1 C5:1 E5:1 A5:1 C6:1 B5:2 G#5:1 E5:1";
  const std::string bTune2 =
      "A5:1.5 G5:0.5 F5:1 C5:1 D5:1.5 E5:0.5 G5:2 E5:1 G5:1 C6:1.5 B5:0.5 A5:2 E5:2 "
      "C6:1 A5:0.5 G5:0.5 F5:1 A5:1 B5:1 D6:1 B5:0.5 A5:0.5 G5:1 E5:0.5 A5:0.5 C6:1 E6:1 C6:1 "
      "B5:1 G#5:1 E5:1 B4:1";
  const std::string cTune =
      "D5:2 F5:1 A5:1 E5:3 C5:1 D5:1.5 F5:0.5 Bb5:2 G#5:2 B5:1 E5:1 "
      "F5:1 E5:0.5 D5:0.5 A5:2 C6:1 B5:0.5 A5:0.5 E5:2 F5:1 D5:1 Bb4:1 D5:1 E5:2 G#5:1 B5:1";

  int bar = 0;
  auto beatOf = [](int b) { return 4.0 * b; };

  // Intro, 4 bars: the groove assembles itself, a rising arpeggio leads in.
  const std::vector<std::string> intro = {"Am", "Am", "F", "E"};
  bass(bassPart, bar, intro, Bass::Eighths, 90);
  pads(pad, bar, intro, 57, 60);
  compose::drums(drum, beatOf(0), "x.x.x.x.x.x.x.x.", kClosedHat, 60);
  compose::drums(drum, beatOf(1), "x.x.x.x.x.x.x.x.", kClosedHat, 66);
  compose::drums(drum, beatOf(1), "x...x...x...x...", kKick, 88);
  groove(drum, 2, 1, rock, 88);
  fill(drum, 3, 92);
  arpeggio(keys, 2, {"F", "E"}, 64, 0.25, 70);
  bar += 4;

  // A, 8 bars.
  phrase(lead, beatOf(bar), aOpen, 98, 8);
  bass(bassPart, bar, aChords, Bass::Eighths, 96);
  offbeats(comp, bar, aChords, 60, 74);
  crash(drum, bar, 100);
  groove(drum, bar + 0, 7, drive, 90);
  fill(drum, bar + 7, 92);
  bar += 8;

  // A again, closing on the tonic, with the vibraphone rolling beneath.
  phrase(lead, beatOf(bar), aClose, 100, 8);
  bass(bassPart, bar, a2Chords, Bass::Eighths, 96);
  offbeats(comp, bar, a2Chords, 60, 74);
  arpeggio(keys, bar, a2Chords, 64, 0.5, 58);
  crash(drum, bar, 100);
  groove(drum, bar, 7, drive, 92);
  fill(drum, bar + 7, 94);
  bar += 8;

  // B, 8 bars: the brass takes the tune, the pad opens up.
  phrase(second, beatOf(bar), bTune, 100, 8);
  pads(pad, bar, bChords, 57, 62);
  bass(bassPart, bar, bChords, Bass::Octaves, 94);
  offbeats(comp, bar, bChords, 60, 66);
  crash(drum, bar, 100);
  groove(drum, bar, 7, busy, 88);
  fill(drum, bar + 7, 94);
  bar += 8;

  // B again on the square lead, new second half, brass a third below.
  phrase(lead, beatOf(bar), bTune2, 98, 8);
  thirdsBelow(second, lead, beatOf(bar), beatOf(bar + 8), bar, bChords, kAMinor, 72);
  pads(pad, bar, bChords, 57, 62);
  bass(bassPart, bar, bChords, Bass::Octaves, 94);
  arpeggio(keys, bar, bChords, 64, 0.25, 56);
  crash(drum, bar, 102);
  groove(drum, bar, 7, busy, 90);
  fill(drum, bar + 7, 96);
  bar += 8;

  // A with a second voice.
  phrase(lead, beatOf(bar), aOpen, 100, 8);
  thirdsBelow(second, lead, beatOf(bar), beatOf(bar + 8), bar, aChords, kAMinor, 70);
  bass(bassPart, bar, aChords, Bass::Eighths, 96);
  offbeats(comp, bar, aChords, 60, 76);
  crash(drum, bar, 102);
  groove(drum, bar, 7, rock, 92);
  fill(drum, bar + 7, 96);
  bar += 8;

  // A solo on a sawtooth lead over the A chords, the guitar pushing.
  const std::string solo =
      "A5:0.5 C6:0.5 A5:0.5 G5:0.5 E5:1 G5:0.5 A5:0.5 C6:0.75 A5:0.75 F5:0.5 A5:1 C6:1 "
      "D6:0.5 B5:0.5 G5:0.5 B5:0.5 D6:1 G6:1 E6:2 D6:0.5 B5:0.5 G5:1 "
      "A5:0.25 B5:0.25 C6:0.25 D6:0.25 E6:1 D6:0.5 C6:0.5 A5:1 F5:0.5 A5:0.5 C6:0.5 F6:0.5 E6:1 C6:1 "
      "D6:0.5 E6:0.5 D6:0.5 B5:0.5 G5:1 B5:1 G#5:1 B5:1 E6:1 r:1";
  lead.programChanges.push_back({beatOf(bar), kSawLead});
  phrase(lead, beatOf(bar), solo, 96, 8, 0.85, -12);
  lead.programChanges.push_back({beatOf(bar + 8), kSquareLead});
  offbeats(comp, bar, aChords, 60, 80);
  pads(pad, bar, aChords, 57, 56);
  bass(bassPart, bar, aChords, Bass::Octaves, 96);
  crash(drum, bar, 102);
  groove(drum, bar, 7, busy, 92);
  fill(drum, bar + 7, 98);
  bar += 8;

  // C, a half-time breakdown on the vibraphone over held chords.
  phrase(keys, beatOf(bar), cTune, 96, 8, 0.95);
  pads(pad, bar, cChords, 55, 70);
  bass(bassPart, bar, cChords, Bass::Long, 92);
  crash(drum, bar, 90);
  groove(drum, bar, 8, half, 80);
  bar += 8;

  // C again, building back: the lead joins an octave down, the groove fills in.
  phrase(keys, beatOf(bar), cTune, 100, 8, 0.95);
  phrase(lead, beatOf(bar + 4), "F5:1 E5:0.5 D5:0.5 A5:2 C6:1 B5:0.5 A5:0.5 E5:2 F5:1 D5:1 Bb4:1 D5:1 E5:2 G#5:1 B5:1",
         76, 4, 0.9, -12);
  pads(pad, bar, cChords, 55, 70);
  bass(bassPart, bar, cChords, Bass::Pulse, 94);
  groove(drum, bar, 4, half, 84);
  groove(drum, bar + 4, 3, rock, 88);
  compose::drums(drum, beatOf(bar + 7), "x.x.x.x.xxxxXXXX", kSnare, 70);
  compose::drums(drum, beatOf(bar + 7), "x...x...x...x...", kKick, 92);
  bar += 8;

  // A on two leads an octave apart, everything in.
  phrase(lead, beatOf(bar), aClose, 102, 8);
  phrase(second, beatOf(bar), aClose, 84, 8, 0.92, -12);
  bass(bassPart, bar, a2Chords, Bass::Eighths, 98);
  offbeats(comp, bar, a2Chords, 60, 78);
  arpeggio(keys, bar, a2Chords, 64, 0.5, 60);
  crash(drum, bar, 104);
  groove(drum, bar, 7, drive, 94);
  fill(drum, bar + 7, 98);
  bar += 8;

  // B once more, brass and lead together.
  phrase(second, beatOf(bar), bTune2, 100, 8);
  phrase(lead, beatOf(bar), bTune2, 72, 8);
  pads(pad, bar, bChords, 57, 64);
  bass(bassPart, bar, bChords, Bass::Octaves, 96);
  offbeats(comp, bar, bChords, 60, 70);
  crash(drum, bar, 104);
  groove(drum, bar, 7, busy, 92);
  fill(drum, bar + 7, 98);
  bar += 8;

  // Outro: the A phrase's opening twice over a winding-down progression,
  // then the last chord.
  const std::vector<std::string> outro = {"Am", "F", "E", "E"};
  phrase(lead, beatOf(bar),
         "A4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 A4:1 C5:0.5 A4:0.5 F5:1.5 E5:0.5 D5:1 "
         "E5:1 B4:1 G#4:1 B4:1 E5:2 D5:1 B4:1",
         96, 4);
  bass(bassPart, bar, outro, Bass::Eighths, 94);
  offbeats(comp, bar, outro, 60, 72);
  pads(pad, bar, outro, 57, 62);
  crash(drum, bar, 100);
  groove(drum, bar, 3, rock, 90);
  compose::drums(drum, beatOf(bar + 3), "x.x.x.x.xxxxXXXX", kSnare, 72);
  compose::drums(drum, beatOf(bar + 3), "x...x...x.x.x.x.", kKick, 94);
  bar += 4;
  const double last = beatOf(bar);
  for (int p : compose::voicing(compose::chord("Am"), 57)) pad.note(last, 6, p, 80), comp.note(last, 3, p, 84);
  lead.note(last, 3, compose::pitch("A5"), 100);
  second.note(last, 3, compose::pitch("A4"), 90);
  keys.note(last, 4, compose::pitch("A5"), 80);
  keys.note(last, 4, compose::pitch("E6"), 74);
  bassPart.note(last, 3, compose::pitch("A2"), 100);
  crash(drum, bar, 108);
  drum.note(last, 1, kClap, 90);
  s.endBeat = last + 8;
  s.parts = {lead, second, comp, bassPart, pad, keys, drum};
  return s;
}

}  // namespace songs
