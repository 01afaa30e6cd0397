// Renders a MIDI file to stereo 16-bit samples through FluidSynth and a
// soundfont, offline and faster than real time, with the synthesizer set up
// as SDL_mixer sets it up in the game. For listening to our music here and
// for the tests that check it is audible.
#pragma once

#include <string>

#include "audio/device.h"
#include "audio/wave.h"

namespace render {

struct Options {
  std::string soundFont;
  int rate = 44100;
  double gain = 0.2;         // FluidSynth's synth.gain
  double tailSeconds = 1.0;  // rendered after the player is done, for the releases
};

// The synthesizer as SDL_mixer runs it in the game at the music's volume,
// until the player is done: what the game's pre-rendered tunes hold.
Options gameOptions(const std::string& soundFont);

// Throws std::runtime_error naming the file when it cannot be rendered.
audio::wave::Pcm renderMidi(const std::string& midiPath, const Options& options);

}  // namespace render
