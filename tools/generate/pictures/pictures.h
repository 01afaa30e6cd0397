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

// The same pictures as plain pixels, row by row, under the same names: the
// colours the files hold, for tools that draw the game without decoding them.
struct Picture {
  std::string name;
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
};
std::vector<Picture> gamePictures();
// nuporo.png and nuporo.ico.
std::vector<File> iconFiles();
// The icon for the desktop's hicolor theme at each of its sizes (16 to 256),
// scaled from the 32 x 32 art nearest-neighbour so its pixels stay sharp:
// "<size>x<size>/apps/<name>.png".
std::vector<File> themeIconFiles(const std::string& name);

}  // namespace pictures
