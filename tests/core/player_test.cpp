#include <gtest/gtest.h>

#include "game/player.h"
#include "game/tick.h"
#include "recorder.h"

using namespace game;

namespace {

void press(Game& g, std::int16_t key) { Form_KeyDown(g, key, 0); }
void release(Game& g, std::int16_t key) { Form_KeyUp(g, key, 0); }

}  // namespace

TEST(Hero, HeldDownKeyCarriesPastTheEdgeAndTheRepeatSnapsBack) {
  test::Fixture f;
  press(f.g, KEY_CODE_DOWN);
  EXPECT_EQ(f.g.v.KEY_DOWN, 1);
  for (int i = 0; i < 3; ++i) TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.NUPO_Y, 395);
  press(f.g, KEY_CODE_DOWN);  // the keyboard's repeat
  EXPECT_EQ(f.g.v.NUPO_Y, 382);
  EXPECT_EQ(f.g.v.KEY_DOWN, 1);
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.NUPO_Y, 397);
}

struct SnapCase {
  const char* name;
  std::int16_t key;
  std::int16_t x, y;          // hero before the key
  std::int16_t wantX, wantY;  // after
  bool flagSet;
};

class EdgeSnap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(EdgeSnap, KeyDownSetsTheFlagInsideOrSnapsToTheEdge) {
  const SnapCase& c = GetParam();
  test::Fixture f;
  f.g.v.NUPO_X = c.x;
  f.g.v.NUPO_Y = c.y;
  press(f.g, c.key);
  EXPECT_EQ(f.g.v.NUPO_X, c.wantX) << c.name;
  EXPECT_EQ(f.g.v.NUPO_Y, c.wantY) << c.name;
  const int flags = f.g.v.KEY_UP + f.g.v.KEY_DOWN + f.g.v.KEY_LEFT + f.g.v.KEY_RIGHT;
  EXPECT_EQ(flags, c.flagSet ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    All, EdgeSnap,
    ::testing::Values(SnapCase{"up_inside", KEY_CODE_UP, 100, 1, 100, 1, true},
                      SnapCase{"up_at_top", KEY_CODE_UP, 100, 0, 100, 0, false},
                      SnapCase{"up_above", KEY_CODE_UP, 100, -14, 100, 0, false},
                      SnapCase{"down_inside", KEY_CODE_DOWN, 100, 381, 100, 381, true},
                      SnapCase{"down_at_bottom", KEY_CODE_DOWN, 100, 382, 100, 382, false},
                      SnapCase{"down_below", KEY_CODE_DOWN, 100, 400, 100, 382, false},
                      SnapCase{"left_inside", KEY_CODE_LEFT, 1, 100, 1, 100, true},
                      SnapCase{"left_past", KEY_CODE_LEFT, -30, 100, 0, 100, false},
                      SnapCase{"right_inside", KEY_CODE_RIGHT, 381, 100, 381, 100, true},
                      SnapCase{"right_past", KEY_CODE_RIGHT, 390, 100, 382, 100, false},
                      SnapCase{"other_key", 65, 390, -5, 390, -5, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Hero, AnyReleaseButZStopsEveryMove) {
  test::Fixture f;
  press(f.g, KEY_CODE_UP);
  press(f.g, KEY_CODE_LEFT);
  release(f.g, KEY_CODE_Z);
  EXPECT_EQ(f.g.v.KEY_UP, 1);
  EXPECT_EQ(f.g.v.KEY_LEFT, 1);
  release(f.g, KEY_CODE_UP);
  EXPECT_EQ(f.g.v.KEY_UP + f.g.v.KEY_DOWN + f.g.v.KEY_LEFT + f.g.v.KEY_RIGHT, 0);
  press(f.g, KEY_CODE_RIGHT);
  release(f.g, 16);  // Shift
  EXPECT_EQ(f.g.v.KEY_RIGHT, 0);
}

TEST(Hero, OppositeFlagsCancelAndFramesAlternate) {
  test::Fixture f;
  press(f.g, KEY_CODE_UP);
  press(f.g, KEY_CODE_DOWN);
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.NUPO_Y, 350);
  EXPECT_EQ(f.g.v.NUPO_FRAME, 1);
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.NUPO_FRAME, 0);
}

TEST(Hero, ADriftingHeroStopsAtThe16BitLimit) {
  test::Fixture f;
  f.g.v.KEY_RIGHT = 1;
  f.g.v.KEY_UP = 1;
  for (int i = 0; i < 2300; ++i) TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.NUPO_X, 32767);
  EXPECT_EQ(f.g.v.NUPO_Y, -32768);
  press(f.g, KEY_CODE_Z);  // the firing sums hold at the limits as well
  EXPECT_EQ(f.g.v.RO_X[0], 32767);
  EXPECT_EQ(f.g.v.RO_Y[0], -32768);
  press(f.g, KEY_CODE_RIGHT);
  EXPECT_EQ(f.g.v.NUPO_X, 382);
}

TEST(Firing, PlacesTheShotAboveTheHeroAdvancesTheRingThenSounds) {
  test::Fixture f;
  f.g.v.RO_NEXT = 21;
  Form_KeyDown(f.g, KEY_CODE_Z, 1);  // Shift+Z fires like Z
  EXPECT_EQ(f.g.v.RO_X[21], 209);
  EXPECT_EQ(f.g.v.RO_Y[21], 330);
  EXPECT_EQ(f.g.v.RO_NEXT, 0);
  EXPECT_EQ(f.out.take(), std::vector<std::string>{"nu.wav async"});
}

TEST(Firing, The23rdShotTakesSlot0Again) {
  test::Fixture f;
  for (int i = 0; i < 22; ++i) press(f.g, KEY_CODE_Z);
  f.g.v.NUPO_X = 10;
  press(f.g, KEY_CODE_Z);
  EXPECT_EQ(f.g.v.RO_X[0], 19);
  EXPECT_EQ(f.g.v.RO_NEXT, 1);
  EXPECT_EQ(f.out.calls.size(), 23u);
}

TEST(Firing, WorksWhileTheFrameTickIsStopped) {
  // No tick is needed: the key handler plays the sound itself.
  test::Fixture f;
  f.out.setFrameTimer(false);
  f.out.calls.clear();
  press(f.g, KEY_CODE_Z);
  EXPECT_EQ(f.out.take(), std::vector<std::string>{"nu.wav async"});
}

TEST(Firing, KeysDuringTheShrinkClampToTheNarrowedField) {
  test::Fixture f;
  f.g.M[FIELD].setScaleWidth(100);
  f.g.v.NUPO_X = 90;
  press(f.g, KEY_CODE_RIGHT);
  EXPECT_EQ(f.g.v.NUPO_X, 65);
  EXPECT_EQ(f.g.v.KEY_RIGHT, 0);
}
