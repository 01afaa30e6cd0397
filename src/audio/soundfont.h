// The General MIDI soundfonts the music plays through live, when a tune has
// no rendering of its own (audio/prerendered): the ones a user names in
// SDL_SOUNDFONTS, else the build's (NUPORO_SOUNDFONT, by default Debian's
// default-GM.sf2, which whichever GM soundfont is installed provides). Which
// of them will do, and what to tell the player when none will. Plain C++;
// no SDL.
#pragma once

#include <string>
#include <vector>

namespace audio {

// Set by the build from the CMake cache variable NUPORO_SOUNDFONT.
inline constexpr const char* kSoundFont = NUPORO_SOUNDFONT;
inline constexpr const char* kSoundFontVariable = "SDL_SOUNDFONTS";

struct SoundFonts {
  std::vector<std::string> usable;  // in the order given
  std::string problem;              // when none will do: each path and what is wrong with it
};

// `listed` is SDL_SOUNDFONTS's value (paths separated by ':' or ';'), or null.
// Unset or empty, kSoundFont is looked for. A soundfont will do when it is a
// regular file we may read, a SoundFont 2 or DLS file whose chunks fit the
// file, and for SoundFont 2 holds the LIST chunks INFO, sdta and pdta. Never
// waits on a FIFO or a device.
SoundFonts findSoundFonts(const char* listed);

// The paths as SDL_mixer takes them.
std::string joinSoundFonts(const std::vector<std::string>& paths);

}  // namespace audio
