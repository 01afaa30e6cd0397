// SIMA, an island seen from above: an irregular coast of dark green, an
// inland of yellow-green growing brighter towards the middle, and an
// orange-tan peak at the centre. The coast is a hand-placed outline smoothed
// into a curve; the greens follow the distance from the shore, dithered.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "art.h"

namespace pictures {

namespace {

struct Point {
  double x, y;
};

// Clockwise from the northernmost point. The extremes touch the island's
// box: row 25, column 93, row 96 and column 10.
constexpr Point kCoast[] = {
    {46, 25}, {55, 27}, {60, 35}, {66, 31}, {72, 30}, {79, 34}, {84, 41}, {93, 47}, {91, 53}, {84, 58},
    {83, 64}, {89, 70}, {85, 78}, {77, 82}, {72, 89}, {62, 92}, {52, 96}, {46, 90}, {38, 93}, {30, 89},
    {22, 84}, {19, 77}, {10, 70}, {15, 62}, {21, 58}, {13, 50}, {17, 42}, {24, 37}, {29, 31}, {37, 28},
};
constexpr int kLeft = 10, kRight = 93, kTop = 25, kBottom = 96;

// Shore to inland: the darkest green is the coastline itself.
constexpr std::array<Rgb, 3> kShore = {rgb(63, 136, 63), rgb(63, 148, 63), rgb(63, 159, 63)};
constexpr std::array<Rgb, 5> kInland = {rgb(67, 163, 63), rgb(83, 179, 63), rgb(99, 195, 63), rgb(115, 211, 63),
                                        rgb(127, 223, 63)};
constexpr Rgb kPeakLit = rgb(255, 191, 95), kPeakMid = rgb(229, 165, 95), kPeakShade = rgb(203, 139, 95);

std::vector<Point> smoothCoast() {
  constexpr int n = std::size(kCoast), steps = 8;
  std::vector<Point> curve;
  for (int i = 0; i < n; ++i) {
    const Point& p0 = kCoast[(i + n - 1) % n];
    const Point& p1 = kCoast[i];
    const Point& p2 = kCoast[(i + 1) % n];
    const Point& p3 = kCoast[(i + 2) % n];
    for (int s = 0; s < steps; ++s) {
      const double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
      auto cr = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
      };
      curve.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  return curve;
}

bool insidePolygon(const std::vector<Point>& poly, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point &a = poly[i], &b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Chamfer distance from the sea, in pixels (about Euclidean).
std::vector<double> distanceFromSea(const std::vector<char>& land, int w, int h) {
  constexpr double kBig = 1e9;
  std::vector<double> d(land.size());
  for (std::size_t i = 0; i < land.size(); ++i) d[i] = land[i] ? kBig : 0;
  auto at = [&](int x, int y) { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0 : d[std::size_t(y * w + x)]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double& v = d[std::size_t(y * w + x)];
      v = std::min({v, at(x - 1, y) + 1, at(x, y - 1) + 1, at(x - 1, y - 1) + 1.4142, at(x + 1, y - 1) + 1.4142});
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      double& v = d[std::size_t(y * w + x)];
      v = std::min({v, at(x + 1, y) + 1, at(x, y + 1) + 1, at(x + 1, y + 1) + 1.4142, at(x - 1, y + 1) + 1.4142});
    }
  return d;
}

// A colour from a list by a level from 0 to 1, dithered between neighbours.
template <std::size_t N>
Rgb graded(const std::array<Rgb, N>& steps, double level, int x, int y) {
  const double pos = std::clamp(level, 0.0, 1.0) * double(N - 1);
  const int lo = int(pos);
  const double frac = pos - lo;
  if (lo >= int(N) - 1) return steps[N - 1];
  return frac * 16 > bayer4(x, y) + 0.5 ? steps[std::size_t(lo + 1)] : steps[std::size_t(lo)];
}

// The peak: 21 x 16 with its apex at (cx, top), lit on the left face.
void drawPeak(Art& a, int cx, int top) {
  constexpr int height = 16, half = 10;
  for (int row = 0; row < height; ++row) {
    const int reach = (row * half + height / 2) / (height - 1);
    for (int dx = -reach; dx <= reach; ++dx) {
      const int x = cx + dx, y = top + row;
      Rgb c;
      if (row == height - 1 || dx == reach) c = kPeakShade;       // foot and shaded edge
      else if (dx < 0) c = (dx == -reach) ? kPeakMid : kPeakLit;  // lit face
      else if (dx == 0) c = kPeakLit;                             // the ridge catches the light
      else c = ((x + y) & 1) ? kPeakShade : kPeakMid;             // shaded face, dithered
      a.set(x, y, c);
    }
    // The shadow it casts on the land to its lower right.
    for (int s = 1; s <= 2; ++s) a.set(cx + reach + s, top + row + (s == 2 ? 1 : 0), kShore[1]);
  }
}

}  // namespace

Art sima() {
  constexpr int w = 100, h = 120;
  const std::vector<Point> coast = smoothCoast();
  std::vector<char> land(std::size_t(w * h), 0);
  for (int y = kTop; y <= kBottom; ++y)
    for (int x = kLeft; x <= kRight; ++x) land[std::size_t(y * w + x)] = insidePolygon(coast, x, y);
  for (const Point& p : kCoast) land[std::size_t(int(p.y) * w + int(p.x))] = 1;

  const std::vector<double> dist = distanceFromSea(land, w, h);
  const double deepest = *std::max_element(dist.begin(), dist.end());
  Art a(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double d = dist[std::size_t(y * w + x)];
      if (d <= 0) continue;
      if (d < 1.5) a.set(x, y, kShore[0]);
      else if (d < 6) a.set(x, y, graded(kShore, (d - 1.5) / 4.5, x, y));
      else a.set(x, y, graded(kInland, (d - 6) / (deepest - 6), x, y));
    }
  drawPeak(a, 51, 53);
  return a;
}

}  // namespace pictures
