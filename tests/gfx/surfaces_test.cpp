/*
 * Checks the transfers and surfaces of gfx/surfaces.h against results worked out separately, pixel
 * by pixel. Two parameterised suites run tables of cases through BitBlt, one for the raster
 * operations and one for clipping; plain tests cover overlap within one surface, pixel layout,
 * memory and narrowing. MaskedBlt is held to a formula, to an erase followed by an invert made
 * with BitBlt, and to a direct select. Because BitBlt serves there as the reference, a fault in it
 * can show up in the MaskedBlt tests too. Each test builds its own surfaces and generators, so the
 * tests can run in any order.
 */
#include "gfx/surfaces.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory_resource>
#include <random>

#include "test_pictures.h"

using namespace gfx;
using test::MaskedSelect;
using test::numbered;

namespace {

Surface filled(int w, int h, Pixel p) { return Surface(w, h, p); }

}  // namespace

// One operation on uniform surfaces: source pixel s over destination pixel d. As both are a single
// colour, the one expected value holds for the whole rectangle.
struct RopCase {
  const char* name;
  std::uint32_t rop;
  Pixel s, d, expected;
};

class RasterOps : public ::testing::TestWithParam<RopCase> {};

// Rows of 19 pixels: two runs of eight and three more, so that both the
// runs and the pixels after them are combined.
constexpr int kRopW = 19;

TEST_P(RasterOps, CombinesEachComponentBitwise) {
  const RopCase& c = GetParam();
  Surface dest = filled(kRopW, 4, c.d);
  const Surface src = filled(kRopW, 4, c.s);
  // A transfer that is carried out returns nonzero; zero is kept for the refused calls tested
  // further down.
  EXPECT_NE(BitBlt(dest, 0, 0, kRopW, 4, src, 0, 0, c.rop), 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < kRopW; ++x) ASSERT_EQ(dest.at(x, y), c.expected) << c.name << " at " << x << "," << y;
}

// Into the middle of a larger surface: the pixels around the rectangle, the
// next one along each row included, keep their value.
TEST_P(RasterOps, ChangesOnlyTheRectangle) {
  const RopCase& c = GetParam();
  // Leaves two columns free on the left, three on the right and one row above and below, so a run
  // that writes too far lands on a pixel that is checked.
  Surface dest = filled(kRopW + 5, 6, c.d);
  const Surface src = filled(kRopW, 4, c.s);
  EXPECT_NE(BitBlt(dest, 2, 1, kRopW, 4, src, 0, 0, c.rop), 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < kRopW + 5; ++x) {
      const bool inside = x >= 2 && x < 2 + kRopW && y >= 1 && y < 5;
      ASSERT_EQ(dest.at(x, y), inside ? c.expected : c.d) << c.name << " at " << x << "," << y;
    }
}

