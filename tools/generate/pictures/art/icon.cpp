// The program's icon: the hero on its craft over a rounded tile in the play
// field's sea-green to blue, with see-through corners. The hero is the game's
// own frame 0 with three repeated rows and columns left out to fit 32 x 32.
#include <algorithm>

#include "art.h"

namespace pictures {

namespace {

constexpr int kDropColumns[] = {5, 7, 29};  // along the arms, where columns repeat
constexpr int kDropRows[] = {9, 21, 24};    // hair and shirt

bool dropped(std::span<const int> list, int v) { return std::ranges::find(list, v) != list.end(); }

}  // namespace

Art icon() {
  Art a(32, 32);
  const Rgb from = rgb(62, 220, 160), to = rgb(2, 4, 253), rim = rgb(0, 0, 128);
  // The tile: corners cut round, a navy rim, the ramp running corner to corner.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int cx = std::clamp(x, 4, 27), cy = std::clamp(y, 4, 27);
      const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d2 > 16 + 2) continue;
      const bool edge = d2 > 9 + 1 || x == 0 || y == 0 || x == 31 || y == 31;
      a.set(x, y, edge ? rim : rampColour(from, to, x + y, 63));
    }
  const Art hero = nupo()[0];
  int ty = 0;
  for (int y = 0; y < 35; ++y) {
    if (dropped(kDropRows, y)) continue;
    int tx = 0;
    for (int x = 0; x < 35; ++x) {
      if (dropped(kDropColumns, x)) continue;
      if (hero.opaque(x, y)) a.set(tx, ty, hero.at(x, y));
      ++tx;
    }
    ++ty;
  }
  return a;
}

}  // namespace pictures
