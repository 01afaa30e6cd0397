/*
 * Loads music through SDL_mixer from one of two sources: a pre-rendered FLAC looked up for the
 * mixer's actual output, or the MIDI file itself.
 */
#include "audio/tune.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "audio/prerendered.h"
#include "audio/sdl_file.h"

namespace audio {

Tune openPrerendered(const std::string& file, int midiFd) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  // A mixer that is closed or not at native 16-bit asks with rate 0.
  const prerendered::Wanted wanted{file, format == AUDIO_S16SYS ? rate : 0, channels, midiFd};
  prerendered::Found found = prerendered::lookUp(wanted);
  if (found.file.ok())
    if (Mix_Music* music = Mix_LoadMUSType_RW(handToSdl(std::move(found.file)), MUS_FLAC, 1))
      return {music, MIX_MAX_VOLUME, true, {}};
  Tune none;
  if (!found.problem.empty()) none.passedOver = found.path + ": " + found.problem;
  return none;
}

Tune openMidi(SDL_RWops* midi) { return {Mix_LoadMUSType_RW(midi, MUS_MID, 1), kMusicVolume, false, {}}; }

}  // namespace audio
