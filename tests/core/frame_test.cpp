/*
 * Checks the picture one game tick draws, pixel by pixel. Each test puts values into the game
 * state, runs TimerALL_Timer and compares the field with the pictures or background expected
 * there. The state has to be set before the tick, because the same call both advances the game and
 * draws it. Rows 0 to 31 carry a tinted band, so checks against the plain background start at row
 * 32.
 */
#include <gtest/gtest.h>

#include <random>

#include "game/player.h"
#include "game/tick.h"
#include "recorder.h"

using namespace game;
using gfx::Pixel;
using gfx::rgb;

namespace {

using test::FrameFixture;
using test::tint;

using test::numbered;

}  // namespace

class BandTint : public ::testing::TestWithParam<std::pair<Pixel, Pixel>> {};

TEST_P(BandTint, TopBandIsOredWithPurpleAndRowsBelowAreUntouched) {
  const auto [before, after] = GetParam();
  FrameFixture f(before);
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.at(100, 0), after);
  EXPECT_EQ(f.at(200, 31), after);
  EXPECT_EQ(f.at(416, 0), after);  // the band's last column
  EXPECT_EQ(f.at(60, 31), after);
  EXPECT_EQ(f.at(200, 32), before);
  EXPECT_EQ(f.at(416, 416), before);
}

// The OR sets bit 128 in red and blue and leaves green alone: blue 10 becomes 138 and red 100
// becomes 228, while red 200 and blue 130 already have the bit and stay.
INSTANTIATE_TEST_SUITE_P(Colours, BandTint,
                         ::testing::Values(std::pair{rgb(200, 30, 10), rgb(200, 30, 138)},
                                           std::pair{rgb(100, 250, 130), rgb(228, 250, 130)}));

class Gauge : public ::testing::TestWithParam<int> {};

// Strip columns d..99 land at the frame's columns 0..99-d, the rest keep the
// band, and the frame's black border lies over both.
TEST_P(Gauge, ShowsTheStripFromColumnDamage) {
  const int d = GetParam();
  FrameFixture f;
  f.g.v.DAMAGE = std::int16_t(d);
  TimerALL_Timer(f.g);
  const gfx::Surface strip = test::standInPicture(gfx::info(gfx::Pic::BAR), 1);
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 100; ++k) {
      // Tested first because the border wins over strip and band alike. At damage 90 the strip
      // reaches columns 0 to 9, but only 4 to 9 show beside the border.
      const bool border = r <= 2 || r >= 13 || k <= 3 || k >= 97;
      Pixel expected = tint(rgb(200, 30, 10));
      if (border) expected = gfx::kBlack;
      else if (k <= 99 - d) expected = strip.at(d + k, r);
      ASSERT_EQ(f.at(310 + k, 8 + r), expected) << "damage " << d << " column " << k << " row " << r;
    }
}

// At 100 no strip column is left, and 110, which two touches in one tick can reach from 90, must
// look the same instead of reading past the strip.
INSTANTIATE_TEST_SUITE_P(Damage, Gauge, ::testing::Values(0, 50, 90, 100, 110));

// The status display comes after the touch test: the frame of the tick with
// a touch already shows the shorter gauge, columns 90 to 96 showing the band.
TEST(Gauge, ShowsTheTouchOfTheSameTick) {
  FrameFixture f;
  f.g.v.NUPO_Y = 350;
  f.g.v.HOU_X = 200;
  f.g.v.HOU_Y = 330;  // touches the hero after its step
  TimerALL_Timer(f.g);
  ASSERT_EQ(f.g.v.DAMAGE, 10);
  // With DAMAGE at 10 the strip ends at column 89: column 92 is already band, and column 88 shows
  // strip column 98.
  EXPECT_EQ(f.at(310 + 92, 8 + 6), tint(rgb(200, 30, 10)));
  EXPECT_EQ(f.at(310 + 88, 8 + 6), test::standInPicture(gfx::info(gfx::Pic::BAR), 1).at(98, 6));
}

TEST(Digits, ThreeCellsShowTheOffsetsAndAThousandBlanksTheHundreds) {
  FrameFixture f;
  // The SU fields are pixel offsets into the digit sheet, 18 per digit, so 4 sits at 72 and 9 at
  // 162. Offset 180 lies just past the 9, so nothing is drawn and the band stays visible in the
  // hundreds cell.
  f.g.v.SU_HUNDREDS = 180;
  f.g.v.SU_TENS = 18 * 4;
  f.g.v.SU_ONES = 18 * 9;
  TimerALL_Timer(f.g);
  const gfx::Surface& su = f.sheet(gfx::Pic::SU);
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 18; ++x) {
      ASSERT_EQ(f.at(x, y), tint(rgb(200, 30, 10)));
      ASSERT_EQ(f.at(18 + x, y), su.at(72 + x, y));
      ASSERT_EQ(f.at(36 + x, y), su.at(162 + x, y));
    }
}

