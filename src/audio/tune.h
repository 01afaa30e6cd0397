// Opening a MIDI file for the music player: its pre-rendered FLAC file when
// one belongs to it and to the soundfont in use (audio/prerendered), played
// at full mixer volume so that its samples reach the output unchanged; else
// the MIDI file itself through FluidSynth at the music's volume.
#pragma once

#include <string>

#include "audio/device.h"

struct _Mix_Music;
struct SDL_RWops;

namespace audio {

struct Tune {
  _Mix_Music* music = nullptr;
  int volume = 0;            // for Mix_VolumeMusic before it plays
  bool prerendered = false;
  // What kept a pre-rendered file that is there from being opened (a FIFO
  // in its place, say): "Bg.flac: not a regular file". The MIDI file plays.
  std::string passedOver;
};

// Takes `midi` (the opened MIDI file, whose descriptor is `midiFd`) and
// closes it. Null music on failure, with SDL's error set.
Tune openTune(const std::string& file, SDL_RWops* midi, int midiFd, const Device& device);

}  // namespace audio
