/*
 * Stores a picture's pixels and paints character maps into them. Colour and coverage sit in two
 * arrays of equal size, row by row, which set and clear change together, so a pixel outside the
 * figure is white but not opaque. drawMap first checks that the map fits, then passes each
 * character to set, to clear or over, and reports faults as ArtError.
 */
#include "canvas.h"

namespace pictures {

Art::Art(int width, int height)
    : width_(width),
      height_(height),
      colour_(std::size_t(width) * std::size_t(height), kWhite),
      opaque_(std::size_t(width) * std::size_t(height), 0) {}

void Art::set(int x, int y, Rgb c) {
  if (!inside(x, y)) return;
  colour_[index(x, y)] = c;
  opaque_[index(x, y)] = 1;
}

void Art::clear(int x, int y) {
  if (!inside(x, y)) return;
  colour_[index(x, y)] = kWhite;
  opaque_[index(x, y)] = 0;
}

Art Art::mirrored() const {
  Art m(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (opaque(x, y)) m.set(width_ - 1 - x, y, at(x, y));
  return m;
}

Rgb ink(Legend legend, char key) {
  for (const Ink& i : legend)
    if (i.key == key) return i.colour;
  throw ArtError(std::string("no colour for key '") + key + "'");
}

void drawMap(Art& art, int x0, int y0, PixelMap rows, Legend legend, std::string_view what) {
  const std::string name(what);
  if (rows.empty()) throw ArtError(name + ": empty pixel map");
  const std::size_t w = rows[0].size();
  if (x0 < 0 || y0 < 0 || x0 + int(w) > art.width() || y0 + int(rows.size()) > art.height())
    throw ArtError(name + ": a map of " + std::to_string(w) + " x " + std::to_string(rows.size()) + " at (" +
                   std::to_string(x0) + ", " + std::to_string(y0) + ") does not fit a picture of " +
                   std::to_string(art.width()) + " x " + std::to_string(art.height()));
  // Row lengths and keys are checked while painting, so a fault found here leaves the earlier
  // pixels already painted in `art`.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string_view row = rows[r];
    if (row.size() != w)
      throw ArtError(name + ": map row " + std::to_string(r) + " has " + std::to_string(row.size()) +
                     " characters, the first row " + std::to_string(w));
    for (std::size_t c = 0; c < w; ++c) {
      const char key = row[c];
      const int x = x0 + int(c), y = y0 + int(r);
      if (key == '.' || key == ' ') continue;
      if (key == '-') {
        art.clear(x, y);
        continue;
      }
      bool found = false;
      for (const Ink& i : legend)
        if (i.key == key) {
          art.set(x, y, i.colour);
          found = true;
          break;
        }
      if (!found)
        throw ArtError(name + ": map row " + std::to_string(r) + " column " + std::to_string(c) + " has the key '" +
                       std::string(1, key) + "', which the legend lacks");
    }
  }
}

int bayer4(int x, int y) {
  static constexpr int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The masks repeat the matrix every four pixels: (5, 2) reads row 2, column 1 and gives 11. Each
  // value from 0 to 15 occurs once per tile.
  return kMatrix[y & 3][x & 3];
}

}  // namespace pictures
