// HOU, the angry ball: a round dark brown ball lit from its upper left and
// falling off to near black at its lower right, with an angry face in cream
// lines drawn over it.
#include <array>
#include <cmath>

#include "art.h"

namespace pictures {

namespace {

constexpr std::array<Rgb, 6> kBrowns = {rgb(95, 63, 63), rgb(79, 52, 52), rgb(63, 42, 42),
                                        rgb(47, 31, 31), rgb(29, 19, 19), rgb(9, 6, 6)};
constexpr Ink kFaceLegend[] = {{'c', rgb(255, 251, 240)}};

// V-shaped brows, two short upright eyes and a wavy mouth.
constexpr std::string_view kFace[] = {
    "cc....................cc", "ccc..................ccc", ".cccc..............cccc.", "...cccc..........cccc...",
    ".....cccc......cccc.....", ".......cc......cc.......", "........................", "........................",
    ".....cc..........cc.....", ".....cc..........cc.....", ".....cc..........cc.....", ".....cc..........cc.....",
    "........................", "........................", "..ccc.....ccc.....ccc...", ".c...c...c...c...c...c..",
    "c.....ccc.....ccc.....c.",
};

}  // namespace

Art hou() {
  Art a(40, 40);
  constexpr double c = 19.5, r = 20.0, lightX = 12.0, lightY = 11.0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const double dx = x - c, dy = y - c;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      // Brightest at the light spot, darkest at the far rim.
      const double far = std::hypot(x - lightX, y - lightY) / (r + std::hypot(c - lightX, c - lightY));
      const double pos = std::min(1.0, far * 1.25) * double(kBrowns.size() - 1);
      const int lo = int(pos);
      const bool up = (pos - lo) * 16 > bayer4(x, y) + 0.5 && lo + 1 < int(kBrowns.size());
      Rgb col = kBrowns[std::size_t(up ? lo + 1 : lo)];
      // A black rim on the shadowed side.
      if (d > r - 1.2 && dx + dy > 4) col = kBlack;
      a.set(x, y, col);
    }
  drawMap(a, 8, 9, kFace, kFaceLegend, "HOU face");
  return a;
}

}  // namespace pictures
