#include "audio/tune.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "audio/prerendered.h"

namespace audio {

Tune openTune(const std::string& file, SDL_RWops* midi, const Device& device) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  const prerendered::Wanted wanted{file, device.soundFonts().usable, format == AUDIO_S16SYS ? rate : 0, channels};
  if (const auto flac = prerendered::lookUp(wanted)) {
    if (Mix_Music* music = Mix_LoadMUSType_RW(SDL_RWFromFile(flac->c_str(), "rb"), MUS_FLAC, 1)) {
      SDL_RWclose(midi);
      return {music, MIX_MAX_VOLUME, true};
    }
  }
  return {Mix_LoadMUSType_RW(midi, MUS_MID, 1), kMusicVolume, false};
}

}  // namespace audio
