// KUMO, the cloud: a long flat-bottomed cloud with two bumps, the left one
// higher. Its shape is a union of round parts; its colour runs from cream at
// the top through light grey to grey at the bottom in bands joined by a
// checkered dither.
#include <cmath>

#include "art.h"

namespace pictures {

namespace {

constexpr Rgb kCream = rgb(255, 251, 240);
constexpr Rgb kLight = rgb(192, 190, 184);
constexpr Rgb kGrey = rgb(128, 128, 128);

struct Disc {
  double cx, cy, r;
  // Half a pixel of slack rounds the top of a disc instead of leaving a pip.
  bool covers(int x, int y) const { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + r * 0.9; }
};

// Left bump, right bump, a low swell between them and one at each end.
constexpr Disc kBumps[] = {{31, 23, 13}, {54, 27, 10}, {43, 28, 7}, {18, 28, 6}, {66, 30, 6}};

// The flat base: columns 9 to 74, rows 29 to 41, round at the upper corners
// and only a little at the lower ones.
bool inBase(int x, int y) {
  constexpr int left = 9, right = 74, top = 29, bottom = 41, up = 7, down = 3;
  if (x < left || x > right || y < top || y > bottom) return false;
  auto corner = [&](int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + r; };
  if (y < top + up && x < left + up) return corner(left + up, top + up, up);
  if (y < top + up && x > right - up) return corner(right - up, top + up, up);
  if (y > bottom - down && x < left + down) return corner(left + down, bottom - down, down);
  if (y > bottom - down && x > right - down) return corner(right - down, bottom - down, down);
  return true;
}

bool inCloud(int x, int y) {
  if (inBase(x, y)) return true;
  for (const Disc& d : kBumps)
    if (d.covers(x, y)) return true;
  return false;
}

// Bands by row, with two-row checkered seams between them.
Rgb band(int x, int y) {
  const bool odd = (x + y) & 1;
  if (y < 25) return kCream;
  if (y < 28) return odd ? kLight : kCream;
  if (y < 35) return kLight;
  if (y < 38) return odd ? kGrey : kLight;
  return kGrey;
}

}  // namespace

Art kumo() {
  Art a(80, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 80; ++x)
      if (inCloud(x, y)) a.set(x, y, band(x, y));
  return a;
}

}  // namespace pictures
