/*
 * Checks the keyboard handlers and what the frame tick does with the state they leave. An arrow's
 * key down sets a flag while the hero is inside the field, and otherwise puts the hero on the
 * edge; the tick then moves 15 for a set flag without stopping at the field's edges. Z writes a
 * shot into the slot at RO_NEXT, moves that index round a ring of 22 and plays the sound at once,
 * with no tick involved.
 */
#include "game/player.h"

#include <gtest/gtest.h>

#include "game/tick.h"
#include "recorder.h"

using namespace game;

namespace {

// The key codes, as the keyboard gives them.
constexpr std::int16_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kZ = 90;

void press(Game& g, std::int16_t key) { Form_KeyDown(g, key, 0); }
void release(Game& g, std::int16_t key) { Form_KeyUp(g, key, 0); }

}  // namespace

// A held arrow: the tick carries the hero past the edge, the keyboard's
// repeat puts it back on the edge and leaves the flag set, so the next tick
// carries it past again. Alike for all four arrows.
struct HeldKeyCase {
  const char* name;
  std::int16_t key;
  std::int16_t GameState::*coord;  // the coordinate the key moves
  std::int16_t GameState::*flag;   // the flag the key sets
  std::int16_t start;              // inside the bound
  int ticks;                       // ticks that carry the hero past the edge
  std::int16_t past;               // where they leave it
  std::int16_t edge;               // where the repeat puts it
  int step;                        // one tick's move
};

class HeldKey : public ::testing::TestWithParam<HeldKeyCase> {};

TEST_P(HeldKey, CarriesPastTheEdgeAndTheRepeatSnapsBackLeavingTheFlag) {
  const HeldKeyCase& c = GetParam();
  test::Fixture f;
  f.g.v.*c.coord = c.start;
  press(f.g, c.key);
  EXPECT_EQ(f.g.v.*c.flag, 1);
  for (int i = 0; i < c.ticks; ++i) TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.*c.coord, c.past);
  press(f.g, c.key);  // the keyboard's repeat
  EXPECT_EQ(f.g.v.*c.coord, c.edge);
  EXPECT_EQ(f.g.v.*c.flag, 1) << "the snap leaves the flag set";
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.*c.coord, c.edge + c.step);
}

// The far edge is the field's 417 less the hero's 35, so 382. For "down" the ticks give 365, 380
// and 395, the repeat gives 382 and the next tick 397. For "up" and "left" they give 5 and -10,
// then 0, then -15.
INSTANTIATE_TEST_SUITE_P(
    All, HeldKey,
    ::testing::Values(HeldKeyCase{"down", kDown, &GameState::NUPO_Y, &GameState::KEY_DOWN, 350, 3, 395, 382, 15},
                      HeldKeyCase{"up", kUp, &GameState::NUPO_Y, &GameState::KEY_UP, 20, 2, -10, 0, -15},
                      HeldKeyCase{"left", kLeft, &GameState::NUPO_X, &GameState::KEY_LEFT, 20, 2, -10, 0, -15},
                      HeldKeyCase{"right", kRight, &GameState::NUPO_X, &GameState::KEY_RIGHT, 370, 1, 385, 382, 15}),
    [](const auto& info) { return std::string(info.param.name); });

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
  // The flags are 0 or 1, so their sum counts the ones that are set.
  const int flags = f.g.v.KEY_UP + f.g.v.KEY_DOWN + f.g.v.KEY_LEFT + f.g.v.KEY_RIGHT;
  EXPECT_EQ(flags, c.flagSet ? 1 : 0) << c.name;
  EXPECT_EQ(f.g.v.RO_NEXT, 0) << c.name << ": only Z fires";
  EXPECT_EQ(f.out.calls, std::vector<std::string>{}) << c.name;
}

