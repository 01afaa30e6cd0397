// Our four sound effects, each made by synthesis from a few tones and noise
// bursts. make_sounds writes them as the game's WAV files.
#pragma once

#include <string>
#include <vector>

#include "audio/wave.h"

namespace sounds {

struct Effect {
  std::string file;  // "nu.wav"
  audio::wave::Pcm pcm;
};

std::vector<Effect> allEffects();

}  // namespace sounds