// Each cell holds exactly its glyph, rows 0 to 21, with the band below it.
TEST(Digits, EachCellShowsItsWholeGlyph) {
  FrameFixture f;
  f.g.v.SU_HUNDREDS = 18 * 2;
  f.g.v.SU_TENS = 18 * 7;
  f.g.v.SU_ONES = 18 * 5;
  TimerALL_Timer(f.g);
  const gfx::Surface& su = f.sheet(gfx::Pic::SU);
  const int offsets[3] = {36, 126, 90};
  for (int cell = 0; cell < 3; ++cell)
    for (int x = 0; x < 18; ++x) {
      for (int y = 0; y < 22; ++y) ASSERT_EQ(f.at(18 * cell + x, y), su.at(offsets[cell] + x, y)) << "cell " << cell;
      // Row 22 catches a glyph copied one row too tall.
      ASSERT_EQ(f.at(18 * cell + x, 22), tint(rgb(200, 30, 10))) << "cell " << cell;
    }
}

struct IslandPlace {
  const char* name;
  std::int16_t x, y;
};

class IslandClip : public ::testing::TestWithParam<IslandPlace> {};

TEST_P(IslandClip, ShowsThePartInsideTheField) {
  const IslandPlace& c = GetParam();
  FrameFixture f;
  // Each pixel of this picture encodes its own column and row, so a copy shifted by even one pixel
  // fails. The override goes in before the tick, since the sheet is loaded during the first one.
  f.pictures.overrides[{gfx::Pic::SIMA, 0}] = numbered(100, 120);
  f.g.v.SIMA_X[0] = c.x;
  f.g.v.SIMA_Y[0] = c.y;
  TimerALL_Timer(f.g);
  for (int y = 32; y < 417; ++y)
    for (int x = 0; x < 417; ++x) {
      // Maps a field pixel back to the picture. For the island at y -60, field row 32 shows
      // picture row 92; for the one at x 380, the field's last column 416 shows picture column 36.
      const int px = x - c.x, py = y - c.y;
      const bool inside = px >= 0 && px < 100 && py >= 0 && py < 120;
      ASSERT_EQ(f.at(x, y), inside ? rgb(px, py, 77) : rgb(200, 30, 10)) << c.name << " " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, IslandClip,
                         ::testing::Values(IslandPlace{"partly_above", 150, -60},
                                           IslandPlace{"partly_right", 380, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Frame, ParkedShotsChangeNothingAndTheCloudCoversTheHero) {
  FrameFixture f;
  f.pictures.overrides[{gfx::Pic::KUMO, 0}] = gfx::Surface(80, 50, rgb(1, 2, 3));
  f.g.v.NUPO_X = 100;
  f.g.v.NUPO_Y = 100;
  f.g.v.KUMO_X = 110;
  f.g.v.KUMO_Y = 110;
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.at(105, 105), test::standInPicture(gfx::info(gfx::Pic::NUPO), 0).at(0, 0));
  // This point lies inside both boxes, so it shows which of the two is drawn last.
  EXPECT_EQ(f.at(120, 120), rgb(1, 2, 3));
  // Everything else is background: the 22 parked shots left no mark.
  int marked = 0;
  for (int y = 32; y < 417; ++y)
    for (int x = 0; x < 417; ++x) marked += f.at(x, y) != rgb(200, 30, 10);
  // The hero spans 100 to 134 and the cloud starts at 110, leaving a 25 by 25 overlap: 1225 + 4000
  // - 625 = 4600 marked pixels.
  EXPECT_EQ(marked, 35 * 35 + 80 * 50 - 25 * 25);  // hero and cloud, less their overlap
}

TEST(Frame, TheFieldEqualsTheBackBufferAfterEveryFrame) {
  test::Fixture f;
  // The fixed seed replays the same key presses and releases on each run, so a failing tick number
  // can be reproduced.
  std::mt19937 rng(3);
  const std::int16_t keys[] = {37, 38, 39, 40, 90};
  f.g.v.LEVEL = 4;
  for (int t = 0; t < 600; ++t) {
    if (rng() % 3 == 0) Form_KeyDown(f.g, keys[rng() % 5], 0);
    if (rng() % 7 == 0) Form_KeyUp(f.g, keys[rng() % 5], 0);
    TimerALL_Timer(f.g);
    ASSERT_TRUE(test::samePixels(f.g.M[FIELD], f.g.M[BACK])) << "tick " << t;
  }
}

TEST(Frame, TheSheetComesIntoBeingAtTheFirstTick) {
  test::Fixture f;
  // Loading waits for the tick, which is what lets the other tests add picture overrides after
  // building their fixture.
  EXPECT_FALSE(f.sheet.loaded());
  TimerALL_Timer(f.g);
  EXPECT_TRUE(f.sheet.loaded());
  EXPECT_EQ(f.g.v.STRIP_Y, 0);
}
