// The game's 51 pictures and the program icon as PNG files, ready to write.
// A sprite and its mask share one palette; index 0 is black, 255 white.
#pragma once

#include <string>
#include <vector>

#include "png.h"

namespace pictures {

struct File {
  std::string name;
  Bytes bytes;
};

// Named as the game's sheet looks them up ("KUMO.png", "NUPO_0.png").
std::vector<File> gamePictureFiles();
// nuporo.png and nuporo.ico.
std::vector<File> iconFiles();

}  // namespace pictures
