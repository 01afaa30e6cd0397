// Pre-rendered tunes: each MIDI file of ours rendered once, at build time,
// through our own instruments (tools/generate/music), into a FLAC file beside it
// ("Bg.mid" -> "Bg.flac"). The FLAC file's tags hold a digest of the MIDI
// file it was rendered from; the game plays it in place of live synthesis
// whenever that matches the MIDI file it was asked to open and the mixer
// runs at the rate and channel count it was rendered for, whatever
// soundfont is installed or not. Every file is read through
// audio/data_file, so none is waited on. Plain C++; no SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/data_file.h"

namespace audio::prerendered {

inline constexpr const char* kMidiTag = "NUPORO_MIDI_DIGEST";
inline constexpr int kRate = 44100;
inline constexpr int kChannels = 2;

// A digest of a whole file's bytes as 16 hex digits, or nothing when it
// cannot be read; of an open file from its first byte, its offset untouched.
std::optional<std::string> digestOfFile(const std::string& path);
std::optional<std::string> digestOf(int fd);

// "Bg.mid" -> "Bg.flac" (the same folder, the extension swapped).
std::string fileFor(const std::string& midiPath);

// The tags of a FLAC file ("KEY=value" comments), or nothing when it is not
// a FLAC file we can read; of an open one from its first byte.
std::optional<std::vector<std::string>> flacTags(const std::string& path);
std::optional<std::vector<std::string>> flacTags(int fd);

// What a pre-rendered file must match to be played.
struct Wanted {
  std::string midiPath;
  int rate = 0;
  int channels = 0;
  int midiFd = -1;  // the MIDI file as the player opened it, else read by its path
};

struct Found {
  std::string path;  // the pre-rendered file's, whether it will do or not
  DataFile file;     // open when it is the one to play
  // Set when the file is there but could not be opened as a file (a FIFO,
  // no permission): worth a word, where a missing or outdated file is not.
  std::string problem;
};

// The pre-rendered file to play for `wanted`; when it is not open,
// synthesise live.
Found lookUp(const Wanted& wanted);

}  // namespace audio::prerendered
