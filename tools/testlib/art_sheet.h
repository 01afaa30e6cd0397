// The game's own pictures for tools that run the core without Qt: drawn by
// the picture generator, the very pixels of the files the program holds.
#pragma once

#include "gfx/sprite_sheet.h"

namespace tools {

gfx::PictureLoader artLoader();

}  // namespace tools