// SRCERASE is source AND NOT destination, so white over (200, 30, 10) gives the complement (55,
// 225, 245). SRCPAINT is OR, not a sum: 10 | 128 is 138, but 200 | 128 stays 200 because that bit
// is already set. The second SRCPAINT case has 100 | 128 = 228 in red.
INSTANTIATE_TEST_SUITE_P(
    All, RasterOps,
    ::testing::Values(
        RopCase{"SRCCOPY", SRCCOPY, rgb(0x12, 0x34, 0x56), rgb(0xF0, 0x0F, 0xAA), rgb(0x12, 0x34, 0x56)},
        RopCase{"SRCERASE", SRCERASE, rgb(0xFF, 0x0F, 0x00), rgb(0xF0, 0xFF, 0x55), rgb(0x0F, 0x00, 0x00)},
        RopCase{"SRCERASE white", SRCERASE, kWhite, rgb(200, 30, 10), rgb(55, 225, 245)},
        RopCase{"SRCINVERT", SRCINVERT, rgb(0xFF, 0x00, 0x0F), rgb(0x0F, 0x0F, 0xFF), rgb(0xF0, 0x0F, 0xF0)},
        RopCase{"SRCPAINT", SRCPAINT, rgb(128, 0, 128), rgb(200, 30, 10), rgb(200, 30, 138)},
        RopCase{"SRCPAINT 2", SRCPAINT, rgb(128, 0, 128), rgb(100, 250, 130), rgb(228, 250, 130)},
        RopCase{"SRCAND", SRCAND, rgb(0xF0, 0x0F, 0xFF), rgb(0x3C, 0x3C, 0x3C), rgb(0x30, 0x0C, 0x3C)}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "SRCPAINT
      // 2" becomes "SRCPAINT_2".
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(BitBlt, RopCodesAreTheClassicOnes) {
  EXPECT_EQ(SRCCOPY, 0x00CC0020u);
  EXPECT_EQ(SRCERASE, 0x00440328u);
  EXPECT_EQ(SRCINVERT, 0x00660046u);
  EXPECT_EQ(SRCPAINT, 0x00EE0086u);
  EXPECT_EQ(SRCAND, 0x008800C6u);
}

TEST(BitBlt, UnknownRopOrNegativeSizeFailsAndChangesNothing) {
  Surface dest = numbered(8, 8);
  // Compared once after both refused calls, so neither may write even part of the rectangle before
  // it returns 0.
  const Surface before = dest;
  const Surface src = filled(8, 8, kWhite);
  EXPECT_EQ(BitBlt(dest, 0, 0, 8, 8, src, 0, 0, 0x00BB0226), 0);
  EXPECT_EQ(BitBlt(dest, 0, 0, -1, 8, src, 0, 0, SRCCOPY), 0);
  EXPECT_EQ(dest, before);
}

// A transfer's arguments in BitBlt's order: the destination corner x, y, the size w, h and the
// source corner sx, sy.
struct ClipCase {
  const char* name;
  int x, y, w, h, sx, sy;
};

class Clipping : public ::testing::TestWithParam<ClipCase> {};

// Every destination pixel either takes its source pixel (both inside their
// surfaces) or keeps its value; no scaling, nothing shifted. From a narrower
// source and from one as wide as the destination (whose whole rows follow
// one another in both).
TEST_P(Clipping, OnlyPixelsWithBothEndsInsideChange) {
  const ClipCase& c = GetParam();
  for (const int srcW : {30, 40}) {
    const Surface src = numbered(srcW, 20);
    Surface dest(40, 25, rgb(1, 2, 3));
    // Clipping is not a failure: a rectangle that is empty or wholly outside must still return
    // nonzero.
    ASSERT_NE(BitBlt(dest, c.x, c.y, c.w, c.h, src, c.sx, c.sy, SRCCOPY), 0);
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 40; ++x) {
        // i and j are the pixel's offsets within the unclipped rectangle, in 64 bits so that no
        // corner in the table can overflow them. In negative_source, destination (14, 16) has
        // offset (4, 6) and so takes source (0, 0), while (13, 16) would need source column -1 and
        // keeps its value.
        const long long i = (long long)x - c.x, j = (long long)y - c.y;
        const long long sx = c.sx + i, sy = c.sy + j;
        const bool inRect = i >= 0 && i < c.w && j >= 0 && j < c.h;
        const bool srcInside = sx >= 0 && sx < srcW && sy >= 0 && sy < 20;
        const Pixel expected = inRect && srcInside ? src.at(int(sx), int(sy)) : rgb(1, 2, 3);
        ASSERT_EQ(dest.at(x, y), expected) << c.name << " from " << srcW << " wide at " << x << "," << y;
      }
  }
}

// The whole_rows cases are 40 wide to match the destination, which matters when the source is 40
// wide too. Clipping must then move the starting row on both sides together: with y = -4, row 0
// takes source row 4; with sy = -3 and y = 2, rows 2 to 4 stay as they were and row 5 takes source
// row 0.
INSTANTIATE_TEST_SUITE_P(All, Clipping,
                         ::testing::Values(ClipCase{"inside", 3, 4, 10, 8, 2, 1},
                                           ClipCase{"negative_destination", -5, -3, 12, 10, 0, 0},
                                           ClipCase{"past_destination_edge", 35, 20, 12, 10, 0, 0},
                                           ClipCase{"source_past_right_edge", 0, 0, 30, 5, 20, 0},
                                           ClipCase{"source_past_bottom_edge", 2, 3, 10, 12, 4, 15},
                                           ClipCase{"source_wholly_outside", 0, 0, 30, 5, 100, 0},
                                           ClipCase{"negative_source", 10, 10, 10, 10, -4, -6},
                                           ClipCase{"parked_far_away", -10000, -10000, 20, 20, 0, 0},
                                           ClipCase{"far_positive", 2000000000, 2000000000, 20, 20, 0, 0},
                                           ClipCase{"huge_size", -5, -5, 2147483647, 2147483647, 0, 0},
                                           ClipCase{"zero_size", 5, 5, 0, 0, 0, 0},
                                           ClipCase{"whole_rows", 0, 3, 40, 10, 0, 2},
                                           ClipCase{"whole_rows_above_the_top", 0, -4, 40, 12, 0, 0},
                                           ClipCase{"whole_rows_past_the_bottom", 0, 20, 40, 10, 0, 5},
                                           ClipCase{"whole_rows_from_above_the_source", 0, 2, 40, 10, 0, -3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitBlt, SameSurfaceOverlapReadsTheSourceFirst) {
  Surface s = numbered(20, 20);
  const Surface original = s;
  // The copy goes right and down, the direction in which a plain forward loop goes wrong: it would
  // overwrite (2, 1) before reading it as the source of (4, 2).
  BitBlt(s, 2, 1, 10, 10, s, 0, 0, SRCCOPY);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(s.at(x + 2, y + 1), original.at(x, y));
}

// The same, from a source offset and clipped on every side: each pixel gets
// the one its source offset names, or keeps its value.
TEST(BitBlt, SameSurfaceOverlapClipsLikeAnyOther) {
  Surface s = numbered(20, 16);
  const Surface original = s;
  const int x = -2, y = -3, w = 30, h = 30, sx = 5, sy = 6;
  EXPECT_NE(BitBlt(s, x, y, w, h, s, sx, sy, SRCINVERT), 0);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 20; ++i) {
      // With these offsets (0, 0) takes its source from (7, 9), so only columns 0 to 12 and rows 0
      // to 6 have a source pixel. The source position can't be negative, and the rectangle reaches
      // past the surface's right and bottom edges, so those bounds need no check here.
      const int fromX = i - x + sx, fromY = j - y + sy;
      const bool arrives = fromX < 20 && fromY < 16;  // the source runs out at the right and bottom
      const Pixel expected = arrives ? original.at(i, j) ^ original.at(fromX, fromY) : original.at(i, j);
      ASSERT_EQ(s.at(i, j), expected) << i << "," << j;
    }
}

TEST(Pixel, IsZeroRedGreenBlueFromTheTopByte) {
  EXPECT_EQ(rgb(0x12, 0x34, 0x56), 0x00123456u);
  EXPECT_EQ(red(0x00ABCDEFu), 0xAB);
  EXPECT_EQ(green(0x00ABCDEFu), 0xCD);
  EXPECT_EQ(blue(0x00ABCDEFu), 0xEF);
}

// The play field's surface may live in memory shared with the window system;
// a copy of it must not end up there too.
TEST(Surface, PixelsInTheMemoryGivenAndACopyInOrdinaryMemory) {
  alignas(std::max_align_t) std::array<std::byte, 1024> buffer{};
  // The null upstream resource throws instead of turning to the heap, so the field can't quietly
  // get memory elsewhere when the buffer runs short. Buffer and resource are declared before the
  // field because they must outlive it.
  std::pmr::monotonic_buffer_resource memory(buffer.data(), buffer.size(), std::pmr::null_memory_resource());
  const auto inBuffer = [&](const Surface& s) {
    const auto* p = reinterpret_cast<const std::byte*>(s.data());
    return p >= buffer.data() && p < buffer.data() + buffer.size();
  };
  const Surface field(8, 8, rgb(1, 2, 3), &memory);
  EXPECT_TRUE(inBuffer(field));
  EXPECT_EQ(field.at(7, 7), rgb(1, 2, 3));
  const Surface copy = field;
  EXPECT_FALSE(inBuffer(copy));
  EXPECT_EQ(copy, field);
}

TEST(Surface, NarrowedWidthClipsTransfersAndKeepsPixels) {
  Surface field = numbered(20, 10);
  // Read while the surface still has its full width; column 15 is compared again only after the
  // width is restored.
  const Pixel kept = field.at(15, 5);
  field.setScaleWidth(10);
  EXPECT_EQ(field.ScaleWidth(), 10);
  BitBlt(field, 0, 0, 20, 10, filled(20, 10, kWhite), 0, 0, SRCCOPY);
  field.setScaleWidth(20);
  EXPECT_EQ(field.at(9, 5), kWhite);
  EXPECT_EQ(field.at(15, 5), kept);
  // Widths out of range are clamped: below zero to 0, and above the width the surface was made
  // with to that width, here 20.
  field.setScaleWidth(-3);
  EXPECT_EQ(field.ScaleWidth(), 0);
  field.setScaleWidth(99);
  EXPECT_EQ(field.ScaleWidth(), 20);
}

namespace {

// A sprite and mask pair keeping the art rules: mask black or white, sprite
// white wherever the mask is white.
std::pair<Surface, Surface> ruleAbidingPair(std::mt19937& rng, int w, int h) {
  Surface mask(w, h, kWhite), sprite(w, h, kWhite);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rng() % 3 != 0) {
        // About two pixels in three fall inside the silhouette and get any colour, white and black
        // included; the rest stay white in both pictures.
        mask.set(x, y, kBlack);
        sprite.set(x, y, rng() & 0xFFFFFF);
      }
  return {mask, sprite};
}

// Any 24-bit colours, with the top byte left zero as rgb() leaves it.
Surface randomSurface(std::mt19937& rng, int w, int h) {
  Surface s(w, h, kBlack);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.set(x, y, rng() & 0xFFFFFF);
  return s;
}

}  // namespace

// Each operation pixel by pixel, for random pixels and every row width up
// to three vectors: the last pixels of a row, combined apart from the rest,
// take their own source and destination pixels, once.
TEST(BitBlt, EveryRowWidthCombinesEachPixelWithItsOwn) {
  // Each function takes the source first, then the destination. The order matters for SRCCOPY and
  // SRCERASE; the other three are symmetric.
  const std::pair<std::uint32_t, Pixel (*)(Pixel, Pixel)> ops[] = {
      {SRCCOPY, [](Pixel s, Pixel) { return s; }},
      {SRCERASE, [](Pixel s, Pixel d) { return s & ~d & 0x00FFFFFF; }},
      {SRCINVERT, [](Pixel s, Pixel d) { return s ^ d; }},
      {SRCPAINT, [](Pixel s, Pixel d) { return s | d; }},
      {SRCAND, [](Pixel s, Pixel d) { return s & d; }},
  };
  // A fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 rng(11);
  for (const auto& [rop, expected] : ops)
    for (int w = 1; w <= 24; ++w) {
      // Both surfaces are larger than the rectangle, so nothing is clipped and a write past the
      // row shows. The corners differ, (1, 1) from (2, 1), so destination x reads source x + 1;
      // mixing up the two offsets would fail.
      const Surface src = randomSurface(rng, w + 3, 3);
      const Surface before = randomSurface(rng, w + 4, 4);
      Surface dest = before;
      BitBlt(dest, 1, 1, w, 2, src, 2, 1, rop);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < w + 4; ++x) {
          const bool inside = x >= 1 && x <= w && y >= 1 && y <= 2;
          const Pixel want = inside ? expected(src.at(x + 1, y), before.at(x, y)) : before.at(x, y);
          ASSERT_EQ(dest.at(x, y), want) << "rop " << rop << ", width " << w << ", at " << x << "," << y;
        }
    }
}

