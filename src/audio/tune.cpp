#include "audio/tune.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "audio/prerendered.h"

namespace audio {

Tune openPrerendered(const std::string& file) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  const prerendered::Wanted wanted{file, format == AUDIO_S16SYS ? rate : 0, channels};
  if (const auto flac = prerendered::lookUp(wanted))
    if (Mix_Music* music = Mix_LoadMUSType_RW(SDL_RWFromFile(flac->c_str(), "rb"), MUS_FLAC, 1))
      return {music, MIX_MAX_VOLUME, true};
  return {};
}

Tune openMidi(SDL_RWops* midi) { return {Mix_LoadMUSType_RW(midi, MUS_MID, 1), kMusicVolume, false}; }

}  // namespace audio
