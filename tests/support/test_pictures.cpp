/*
 * Paints pictures in code so that the tests need no image files. standInPicture() picks a colour
 * ramp, a gauge frame, a digit strip or a flat colour by the picture's id, in the size its
 * PictureInfo gives. numbered() and MaskedSelect() serve pixel checks: one gives pixels that tell
 * their place, the other copies a sprite through a mask. No state is kept between calls.
 */
#include "test_pictures.h"

#include <cmath>

namespace test {

using namespace gfx;

namespace {

Pixel ramp(Pixel from, Pixel to, int x, int width) {
  // Dividing by width - 1 makes the last column exactly the end colour, so width must be at least
  // 2. From 62 to 2 over 101 columns, column 50 gets 32.
  auto mix = [&](int a, int b) { return int(std::lround(a + (b - a) * double(x) / double(width - 1))); };
  return rgb(mix(red(from), red(to)), mix(green(from), green(to)), mix(blue(from), blue(to)));
}

Surface rampPicture(int w, int h, Pixel from, Pixel to) {
  Surface s(w, h, kBlack);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.set(x, y, ramp(from, to, x, w));
  return s;
}

Surface gaugeFrame(const PictureInfo& pic) {
  Surface s(pic.width, pic.height, kBlack);
  for (int y = 3; y <= 12; ++y)
    for (int x = 4; x <= 96; ++x) s.set(x, y, kWhite);
  return s;
}

// Seven-segment digits in plain lines, one cell each.
Surface digitStrip(const PictureInfo& pic) {
  Surface s(pic.width, pic.height, kBlack);
  const Pixel lit = rgb(0, 255, 0);
  for (int d = 0; d < kDigitCells; ++d) {
    const int ox = kDigitWidth * d;
    for (int x = 0; x < kDigitWidth; ++x) s.set(ox + x, 0, rgb(128, 128, 128));
    for (int y = 0; y < pic.height; ++y) s.set(ox, y, rgb(128, 128, 128));
    // Drawn last, since both grey lines cross this corner.
    s.set(ox, 0, rgb(160, 160, 128));
    auto hline = [&](int y) {
      for (int x = 5; x <= 13; ++x) s.set(ox + x, y, lit);
    };
    auto vline = [&](int x, int y0) {
      for (int y = y0; y < y0 + 8; ++y) s.set(ox + x, y, lit);
    };
    // Each bit lights one stroke: 0x06 gives the two right-hand ones, rows 4 to 11 and 12 to 19 at
    // x = 14, which reads as a 1.
    const unsigned seg = kDigitSegments[std::size_t(d)];
    if (seg & 0x01) hline(3);
    if (seg & 0x02) vline(14, 4);
    if (seg & 0x04) vline(14, 12);
    if (seg & 0x08) hline(20);
    if (seg & 0x10) vline(4, 12);
    if (seg & 0x20) vline(4, 4);
    if (seg & 0x40) hline(11);
  }
  return s;
}

Pixel standInColour(Pic id) {
  switch (id) {
    case Pic::NUPO: return rgb(255, 191, 63);
    case Pic::RO: return rgb(255, 159, 63);
    case Pic::KUMO: return rgb(192, 190, 184);
    case Pic::SIMA: return rgb(63, 159, 63);
    case Pic::HOU: return rgb(95, 63, 63);
    case Pic::ZIZI: return rgb(223, 95, 63);
    case Pic::WANI: return rgb(127, 191, 63);
    case Pic::ONO: return rgb(128, 126, 247);
    case Pic::BAKU: return rgb(255, 127, 0);
    default: return kBlack;  // masks
  }
}

}  // namespace

Surface standInPicture(const PictureInfo& pic, int index) {
  switch (pic.id) {
    case Pic::GR: return rampPicture(pic.width, pic.height, rgb(62, 220, 160), rgb(2, 4, 253));
    case Pic::BAR:
      return index == 1 ? rampPicture(pic.width, pic.height, rgb(255, 0, 0), rgb(0, 0, 128)) : gaugeFrame(pic);
    case Pic::SU: return digitStrip(pic);
    default: return Surface(pic.width, pic.height, standInColour(pic.id));
  }
}

// Pixel (5, 9) becomes rgb(5, 9, 77), so a misplaced copy shows where it came from while both
// coordinates stay below 256.
Surface numbered(int w, int h) {
  Surface s(w, h, kBlack);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.set(x, y, rgb(x, y, 77));
  return s;
}

void MaskedSelect(Surface& dest, int x, int y, int w, int h, const Surface& mask, const Surface& sprite) {
  // Sizes that differ leave the destination untouched.
  if (mask.ScaleWidth() != sprite.ScaleWidth() || mask.ScaleHeight() != sprite.ScaleHeight()) return;
  const ClipRect c = clipTransfer(dest, x, y, w, h, mask, 0, 0);
  for (int j = c.j0; j < c.j1; ++j)
    for (int i = c.i0; i < c.i1; ++i)
      if (mask.at(i, j) == kBlack) dest.set(x + i, y + j, sprite.at(i, j));
}

}  // namespace test
