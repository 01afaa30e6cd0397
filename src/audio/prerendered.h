// Pre-rendered tunes: each MIDI file of ours rendered once, at build time,
// through our own instruments (tools/music), into a FLAC file beside it
// ("Bg.mid" -> "Bg.flac"). The FLAC file's tags hold a digest of the MIDI
// file it was rendered from; the game plays it in place of live synthesis
// whenever that matches the MIDI file it was asked to open and the mixer
// runs at the rate and channel count it was rendered for, whatever
// soundfont is installed or not. Plain C++; no SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace audio::prerendered {

inline constexpr const char* kMidiTag = "NUPORO_MIDI_DIGEST";
inline constexpr int kRate = 44100;
inline constexpr int kChannels = 2;

// A digest of a whole file's bytes as 16 hex digits, or nothing when it
// cannot be read.
std::optional<std::string> digestOfFile(const std::string& path);

// "Bg.mid" -> "Bg.flac" (the same folder, the extension swapped).
std::string fileFor(const std::string& midiPath);

// The tags of a FLAC file ("KEY=value" comments), or nothing when it is not
// a FLAC file we can read.
std::optional<std::vector<std::string>> flacTags(const std::string& path);

// What a pre-rendered file must match to be played.
struct Wanted {
  std::string midiPath;
  int rate = 0;
  int channels = 0;
};

// The pre-rendered file to play for `wanted`, or nothing: then synthesise live.
std::optional<std::string> lookUp(const Wanted& wanted);

}  // namespace audio::prerendered
