// Frames that move only what changed: a watched back buffer and screen end
// every frame byte for byte as an unwatched pair given the same transfers in
// full, and the rectangles handed out cover every pixel of the screen that
// changed, whatever the frames do between them.
#include "gfx/frame_changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "gfx/surfaces.h"

using namespace gfx;

namespace {

constexpr int kW = 45, kH = 37;  // not whole tiles, so that the edges count

Surface noise(int w, int h, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Surface s(w, h, kBlack);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.set(x, y, rng() & 0xFFFFFF);
  return s;
}

Surface silhouette(int w, int h, Pixel colour) {
  Surface s(w, h, kWhite);
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) s.set(x, y, colour);
  return s;
}

Surface comb(int w, int h, Pixel colour) {
  Surface s(w, h, kWhite);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (y == 0 || x % 3 != 2) s.set(x, y, colour);
  return s;
}

struct Pictures {
  Surface strip = noise(kW, 5, 1);
  Surface strip2 = noise(kW, 5, 2);
  Surface mask = silhouette(9, 7, kBlack);
  Surface sprite = silhouette(9, 7, rgb(10, 200, 30));
  Surface band = Surface(kW, 6, rgb(128, 0, 128));
  Surface digits = noise(30, 6, 3);
  Surface wideSprite = silhouette(13, 7, rgb(10, 200, 30));  // wider than its mask
  // Rows of several runs of black, some at the picture's edges: a comb of
  // teeth 2 wide, 1 apart, under a bar along the top.
  Surface combMask = comb(11, 6, kBlack);
  Surface combSprite = comb(11, 6, rgb(200, 40, 90));
  Surface greyMask = [] {  // neither black nor white in one place
    Surface m = silhouette(9, 7, kBlack);
    m.set(1, 1, rgb(128, 128, 128));
    return m;
  }();
};

