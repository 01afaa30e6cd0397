// BAKU, the explosion, in three growing frames: a small fireball, a wide
// cloud of fireballs, a mass filling the square. Each is a pile of round
// puffs, red at the rim and orange inside, each with a yellow cross of heat
// at its core. The puffs are laid in layers (every rim, then every body, then
// every core) so that they merge into one burning mass.
#include <cmath>

#include "art.h"

namespace pictures {

namespace {

constexpr Rgb kRed = rgb(255, 0, 0);
constexpr Rgb kOrange = rgb(255, 127, 0);
constexpr Rgb kYellow = rgb(255, 255, 0);

struct Puff {
  double cx, cy, r;
};

constexpr Puff kFrame0[] = {
    {18.5, 19.5, 5.6},
    {16.0, 15.5, 3.2},
    {21.0, 15.0, 3.0},
};
constexpr Puff kFrame1[] = {
    {5.5, 22.0, 5.6},  {31.5, 20.0, 6.2}, {12.0, 14.0, 5.5}, {26.0, 13.0, 5.0}, {11.0, 29.0, 5.5},
    {27.0, 29.5, 6.0}, {19.0, 20.5, 8.5}, {18.5, 30.0, 5.0}, {19.0, 12.0, 4.0},
};
constexpr Puff kFrame2[] = {
    {6.5, 6.5, 7.0},   {33.0, 6.5, 7.0},  {6.5, 33.0, 7.0},  {33.0, 33.0, 7.0}, {19.5, 5.0, 6.5},
    {5.0, 19.5, 6.5},  {34.5, 19.5, 6.5}, {19.5, 34.5, 6.5}, {12.5, 12.5, 7.0}, {27.0, 12.5, 7.0},
    {12.5, 27.0, 7.0}, {27.0, 27.0, 7.0}, {19.5, 19.5, 9.5},
};

template <class Paint>
void eachPixel(const Puff& p, double r, Paint paint) {
  for (int y = int(p.cy - r) - 1; y <= int(p.cy + r) + 1; ++y)
    for (int x = int(p.cx - r) - 1; x <= int(p.cx + r) + 1; ++x)
      if (std::hypot(x - p.cx, y - p.cy) <= r) paint(x, y);
}

Art frame(std::span<const Puff> puffs) {
  Art a(40, 40);
  for (const Puff& p : puffs) eachPixel(p, p.r, [&](int x, int y) { a.set(x, y, kRed); });
  for (const Puff& p : puffs) eachPixel(p, p.r - 1.6, [&](int x, int y) { a.set(x, y, kOrange); });
  for (const Puff& p : puffs) {
    const int core = std::max(1, int(p.r * 0.45));
    const int cx = int(p.cx), cy = int(p.cy);  // a cross needs a whole-pixel centre
    eachPixel(p, p.r - 1.6, [&](int x, int y) {
      const int dx = std::abs(x - cx), dy = std::abs(y - cy);
      if ((dx == 0 && dy <= core) || (dy == 0 && dx <= core) || dx + dy <= 1) a.set(x, y, kYellow);
    });
  }
  return a;
}

}  // namespace

std::vector<Art> baku() { return {frame(kFrame0), frame(kFrame1), frame(kFrame2)}; }

}  // namespace pictures