// The fused pass, for every row width up to three vectors.
TEST(MaskedBlt, EveryRowWidthEqualsEraseThenInvert) {
  std::mt19937 rng(13);
  for (int w = 1; w <= 24; ++w) {
    // The mask is random too, not just black and white, so the formula must hold for every bit.
    // For one component, mask 0xF0 over 0x3C erases to 0xC0, and inverting with sprite 0xFF gives
    // 0x3F.
    const Surface mask = randomSurface(rng, w, 3), sprite = randomSurface(rng, w, 3);
    Surface a = randomSurface(rng, w + 4, 5);
    const Surface before = a;
    MaskedBlt(a, 2, 1, w, 3, mask, sprite);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < w + 4; ++x) {
        const bool inside = x >= 2 && x < w + 2 && y >= 1 && y <= 3;
        const Pixel want = inside ? ((mask.at(x - 2, y - 1) & ~before.at(x, y) & 0x00FFFFFF) ^ sprite.at(x - 2, y - 1))
                                  : before.at(x, y);
        ASSERT_EQ(a.at(x, y), want) << "width " << w << ", at " << x << "," << y;
      }
  }
}

TEST(MaskedBlt, EqualsEraseThenInvertForAnyPictures) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const Surface mask = randomSurface(rng, 23, 17), sprite = randomSurface(rng, 23, 17);
    Surface a = randomSurface(rng, 50, 40);
    Surface b = a;
    // x runs from -30 to 39 and y from -25 to 34, so rounds may fall inside the 50 x 40 surface,
    // across an edge or, at the low end, wholly outside.
    const int x = int(rng() % 70) - 30, y = int(rng() % 60) - 25;
    MaskedBlt(a, x, y, 23, 17, mask, sprite);
    BitBlt(b, x, y, 23, 17, mask, 0, 0, SRCERASE);
    BitBlt(b, x, y, 23, 17, sprite, 0, 0, SRCINVERT);
    ASSERT_EQ(a, b) << "round " << round;
  }
}

