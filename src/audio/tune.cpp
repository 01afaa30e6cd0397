#include "audio/tune.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "audio/prerendered.h"
#include "audio/sdl_file.h"

namespace audio {

Tune openTune(const std::string& file, SDL_RWops* midi, int midiFd, const Device& device) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  const prerendered::Wanted wanted{file, device.soundFonts().usable, format == AUDIO_S16SYS ? rate : 0, channels,
                                   midiFd};
  prerendered::Found found = prerendered::lookUp(wanted);
  if (found.file.ok()) {
    if (Mix_Music* music = Mix_LoadMUSType_RW(handToSdl(std::move(found.file)), MUS_FLAC, 1)) {
      SDL_RWclose(midi);
      return {music, MIX_MAX_VOLUME, true, {}};
    }
  }
  Tune tune{Mix_LoadMUSType_RW(midi, MUS_MID, 1), kMusicVolume, false, {}};
  if (!found.problem.empty()) tune.passedOver = found.path + ": " + found.problem;
  return tune;
}

}  // namespace audio