// What a frame may do besides the usual: each case changes one thing at
// frame 4 (or from it on).
struct Case {
  const char* name;
  std::function<void(int frame, Pictures&, Surface& back, Surface& screen)> before;
  int stripRows = 5;  // strip pitch: less than 5 overlaps them
  bool shiftAt4 = false, fewerAt4 = false, otherSourceAt4 = false;
  // In the middle of the frame, after the sprites.
  std::function<void(int frame, Pictures&, Surface& back)> among = nullptr;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// One frame: strips down the back buffer, sprites that wander, the band and
// a digit, then the copy to the screen.
void compose(int frame, const Case& c, Pictures& p, Surface& back, Surface& screen) {
  const int shift = c.shiftAt4 && frame >= 4 ? 1 : 0;
  const int strips = c.fewerAt4 && frame == 4 ? 3 : (kH + c.stripRows - 1) / c.stripRows;
  for (int k = 0; k < strips; ++k) {
    const Surface& s = c.otherSourceAt4 && frame == 4 && k == 2 ? p.strip2 : p.strip;
    BitBlt(back, shift, k * c.stripRows, s.ScaleWidth(), s.ScaleHeight(), s, 0, 0, SRCCOPY);
  }
  MaskedBlt(back, 20, 15, 9, 7, p.mask, p.sprite);  // one that stays, under those that move
  std::mt19937 rng{std::uint32_t(frame)};
  for (int i = 0; i < 4; ++i) MaskedBlt(back, int(rng() % 60) - 10, int(rng() % 50) - 10, 9, 7, p.mask, p.sprite);
  MaskedBlt(back, -10000, -10000, 9, 7, p.mask, p.sprite);  // parked: nothing
  if (c.among) c.among(frame, p, back);
  BitBlt(back, 0, 0, kW, 6, p.band, 0, 0, SRCPAINT);
  BitBlt(back, 0, 0, 6, 6, p.digits, 6 * (frame % 5), 0, SRCCOPY);
  BitBlt(screen, 0, 0, kW, kH, back, 0, 0, SRCCOPY);
}

class Frames : public ::testing::TestWithParam<Case> {};

TEST_P(Frames, EndAsIfComposedWholeAndHandOutEveryChange) {
  const Case& c = GetParam();
  Pictures wp, up;  // each pair its own pictures, changed alike
  Surface back(kW, kH, kBlack), screen(kW, kH, rgb(200, 200, 200));
  Surface wholeBack = back, wholeScreen = screen;
  FrameChanges changes(back, screen);
  Surface view = screen;  // what the window shows: only the parts handed out
  for (int frame = 0; frame < 12; ++frame) {
    if (c.before) {
      c.before(frame, wp, back, screen);
      c.before(frame, up, wholeBack, wholeScreen);
    }
    compose(frame, c, wp, back, screen);
    compose(frame, c, up, wholeBack, wholeScreen);
    ASSERT_EQ(back, wholeBack) << "frame " << frame;
    ASSERT_EQ(screen, wholeScreen) << "frame " << frame;
    for (const Rect& r : changes.takeChanged()) {
      ASSERT_FALSE(r.empty());
      BitBlt(view, r.x, r.y, r.w, r.h, screen, r.x, r.y, SRCCOPY);
    }
    view.setScaleWidth(screen.ScaleWidth());
    ASSERT_EQ(view, screen) << "frame " << frame << ": a change not handed out";
  }
  EXPECT_EQ(changes.frames(), 12);
  EXPECT_GE(changes.partialFrames(), 6) << "the frames were all composed whole";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Frames,
    ::testing::Values(
        Case{"StillBackground", nullptr},
        Case{"OverlappingStrips", nullptr, 3},
        Case{"BackgroundMoves", nullptr, 5, true},
        Case{"FewerStrips", nullptr, 5, false, true},
        Case{"OtherSourceOnce", nullptr, 5, false, false, true},
        Case{"SourceRepainted",
             [](int f, Pictures& p, Surface&, Surface&) {
               if (f == 4) p.strip.set(3, 2, rgb(1, 2, 3));
             }},
        Case{"SpriteRepainted",
             [](int f, Pictures& p, Surface&, Surface&) {
               if (f == 4) p.sprite.set(3, 3, rgb(1, 2, 3));
             }},
        Case{"ScreenWrittenBetween",
             [](int f, Pictures&, Surface&, Surface& screen) {
               if (f == 4) screen.set(40, 30, rgb(9, 9, 9));
             }},
        Case{"BackWrittenBetween",
             [](int f, Pictures&, Surface& back, Surface&) {
               if (f == 4) back.fill(rgb(7, 7, 7));
             }},
        Case{"BackReadBetween",
             [](int f, Pictures& p, Surface& back, Surface&) {
               if (f == 4) BitBlt(p.digits, 0, 0, 10, 6, back, 3, 3, SRCCOPY);
             }},
        // Transfers that do more than set or keep bits, once or for a few
        // frames at the same place, with a sprite that comes and goes over
        // them (so that their place is redone in some frames but not
        // restored).
        Case{"InvertedOnce", nullptr, 5, false, false, false,
             [](int f, Pictures& p, Surface& back) {
               if (f == 4) BitBlt(back, 26, 16, 9, 7, p.sprite, 0, 0, SRCINVERT);
               MaskedBlt(back, f % 2 ? 28 : -100, 18, 9, 7, p.mask, p.sprite);
             }},
        Case{"InvertedForFourFrames", nullptr, 5, false, false, false,
             [](int f, Pictures& p, Surface& back) {
               if (f >= 4 && f < 8) BitBlt(back, 26, 16, 9, 7, p.sprite, 0, 0, SRCINVERT);
               MaskedBlt(back, f % 2 ? 28 : -100, 18, 9, 7, p.mask, p.sprite);
             }},
        Case{"MaskNotPure", nullptr, 5, false, false, false,
             [](int f, Pictures& p, Surface& back) {
               // Its grey pixel at (31, 27) under the other's white corner.
               if (f >= 4 && f < 8) MaskedBlt(back, 30, 26, 9, 7, p.greyMask, p.sprite);
               MaskedBlt(back, f % 2 ? 31 : -100, 27, 9, 7, p.mask, p.sprite);
             }},
        // A mask narrower than its sprite: the sprite reaches past the mask.
        Case{"PicturesOfTwoSizes", nullptr, 5, false, false, false,
             [](int f, Pictures& p, Surface& back) {
               if (f >= 4 && f < 8) MaskedBlt(back, 30, 26, 13, 7, p.mask, p.wideSprite);
               MaskedBlt(back, f % 2 ? 31 : -100, 27, 9, 7, p.mask, p.sprite);
             }},
        // A sprite whose rows are several runs, wandering over the edges.
        Case{"RowsOfSeveralRuns", nullptr, 5, false, false, false,
             [](int f, Pictures& p, Surface& back) {
               MaskedBlt(back, f * 7 % 60 - 8, f * 5 % 50 - 3, 11, 6, p.combMask, p.combSprite);
               MaskedBlt(back, 20 + f % 3, 12, 11, 6, p.combMask, p.combSprite);
             }},
        // A sprite that joins the others for a few frames, and one that
        // moves under it meanwhile.
        Case{"OneMoreForAFewFrames", nullptr, 5, false, false, false,
             [](int f, Pictures& p, Surface& back) {
               if (f >= 4 && f < 7) MaskedBlt(back, 12 + f, 20, 9, 7, p.mask, p.sprite);
               MaskedBlt(back, f % 2 ? 14 : -100, 22, 9, 7, p.mask, p.sprite);
             }},
        Case{"BackReadInTheMiddle", nullptr, 5, false, false, false,
             [](int f, Pictures& p, Surface& back) {
               if (f == 4) BitBlt(p.digits, 0, 0, 10, 6, back, 3, 3, SRCCOPY);
             }},
        Case{"BackWrittenInTheMiddle", nullptr, 5, false, false, false,
             [](int f, Pictures&, Surface& back) {
               if (f == 4)
                 for (int x = 0; x < kW; ++x) back.set(x, 36, rgb(5, 5, 5));
             }},
        Case{"ScreenNarrowed",
             [](int f, Pictures&, Surface&, Surface& screen) {
               if (f == 8) screen.setScaleWidth(kW - 13);
             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameChanges, AStillFrameChangesNothingAndHandsOutNothing) {
  Pictures p;
  Surface back(kW, kH, kBlack), screen(kW, kH, kBlack);
  FrameChanges changes(back, screen);
  auto still = [&] {
    for (int k = 0; k < 8; ++k) BitBlt(back, 0, 5 * k, kW, 5, p.strip, 0, 0, SRCCOPY);
    MaskedBlt(back, 10, 10, 9, 7, p.mask, p.sprite);
    BitBlt(screen, 0, 0, kW, kH, back, 0, 0, SRCCOPY);
  };
  still();
  ASSERT_EQ(changes.takeChanged(), (std::vector<Rect>{{0, 0, kW, kH}}));  // the first frame whole
  still();
  EXPECT_TRUE(changes.takeChanged().empty());
  for (int k = 0; k < 8; ++k) BitBlt(back, 0, 5 * k, kW, 5, p.strip, 0, 0, SRCCOPY);
  MaskedBlt(back, 11, 10, 9, 7, p.mask, p.sprite);  // one pixel along: tiles 1 and 2 of rows 1 and 2
  BitBlt(screen, 0, 0, kW, kH, back, 0, 0, SRCCOPY);
  EXPECT_EQ(back.changes(), &changes);
  const std::vector<Rect> changed = changes.takeChanged();
  ASSERT_FALSE(changed.empty());
  for (const Rect& r : changed) EXPECT_TRUE(r.x >= 8 && r.x + r.w <= 24 && r.y >= 8 && r.y + r.h <= 24);
}

TEST(FrameChanges, ACopyOfAWatchedSurfaceIsNotWatched) {
  Surface back(kW, kH, kBlack), screen(kW, kH, kBlack);
  FrameChanges changes(back, screen);
  const Surface copy = back;
  EXPECT_EQ(copy.changes(), nullptr);
  EXPECT_EQ(copy, back);
}

}  // namespace