// Inside is strict: 1 and 381 set the flag, while 0 and 382 already count as the edge and leave it
// clear. The last row stands out of bounds on both axes to show that a key other than an arrow
// pulls nothing back.
INSTANTIATE_TEST_SUITE_P(All, EdgeSnap,
                         ::testing::Values(SnapCase{"up_inside", kUp, 100, 1, 100, 1, true},
                                           SnapCase{"up_at_top", kUp, 100, 0, 100, 0, false},
                                           SnapCase{"up_above", kUp, 100, -14, 100, 0, false},
                                           SnapCase{"down_inside", kDown, 100, 381, 100, 381, true},
                                           SnapCase{"down_at_bottom", kDown, 100, 382, 100, 382, false},
                                           SnapCase{"down_below", kDown, 100, 400, 100, 382, false},
                                           SnapCase{"left_inside", kLeft, 1, 100, 1, 100, true},
                                           SnapCase{"left_at_edge", kLeft, 0, 100, 0, 100, false},
                                           SnapCase{"left_past", kLeft, -30, 100, 0, 100, false},
                                           SnapCase{"right_inside", kRight, 381, 100, 381, 100, true},
                                           SnapCase{"right_at_edge", kRight, 382, 100, 382, 100, false},
                                           SnapCase{"right_past", kRight, 390, 100, 382, 100, false},
                                           SnapCase{"other_key", 65, 390, -5, 390, -5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Hero, AnyReleaseButZStopsEveryMove) {
  test::Fixture f;
  for (std::int16_t key : {kUp, kDown, kLeft, kRight}) press(f.g, key);
  // Releasing Z must leave the flags alone, or firing would stop a moving hero. Any other release
  // clears all four, not just the flag of its own key.
  release(f.g, kZ);
  EXPECT_EQ(f.g.v.KEY_UP + f.g.v.KEY_DOWN + f.g.v.KEY_LEFT + f.g.v.KEY_RIGHT, 4);
  release(f.g, kUp);
  EXPECT_EQ(f.g.v.KEY_UP + f.g.v.KEY_DOWN + f.g.v.KEY_LEFT + f.g.v.KEY_RIGHT, 0);
  press(f.g, kRight);
  release(f.g, 16);  // Shift
  EXPECT_EQ(f.g.v.KEY_RIGHT, 0);
}

TEST(Hero, OppositeFlagsCancelAndFramesAlternate) {
  test::Fixture f;
  press(f.g, kUp);
  press(f.g, kDown);
  // With both flags set, -15 and +15 cancel and Y stays at its start of 350. The frame still
  // alternates, so the animation does not depend on movement.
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
  // X needs 2172 ticks to get from 200 to 32767, and Y needs 2208 from 350 to -32768, so 2300
  // takes both to their limits. Further steps must hold there and not wrap round.
  for (int i = 0; i < 2300; ++i) TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.NUPO_X, 32767);
  EXPECT_EQ(f.g.v.NUPO_Y, -32768);
  press(f.g, kZ);  // the firing sums hold at the limits as well
  EXPECT_EQ(f.g.v.RO_X[0], 32767);
  EXPECT_EQ(f.g.v.RO_Y[0], -32768);
  // The snap works from any distance, so one key press brings the hero back from the limit.
  press(f.g, kRight);
  EXPECT_EQ(f.g.v.NUPO_X, 382);
}

TEST(Firing, PlacesTheShotAboveTheHeroAdvancesTheRingThenSounds) {
  test::Fixture f;
  // The last of the 22 slots, so the index must wrap to 0. The shot goes 9 right of the hero and
  // 20 above: (200, 350) gives (209, 330).
  f.g.v.RO_NEXT = 21;
  Form_KeyDown(f.g, kZ, 1);  // Shift+Z fires like Z
  EXPECT_EQ(f.g.v.RO_X[21], 209);
  EXPECT_EQ(f.g.v.RO_Y[21], 330);
  EXPECT_EQ(f.g.v.RO_NEXT, 0);
  EXPECT_EQ(f.out.take(), std::vector<std::string>{"nu.wav async"});
}

TEST(Firing, The23rdShotTakesSlot0Again) {
  test::Fixture f;
  for (int i = 0; i < 22; ++i) press(f.g, kZ);
  // Moving the hero tells the new shot from the old one in slot 0: its X is 10 + 9 = 19 instead of
  // 209. Taking a used slot still plays the sound, hence 23 calls.
  f.g.v.NUPO_X = 10;
  press(f.g, kZ);
  EXPECT_EQ(f.g.v.RO_X[0], 19);
  EXPECT_EQ(f.g.v.RO_NEXT, 1);
  EXPECT_EQ(f.out.calls.size(), 23u);
}

TEST(Firing, WorksWhileTheFrameTickIsStopped) {
  // No tick is needed: the key handler plays the sound itself.
  test::Fixture f;
  f.out.setFrameTimer(false);
  // Empties the log so that it holds only what the key press causes.
  f.out.calls.clear();
  press(f.g, kZ);
  EXPECT_EQ(f.out.take(), std::vector<std::string>{"nu.wav async"});
}

TEST(Firing, KeysDuringTheShrinkClampToTheNarrowedField) {
  test::Fixture f;
  // The right edge follows the field's current width: 100 - 35 = 65. At the full width X = 90
  // would be inside and the key would set the flag; here it snaps the hero back and leaves the
  // flag clear.
  f.g.M[FIELD].setScaleWidth(100);
  f.g.v.NUPO_X = 90;
  press(f.g, kRight);
  EXPECT_EQ(f.g.v.NUPO_X, 65);
  EXPECT_EQ(f.g.v.KEY_RIGHT, 0);
}
