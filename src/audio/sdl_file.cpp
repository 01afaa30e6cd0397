/*
 * Passes an opened file's descriptor through a stdio stream to SDL, with one owner at each step.
 */
#include "audio/sdl_file.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace audio {

SDL_RWops* handToSdl(DataFile file) {
  if (!file.ok()) {
    SDL_SetError("%s", file.reason().c_str());
    return nullptr;
  }
  const int fd = file.release();
  std::FILE* stream = ::fdopen(fd, "rb");
  if (!stream) {
    // The message is taken before closing, which could overwrite errno.
    SDL_SetError("%s", std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromFP(stream, SDL_TRUE);
  // Without a reader the stream is still ours to close.
  if (!rw) std::fclose(stream);
  return rw;
}

SDL_RWops* openForSdl(const std::string& path) { return handToSdl(DataFile(path)); }

}  // namespace audio
