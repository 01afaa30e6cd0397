// Our own instruments: a Standard MIDI File played through synthesis of our
// making (audio/synth's oscillators, envelopes and filters, one voice per
// General MIDI family and one per drum), no soundfont, into stereo 16-bit
// samples. What the game's rendered tunes hold, so every byte of them comes
// from our code and our MIDI files. Deterministic: the same file gives the
// same samples on every run.
#pragma once

#include <string>

#include "audio/wave.h"
#include "smf.h"

namespace instruments {

// The whole piece, to its last event and the releases of its last notes,
// at `rate` samples a second, its loudest sample at kPeakDb.
audio::wave::Pcm render(const smf::File& file, int rate);

// Throws std::runtime_error naming the file when it cannot be read.
audio::wave::Pcm renderFile(const std::string& midiPath, int rate);

inline constexpr double kPeakDb = -4.0;

}  // namespace instruments
