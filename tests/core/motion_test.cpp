/*
 * Drives the frame tick directly, one call per tick, and checks where HOU, ZIZI, WANI, ONO, the
 * cloud and the islands stand afterwards. The tests build a fresh fixture, overwrite the level or
 * a coordinate in its game state, run a counted number of ticks and read the same state back.
 * Exact positions pin down the steps and bounds; respawn columns are random, so they are checked
 * as ranges, with dealt extremes, or against a second Random kept in step. Tests that place
 * nothing themselves depend on the starting places the fixture gives.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/enemies.h"
#include "game/tick.h"
#include "recorder.h"

using namespace game;

namespace {

void ticks(Game& g, int n) {
  for (int i = 0; i < n; ++i) TimerALL_Timer(g);
}

// The comparisons are strict, so a picture that only touches an edge is out: at y = -40 a picture
// 40 high ends at 0 and is not in view, while at y = -30 it shows 10 rows.
bool inView(int x, int y, int w, int h) { return x + w > 0 && x < 417 && y + h > 0 && y < 417; }

}  // namespace

TEST(Hou, ComesIntoViewAfter22TicksAndRespawnsInIts67th) {
  test::Fixture f;
  // HOU falls 10 a tick, so -40 after 21 ticks means a start at -250. Tick 22 gives -30, tick 66
  // gives 410, and tick 67 would give 420, past the field height of 417, so HOU respawns instead.
  ticks(f.g, 21);
  EXPECT_EQ(f.g.v.HOU_Y, -40);
  EXPECT_FALSE(inView(f.g.v.HOU_X, f.g.v.HOU_Y, 40, 40));
  ticks(f.g, 1);
  EXPECT_TRUE(inView(f.g.v.HOU_X, f.g.v.HOU_Y, 40, 40));
  ticks(f.g, 44);
  EXPECT_EQ(f.g.v.HOU_Y, 410);
  EXPECT_EQ(f.g.v.HOU_X, 200);
  ticks(f.g, 1);
  EXPECT_EQ(f.g.v.HOU_Y, -100);
  EXPECT_GE(f.g.v.HOU_X, 1);
  EXPECT_LE(f.g.v.HOU_X, 370);
}

TEST(Cloud, RespawnsInIts84thTickWithTheFirstReseed) {
  test::Fixture f;
  // The cloud falls 5 a tick: it stands at 415 after 83 ticks, and the next step to 420 meets its
  // bound. The reseed belongs to the respawn and not to every tick, so the count is still 0 here.
  ticks(f.g, 83);
  EXPECT_EQ(f.g.v.KUMO_Y, 415);
  EXPECT_EQ(f.out.reseeds, 0);
  ticks(f.g, 1);
  EXPECT_EQ(f.out.reseeds, 1);
  EXPECT_EQ(f.g.v.KUMO_Y, -100);
  EXPECT_GE(f.g.v.KUMO_X, -80);
  EXPECT_LE(f.g.v.KUMO_X, 336);
  // The reseed comes before the cloud's draw: the same seed gives the same x.
  Random r;
  r.reseed(12345u + 1);
  EXPECT_EQ(f.g.v.KUMO_X, r.draw(417, -80));
}

TEST(Zizi, FirstRunNeverEntersTheFieldAndRespawnsInIts95thActiveTick) {
  test::Fixture f;
  f.g.v.LEVEL = 1;
  // ZIZI adds 15 to both coordinates, so X - Y stays constant during a run. With a difference of
  // at least 900, X is above 850 once Y is above -50, far to the right of 417, so the first run
  // stays out of view. A respawn gives a difference of -200 to -101, which does lead across the
  // field.
  const int diagonal = f.g.v.ZIZI_X - f.g.v.ZIZI_Y;
  EXPECT_GE(diagonal, 900);
  EXPECT_LE(diagonal, 999);
  for (int t = 1; t <= 94; ++t) {
    TimerALL_Timer(f.g);
    // ASSERT ends the test at the first bad tick instead of repeating the failure for the rest of
    // the run.
    ASSERT_FALSE(inView(f.g.v.ZIZI_X, f.g.v.ZIZI_Y, 50, 50)) << "tick " << t;
    ASSERT_EQ(f.g.v.ZIZI_X - f.g.v.ZIZI_Y, diagonal);
  }
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.ZIZI_Y, -100);
  EXPECT_GE(f.g.v.ZIZI_X, -300);
  EXPECT_LE(f.g.v.ZIZI_X, -201);
}

TEST(Ono, WaitsUntilLevel4AndRespawnsInItsFirstActiveTick) {
  test::Fixture f;
  f.g.v.LEVEL = 3;
  ticks(f.g, 5);
  // The start at 5000 is already far past ONO's bound of 430, but a waiting enemy is neither moved
  // nor tested against its bound. Once level 4 opens the gate, the first step finds it out of
  // bounds and brings it to -100.
  EXPECT_EQ(f.g.v.ONO_Y, 5000);
  EXPECT_EQ(f.g.v.ONO_X, 0);
  f.g.v.LEVEL = 4;
  ticks(f.g, 1);
  EXPECT_EQ(f.g.v.ONO_Y, -100);
  EXPECT_GE(f.g.v.ONO_X, 1);
  EXPECT_LE(f.g.v.ONO_X, 350);
}

TEST(Wani, AlternatesFramesAndShowsFrame0AfterARespawn) {
  test::Fixture f;
  f.g.v.LEVEL = 3;
  // Two steps short of WANI's bound of 500. A step is 10 down and 10 to the left, so the first
  // tick leaves it at (390, 490) and the second reaches 500.
  f.g.v.WANI_Y = 480;
  f.g.v.WANI_X = 400;
  ticks(f.g, 1);
  EXPECT_EQ(f.g.v.WANI_FRAME, 1);
  EXPECT_EQ(f.g.v.WANI_Y, 490);
  EXPECT_EQ(f.g.v.WANI_X, 390);
  ticks(f.g, 1);  // 500: respawn
  EXPECT_EQ(f.g.v.WANI_Y, -200);
  EXPECT_EQ(f.g.v.WANI_FRAME, 0);
  EXPECT_GE(f.g.v.WANI_X, 300);
  EXPECT_LE(f.g.v.WANI_X, 799);
}

struct GateCase {
  std::int16_t level;
  bool zizi, wani, ono;  // which of them take their step
};

class Gates : public ::testing::TestWithParam<GateCase> {};

// ZIZI joins at level 1, WANI at 3, ONO at 4; below its level each waits.
TEST_P(Gates, OpenAtTheirLevels) {
  const GateCase& c = GetParam();
  test::Fixture f;
  GameState& v = f.g.v;
  v.LEVEL = c.level;
  // A start far from the bounds lets the result show the step alone: 115, 110 and 120 are steps of
  // 15, 10 and 20, while 100 means that the enemy waited.
  v.ZIZI_Y = v.WANI_Y = v.ONO_Y = 100;
  ticks(f.g, 1);
  EXPECT_EQ(v.ZIZI_Y, c.zizi ? 115 : 100) << "level " << c.level;
  EXPECT_EQ(v.WANI_Y, c.wani ? 110 : 100) << "level " << c.level;
  EXPECT_EQ(v.ONO_Y, c.ono ? 120 : 100) << "level " << c.level;
}

// Each gate is tried just below its level and on it; level 9 shows that the gates stay open
// further up.
INSTANTIATE_TEST_SUITE_P(All, Gates,
                         ::testing::Values(GateCase{0, false, false, false}, GateCase{1, true, false, false},
                                           GateCase{2, true, false, false}, GateCase{3, true, true, false},
                                           GateCase{4, true, true, true}, GateCase{9, true, true, true}));

TEST(GatedEnemies, WaitWhereTheyAreUntilTheirLevel) {
  test::Fixture f;
  // This has to be a copy and not a reference, or the ticks would change the values they are
  // compared with.
  const GameState before = f.g.v;
  ticks(f.g, 10);
  EXPECT_EQ(f.g.v.ZIZI_X, before.ZIZI_X);
  EXPECT_EQ(f.g.v.ZIZI_Y, before.ZIZI_Y);
  EXPECT_EQ(f.g.v.WANI_X, before.WANI_X);
  EXPECT_EQ(f.g.v.WANI_Y, before.WANI_Y);
  f.g.v.LEVEL = 1;
  ticks(f.g, 1);
  EXPECT_EQ(f.g.v.ZIZI_Y, before.ZIZI_Y + 15);
  EXPECT_EQ(f.g.v.WANI_Y, before.WANI_Y);
}

struct IslandCase {
  std::int16_t before, after;
};

// GoogleTest registers the parameterised cases as All/Islands, so the plain TEST(Islands, ...)
// cases below form a separate suite and do not use this class.
class Islands : public ::testing::TestWithParam<IslandCase> {};

TEST_P(Islands, StepDownAndWrapOnlyPastTheFieldHeight) {
  test::Fixture f;
  f.g.v.SIMA_Y[1] = GetParam().before;
  ticks(f.g, 1);
  EXPECT_EQ(f.g.v.SIMA_Y[1], GetParam().after);
  EXPECT_EQ(f.g.v.SIMA_X[1], 120);
}

// An island steps 1 down and wraps when the new place is above 417: 416 becomes 417 and stays,
// while 417 becomes 418 and goes to -120, just above the field for a picture 120 high. The last
// row starts above that place and simply steps onto it.
INSTANTIATE_TEST_SUITE_P(All, Islands,
                         ::testing::Values(IslandCase{415, 416}, IslandCase{416, 417}, IslandCase{417, -120},
                                           IslandCase{-121, -120}));

TEST(Islands, SlotsZeroToTwoStepEveryTickAndSlot3Stays) {
  test::Fixture f;
  f.g.v.SIMA_Y = {10, 20, 30, 0};
  ticks(f.g, 1);
  EXPECT_EQ(f.g.v.SIMA_Y, (std::array<std::int16_t, 4>{11, 21, 31, 0}));
  EXPECT_EQ(f.g.v.SIMA_X, (std::array<std::int16_t, 4>{300, 120, 0, 0}));
}

TEST(Islands, RepeatTheirPathEvery538TicksAndSlot3NeverMoves) {
  test::Fixture f;
  ticks(f.g, 700);  // slot 2 starts above its path; let it join
  const auto start = f.g.v.SIMA_Y;
  // The path holds the places from -120 to 417, that is 120 + 417 + 1 = 538, one per tick.
  // Changing the step or either end changes this period.
  ticks(f.g, 538);
  EXPECT_EQ(f.g.v.SIMA_Y, start);
  EXPECT_EQ(f.g.v.SIMA_X, (std::array<std::int16_t, 4>{300, 120, 0, 0}));
}

TEST(LevelTimer, RaisesTheLevelAndStopsAtItsLimit) {
  test::Fixture f;
  REN_Timer(f.g);
  EXPECT_EQ(f.g.v.LEVEL, 1);
  // One below the 16-bit maximum: the first call reaches 32767 and the second must hold there.
  // Wrapping to a negative level would shut the enemies' gates again.
  f.g.v.LEVEL = 32766;
  REN_Timer(f.g);
  REN_Timer(f.g);
  EXPECT_EQ(f.g.v.LEVEL, 32767);
}

struct RespawnCase {
  const char* name;
  std::function<void(GameState&)> place;  // due to respawn in the next tick
  double r;
  // Pointers to members let one test body read whichever coordinate the row names.
  std::int16_t GameState::*x;
  std::int16_t GameState::*y;
  std::int16_t x1, y1;  // after the respawn
};

class RespawnRange : public ::testing::TestWithParam<RespawnCase> {};

// The smallest and the largest draw of the random source give the ends of
// each respawn range: floor(r x a + b) for r = 0 and r just below 1.
TEST_P(RespawnRange, TheExtremeDrawsGiveTheEndsOfTheRange) {
  const RespawnCase& c = GetParam();
  test::Fixture f;
  c.place(f.g.v);
  // The dealt value must reach the object under test. Draws are taken in the order HOU, ZIZI,
  // WANI, ONO, cloud, so the cloud rows leave the level low: at level 4 ONO, starting at 5000,
  // would respawn as well and take the value first.
  f.g.rnd.deal({c.r});
  ticks(f.g, 1);
  EXPECT_EQ(f.g.v.*c.x, c.x1) << c.name;
  EXPECT_EQ(f.g.v.*c.y, c.y1) << c.name;
}

constexpr double kTop = Random::kLargest;

// Each row stands one step short of its respawn. With the top draw HOU gets just under 371, which
// floors to 370, and ZIZI just under -200, which floors to -201; rounding toward zero would give
// -200. The cloud rows also need the dealt value to outlast the reseed before its draw.
INSTANTIATE_TEST_SUITE_P(All, RespawnRange,
                         ::testing::Values(RespawnCase{"hou_low", [](GameState& v) { v.HOU_Y = 410; }, 0.0,
                                                       &GameState::HOU_X, &GameState::HOU_Y, 1, -100},
                                           RespawnCase{"hou_high", [](GameState& v) { v.HOU_Y = 410; }, kTop,
                                                       &GameState::HOU_X, &GameState::HOU_Y, 370, -100},
                                           RespawnCase{"zizi_low", [](GameState& v) { v.LEVEL = 1, v.ZIZI_Y = 405; },
                                                       0.0, &GameState::ZIZI_X, &GameState::ZIZI_Y, -300, -100},
                                           RespawnCase{"zizi_high", [](GameState& v) { v.LEVEL = 1, v.ZIZI_Y = 405; },
                                                       kTop, &GameState::ZIZI_X, &GameState::ZIZI_Y, -201, -100},
                                           RespawnCase{"wani_low", [](GameState& v) { v.LEVEL = 3, v.WANI_Y = 490; },
                                                       0.0, &GameState::WANI_X, &GameState::WANI_Y, 300, -200},
                                           RespawnCase{"wani_high", [](GameState& v) { v.LEVEL = 3, v.WANI_Y = 490; },
                                                       kTop, &GameState::WANI_X, &GameState::WANI_Y, 799, -200},
                                           RespawnCase{"ono_low", [](GameState& v) { v.LEVEL = 4, v.ONO_Y = 410; }, 0.0,
                                                       &GameState::ONO_X, &GameState::ONO_Y, 1, -100},
                                           RespawnCase{"ono_high", [](GameState& v) { v.LEVEL = 4, v.ONO_Y = 410; },
                                                       kTop, &GameState::ONO_X, &GameState::ONO_Y, 350, -100},
                                           RespawnCase{"cloud_low", [](GameState& v) { v.KUMO_Y = 415; }, 0.0,
                                                       &GameState::KUMO_X, &GameState::KUMO_Y, -80, -100},
                                           RespawnCase{"cloud_high", [](GameState& v) { v.KUMO_Y = 415; }, kTop,
                                                       &GameState::KUMO_X, &GameState::KUMO_Y, 336, -100}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BoundCase {
  // Becomes the test's name suffix, so it must be unique in the suite and hold only letters,
  // digits and underscores.
  const char* name;
  // Rows for gated enemies must set LEVEL too, or the enemy would wait at its starting place.
  std::function<void(GameState&)> place;
  std::int16_t GameState::*y;
  std::int16_t y1;  // after one tick
};

class RespawnBound : public ::testing::TestWithParam<BoundCase> {};

// The last place on each path before the respawn, and the respawn: each
// object's own bound (the field's height 417 for HOU and ZIZI, 420 for the
// cloud, 430 for ONO, 500 for WANI), met or passed after the step.
TEST_P(RespawnBound, StaysBeforeItsBoundAndRespawnsOnIt) {
  const BoundCase& c = GetParam();
  test::Fixture f;
  c.place(f.g.v);
  ticks(f.g, 1);
  EXPECT_EQ(f.g.v.*c.y, c.y1) << c.name;
}

// The rows come in pairs one pixel apart, so a bound or step that is off by one breaks one of
// them: HOU goes from 406 to 416 and stays, but from 407 to 417 and respawns. Only Y is compared,
// because the new X is a random draw.
INSTANTIATE_TEST_SUITE_P(
    All, RespawnBound,
    ::testing::Values(
        BoundCase{"hou_on", [](GameState& v) { v.HOU_Y = 407; }, &GameState::HOU_Y, -100},
        BoundCase{"hou_short", [](GameState& v) { v.HOU_Y = 406; }, &GameState::HOU_Y, 416},
        BoundCase{"zizi_short", [](GameState& v) { v.LEVEL = 1, v.ZIZI_Y = 401; }, &GameState::ZIZI_Y, 416},
        BoundCase{"zizi_on", [](GameState& v) { v.LEVEL = 1, v.ZIZI_Y = 402; }, &GameState::ZIZI_Y, -100},
        BoundCase{"cloud_short", [](GameState& v) { v.KUMO_Y = 414; }, &GameState::KUMO_Y, 419},
        BoundCase{"cloud_on", [](GameState& v) { v.KUMO_Y = 415; }, &GameState::KUMO_Y, -100},
        BoundCase{"ono_short", [](GameState& v) { v.LEVEL = 4, v.ONO_Y = 409; }, &GameState::ONO_Y, 429},
        BoundCase{"ono_on", [](GameState& v) { v.LEVEL = 4, v.ONO_Y = 410; }, &GameState::ONO_Y, -100},
        BoundCase{"wani_short", [](GameState& v) { v.LEVEL = 3, v.WANI_Y = 489; }, &GameState::WANI_Y, 499},
        BoundCase{"wani_on", [](GameState& v) { v.LEVEL = 3, v.WANI_Y = 490; }, &GameState::WANI_Y, -200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RespawnDraws, ComeInTheOrderHouZiziWaniOnoThenCloud) {
  // Two games in step: all four enemies and the cloud respawn in one tick.
  test::Fixture f;
  GameState& v = f.g.v;
  v.LEVEL = 4;
  v.HOU_Y = 410;
  v.ZIZI_Y = 410;
  v.WANI_Y = 495;
  v.ONO_Y = 420;
  v.KUMO_Y = 415;
  // A copy of the generator taken before the tick starts from the same state, so repeating the
  // draws in the expected order gives the same values. It must be copied before the tick uses any
  // draw, and reseeded only before the cloud's, as the tick does.
  Random expected = f.g.rnd;
  ticks(f.g, 1);
  EXPECT_EQ(v.HOU_X, expected.draw(370, 1));
  EXPECT_EQ(v.ZIZI_X, expected.draw(100, -300));
  EXPECT_EQ(v.WANI_X, expected.draw(500, 300));
  EXPECT_EQ(v.ONO_X, expected.draw(350, 1));
  expected.reseed(12345u + 1);
  EXPECT_EQ(v.KUMO_X, expected.draw(417, -80));
}
