// A data file opened without waiting (audio/data_file) handed to SDL as it
// is, so that SDL reads what was checked and never opens the name again.
#pragma once

#include <string>

#include "audio/data_file.h"

struct SDL_RWops;

namespace audio {

// SDL's reader of the opened file, which closes it when SDL closes the
// reader; null, with SDL's error saying why, when `path` could not be opened
// as a regular file ("not a regular file", "No such file or directory").
SDL_RWops* openForSdl(const std::string& path);
SDL_RWops* handToSdl(DataFile file);

}  // namespace audio
