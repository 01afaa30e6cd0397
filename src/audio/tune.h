// Opening a MIDI file for the music player: its pre-rendered FLAC file when
// one belongs to it (audio/prerendered), played at full mixer volume so that
// its samples reach the output unchanged, whatever soundfont there is; else
// the MIDI file itself through FluidSynth and the soundfont at the music's
// volume.
#pragma once

#include <string>

#include "audio/device.h"

struct _Mix_Music;
struct SDL_RWops;

namespace audio {

struct Tune {
  _Mix_Music* music = nullptr;
  int volume = 0;  // for Mix_VolumeMusic before it plays
  bool prerendered = false;
  // What kept a pre-rendered file that is there from being opened (a FIFO
  // in its place, say): "Bg.flac: not a regular file". The MIDI file plays.
  std::string passedOver;
};

// The pre-rendered tune of the MIDI file `file`, opened as `midiFd`, or null
// music when none belongs to it or the mixer runs otherwise than it was
// rendered for.
Tune openPrerendered(const std::string& file, int midiFd);

// Takes `midi` (the opened MIDI file) and closes it. Null music on failure,
// with SDL's error set.
Tune openMidi(SDL_RWops* midi);

}  // namespace audio
