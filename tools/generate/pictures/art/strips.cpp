// The regular pictures: the background strip, the score digits and the two
// pictures of the life gauge. Drawn by code, since they are pure geometry.
#include "art.h"
#include "gfx/sprite_sheet.h"

namespace pictures {

namespace {

constexpr Rgb kSeaGreen = rgb(62, 220, 160);
constexpr Rgb kDeepBlue = rgb(2, 4, 253);
constexpr Rgb kGaugeRed = rgb(255, 0, 0);
constexpr Rgb kGaugeNavy = rgb(0, 0, 128);

Art ramp(int width, int height, Rgb from, Rgb to, int levels) {
  Art a(width, height);
  for (int x = 0; x < width; ++x) {
    // With fewer palette entries than columns, a column takes the exact
    // colour of the nearest of `levels` evenly spaced columns.
    int src = x;
    if (levels < width) {
      const int k = (x * (levels - 1) * 2 + (width - 1)) / ((width - 1) * 2);
      src = (k * (width - 1) * 2 + (levels - 1)) / ((levels - 1) * 2);
    }
    const Rgb c = rampColour(from, to, src, width);
    for (int y = 0; y < height; ++y) a.set(x, y, c);
  }
  return a;
}

// Seven segments in a cell of the strip, bit for bit as gfx::kDigitSegments
// numbers them: a top, b upper right, c lower right, d bottom, e lower left,
// f upper left, g middle.
enum Segment { A, B, C, D, E, F, G };

constexpr Rgb kLit = rgb(0, 255, 0);
constexpr Rgb kLitUpper = rgb(0, 192, 0);  // the edge that catches the light
constexpr Rgb kLitEnd = rgb(0, 160, 0);
constexpr Rgb kLitLower = rgb(0, 128, 0);  // the edge in shadow
constexpr Rgb kLitTip = rgb(0, 96, 0);
constexpr Rgb kCellLine = rgb(128, 128, 128);
constexpr Rgb kCellCorner = rgb(160, 160, 128);

// A bevelled segment three pixels thick along a centre line from `from` to
// `to` (inclusive), horizontal or vertical: bright centre, lit upper or left
// edge, shaded lower or right edge, darker pointed ends.
void segment(Art& a, int ox, bool horizontal, int across, int from, int to) {
  auto put = [&](int along, int off, Rgb c) {
    if (horizontal) a.set(ox + along, across + off, c);
    else a.set(ox + across + off, along, c);
  };
  put(from - 1, 0, kLitTip);
  put(to + 1, 0, kLitTip);
  put(from, 0, kLitEnd);
  put(to, 0, kLitEnd);
  for (int s = from + 1; s < to; ++s) {
    put(s, -1, kLitUpper);
    put(s, 0, kLit);
    put(s, 1, kLitLower);
  }
}

}  // namespace

Art gr() {
  const gfx::PictureInfo& pic = gfx::info(gfx::Pic::GR);
  return ramp(pic.width, pic.height, kSeaGreen, kDeepBlue, 254);
}

Art barStrip() {
  const gfx::PictureInfo& pic = gfx::info(gfx::Pic::BAR);
  return ramp(pic.width, pic.height, kGaugeRed, kGaugeNavy, pic.width);
}

Art barFrame() {
  const gfx::PictureInfo& pic = gfx::info(gfx::Pic::BAR);
  Art a(pic.width, pic.height);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const bool inner = x >= 4 && x <= 96 && y >= 3 && y <= 12;
      a.set(x, y, inner ? kWhite : kBlack);
    }
  return a;
}

Art su() {
  const gfx::PictureInfo& pic = gfx::info(gfx::Pic::SU);
  Art a(pic.width, pic.height);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) a.set(x, y, kBlack);
  for (int d = 0; d < gfx::kDigitCells; ++d) {
    const int ox = gfx::kDigitWidth * d;
    for (int x = 0; x < gfx::kDigitWidth; ++x) a.set(ox + x, 0, kCellLine);
    for (int y = 0; y < pic.height; ++y) a.set(ox, y, kCellLine);
    a.set(ox, 0, kCellCorner);
    const unsigned on = gfx::kDigitSegments[std::size_t(d)];
    // Centre lines: rows 3, 11 and 20; columns 3 and 15 (cell columns 2..16, rows 2..21).
    if (on & (1u << A)) segment(a, ox, true, 3, 5, 13);
    if (on & (1u << G)) segment(a, ox, true, 11, 5, 13);
    if (on & (1u << D)) segment(a, ox, true, 20, 5, 13);
    if (on & (1u << F)) segment(a, ox, false, 3, 5, 9);
    if (on & (1u << B)) segment(a, ox, false, 15, 5, 9);
    if (on & (1u << E)) segment(a, ox, false, 3, 13, 18);
    if (on & (1u << C)) segment(a, ox, false, 15, 13, 18);
  }
  return a;
}

}  // namespace pictures
