// A small composer's kit over Standard MIDI Files: parts on General MIDI
// channels, melodies written as note strings, chords by name, bass, comping
// and drum patterns laid bar by bar. Positions are in beats (quarter notes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "smf.h"

namespace compose {

inline constexpr int kDrumChannel = 9;  // channel 10 as players count

struct Note {
  double beat = 0;
  double length = 1;
  int pitch = 60;
  int velocity = 96;
};

struct Part {
  std::string name;
  int channel = 0;
  int program = 0;  // General MIDI, 0-based; ignored on the drum channel
  int volume = 100;
  int pan = 64;
  int reverb = 40;
  int chorus = 0;
  std::vector<Note> notes{};
  std::vector<std::pair<double, int>> programChanges{};  // beat, program

  // Adds a melody written as "A4:0.5 C5:0.5 r:1 F#5:1.5" (pitch:beats, r
  // for a rest) from `beat` on; returns the beat after its last note.
  // Notes sound for `legato` of their written length.
  double melody(double beat, std::string_view text, int velocity, double legato = 0.92, int transpose = 0);
  void note(double beat, double length, int pitch, int velocity);
};

// MIDI note number of "C4" (60), "F#5", "Bb3".
int pitch(std::string_view name);

// A chord by name: root letter, optional # or b, then "" (major), "m",
// "7", "m7", "maj7", "sus4", "dim". Tones as pitch classes from the root.
struct Chord {
  int root = 0;            // pitch class, C = 0
  std::vector<int> tones;  // semitones above the root, root first
};
Chord chord(std::string_view name);

// The chord's tones placed in [low, low + 12), lowest first.
std::vector<int> voicing(const Chord& c, int low);

struct Song {
  std::string title;
  double bpm = 120;
  int beatsPerBar = 4;
  double endBeat = 0;  // where the End of Track events sit
  std::vector<Part> parts;
};

smf::File toSmf(const Song& song);

// Drum pattern of one bar in sixteenths: 'X' accent, 'x' normal, 'o' soft,
// '.' rest. Adds the hits for `key` (a GM drum key) from `beat` on.
void drums(Part& part, double beat, std::string_view pattern, int key, int velocity);

}  // namespace compose
