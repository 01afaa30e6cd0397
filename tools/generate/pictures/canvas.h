// Drawing our pictures: an Art is a picture being made, with its colours and
// the silhouette (the pixels the figure covers). Sprites come from character
// pixel maps with a legend of colours; regular shapes come from the few
// drawing helpers here.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "png.h"

namespace pictures {

constexpr Rgb rgb(int r, int g, int b) { return Rgb{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)}; }
constexpr Rgb kBlack = rgb(0, 0, 0);
constexpr Rgb kWhite = rgb(255, 255, 255);

// Art that cannot be drawn as written: names the picture and the fault.
struct ArtError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Art {
 public:
  Art(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Paints a pixel of the figure; points outside the picture are ignored so
  // that shapes may run over the edge.
  void set(int x, int y, Rgb c);
  // Takes a pixel out of the figure again.
  void clear(int x, int y);
  bool opaque(int x, int y) const { return opaque_[index(x, y)]; }
  Rgb at(int x, int y) const { return colour_[index(x, y)]; }

  // Left to right, pixel for pixel.
  Art mirrored() const;

 private:
  std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
  int width_, height_;
  std::vector<Rgb> colour_;
  std::vector<char> opaque_;
};

// One key of a pixel map. '.' and ' ' are never keys: they leave the pixel as
// it is; '-' takes the pixel out of the figure.
struct Ink {
  char key;
  Rgb colour;
};
using Legend = std::span<const Ink>;
using PixelMap = std::span<const std::string_view>;

// Paints a character map with its top-left corner at (x0, y0). Every row must
// have the same length, every key must be in the legend and the map must fit
// the picture; otherwise ArtError naming `what`.
void drawMap(Art& art, int x0, int y0, PixelMap rows, Legend legend, std::string_view what);

// The colour of a key, for code that paints with a sprite's own legend.
Rgb ink(Legend legend, char key);

// Ordered 4 x 4 dither threshold, 0 to 15.
int bayer4(int x, int y);

}  // namespace pictures
