// RO, the shot: a tiny figure seen from behind with both arms raised, and a
// checkered diamond between its legs. Slots alternate between two variants
// that swap the diamond's red and yellow, so a stream of shots twinkles.
#include <algorithm>
#include <array>

#include "art.h"

namespace pictures {

namespace {

constexpr Rgb kRed = rgb(255, 0, 0);
constexpr Rgb kYellow = rgb(255, 255, 0);

// '1' and '2' are the diamond's swapping pixels.
constexpr std::array<Ink, 6> legend(Rgb one, Rgb two) {
  return {{
      {'K', rgb(0, 0, 0)},
      {'g', rgb(160, 160, 164)},  // head, band
      {'o', rgb(255, 159, 63)},
      {'O', rgb(255, 127, 63)},  // body, lit and shaded
      {'1', one},
      {'2', two},
  }};
}

constexpr std::string_view kShot[] = {
    "..oo.............oO.", "..ooO...........ooO.", "...oO....KKK....oO..", "...oO...KKKKK...oO..",
    "....oO.KKgKKKK.oO...", "....oO.KKKKKKK.oO...", "....oO.KKKKKKK.oO...", ".....oOKKKKKKKoO....",
    ".....oO.KKKKK.oO....", ".....ooogggggoOO....", "......ooooooooO.....", "......ooooooooO.....",
    ".......ooooooO......", ".......ooooooO......", "......oooooooOO.....", "......oo..1..oO.....",
    ".....ooo.121.oOO....", ".....oo.12O21.oO....", "....ooo..121..ooO...", "....ooo...1...ooO...",
};

constexpr int kVariantASlots[] = {0, 3, 5, 7, 9, 11, 12, 14, 16, 18, 20};

}  // namespace

std::vector<Art> ro() {
  Art variantA(20, 20), variantB(20, 20);
  drawMap(variantA, 0, 0, kShot, legend(kRed, kYellow), "RO variant A");
  drawMap(variantB, 0, 0, kShot, legend(kYellow, kRed), "RO variant B");
  std::vector<Art> shots;
  for (int i = 0; i < 22; ++i) shots.push_back(std::ranges::count(kVariantASlots, i) ? variantA : variantB);
  return shots;
}

}  // namespace pictures