// A mask and a sprite of two sizes: each transfer clips at its own source.
TEST(MaskedBlt, EqualsEraseThenInvertForPicturesOfTwoSizes) {
  std::mt19937 rng(5);
  struct Sizes {
    int mw, mh, sw, sh;
  };
  // In the first two pairs the mask reaches past the sprite, and the part beyond is erased but not
  // inverted. In the third the sprite reaches past the mask, and there it inverts the untouched
  // background.
  for (const Sizes& z : {Sizes{23, 17, 19, 17}, Sizes{23, 17, 23, 12}, Sizes{15, 20, 22, 26}}) {
    const Surface mask = randomSurface(rng, z.mw, z.mh), sprite = randomSurface(rng, z.sw, z.sh);
    Surface a = randomSurface(rng, 50, 40);
    Surface b = a;
    MaskedBlt(a, 7, 5, 24, 24, mask, sprite);
    BitBlt(b, 7, 5, 24, 24, mask, 0, 0, SRCERASE);
    BitBlt(b, 7, 5, 24, 24, sprite, 0, 0, SRCINVERT);
    ASSERT_EQ(a, b) << z.mw << "x" << z.mh << " mask, " << z.sw << "x" << z.sh << " sprite";
  }
}

TEST(MaskedBlt, DirectSelectGivesTheSamePixelsForRuleAbidingArt) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    const auto [mask, sprite] = ruleAbidingPair(rng, 35, 35);
    Surface a = randomSurface(rng, 60, 60);
    Surface b = a;
    // From -30 to 49 on a 60 x 60 surface, a 35 x 35 picture always overlaps by at least 5 pixels
    // each way, so no round compares two untouched surfaces.
    const int x = int(rng() % 80) - 30, y = int(rng() % 80) - 30;
    // The two agree only under the art rules: a black mask pixel erases to zero, so the invert
    // leaves the sprite's colour; a white one complements the background, and the sprite's white
    // complements it back.
    MaskedBlt(a, x, y, 35, 35, mask, sprite);
    MaskedSelect(b, x, y, 35, 35, mask, sprite);
    ASSERT_EQ(a, b) << "round " << round;
  }
}

TEST(MaskedBlt, WhiteInsideTheMaskIsOpaqueAndOutsideKeepsTheBackground) {
  Surface mask(3, 1, kBlack), sprite(3, 1, kWhite);
  mask.set(2, 0, kWhite);    // outside the silhouette
  sprite.set(1, 0, kBlack);  // a black pixel inside it
  Surface dest(3, 1, rgb(10, 20, 30));
  // At pixel 2 the erase gives (245, 235, 225) and inverting with white brings back (10, 20, 30).
  // At pixels 0 and 1 the background is cleared first, so the sprite's white and black arrive as
  // they are.
  MaskedBlt(dest, 0, 0, 3, 1, mask, sprite);
  EXPECT_EQ(dest.at(0, 0), kWhite);
  EXPECT_EQ(dest.at(1, 0), kBlack);
  EXPECT_EQ(dest.at(2, 0), rgb(10, 20, 30));
}
