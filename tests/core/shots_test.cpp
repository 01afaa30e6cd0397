/*
 * Checks how shots move, hit and score, how the explosion that follows plays, and how SUZI counts
 * points. shotStep moves the shots up, then tests them against the enemies; a hit scores, plays a
 * sound, moves the shot aside and sets BAKU_STATE. Tests of the hit alone call shotStep; those
 * that need enemies to move or explosions to play run a whole TimerALL_Timer. An explosion shows
 * three frames in successive ticks, the last of which parks an enemy. SCORE is program-wide, and
 * building a new Fixture brings it back to 0.
 */
#include "game/shots.h"

#include <gtest/gtest.h>

#include "game/enemies.h"
#include "game/tick.h"
#include "recorder.h"

using namespace game;

namespace {

using test::clearField;

const gfx::Pixel kFrameColour[3] = {gfx::rgb(250, 10, 10), gfx::rgb(10, 250, 10), gfx::rgb(10, 10, 250)};

// A fixture whose three explosion frames have colours of their own.
struct ExplosionFixture : test::Fixture {
  ExplosionFixture() {
    // The overrides still take effect after Form_Load in the base constructor, because the sheet
    // loads its pictures at the first tick. A solid colour per frame lets one pixel tell which
    // frame was drawn.
    for (int i = 0; i < 3; ++i) pictures.overrides[{gfx::Pic::BAKU, i}] = gfx::Surface(40, 40, kFrameColour[i]);
    clearField(g.v);
  }
  gfx::Pixel fieldAt(int x, int y) const { return g.M[FIELD].at(x, y); }
};

}  // namespace

struct BoxCase {
  const char* name;
  int x, y;  // shot place after its step
  bool hits;
};

class ShotBox : public ::testing::TestWithParam<BoxCase> {};

// HOU's box at (100, 100), 40 x 40; every bound inclusive.
TEST_P(ShotBox, InclusiveBoundsAtTheShotsMovedPlace) {
  const BoxCase& c = GetParam();
  test::Fixture f;
  clearField(f.g.v);
  f.g.v.HOU_X = 100;
  f.g.v.HOU_Y = 100;
  f.g.v.RO_X[4] = c.x;
  f.g.v.RO_Y[4] = c.y + kShotStep;
  shotStep(f.g);
  EXPECT_EQ(SCORE, c.hits ? 1 : 0) << c.name;
  EXPECT_EQ(f.g.v.RO_X[4], c.hits ? -1000 : c.x) << c.name;
  EXPECT_EQ(f.g.v.RO_Y[4], c.y) << c.name;
  EXPECT_EQ(f.g.v.BAKU_STATE, c.hits ? BAKU_HOU : BAKU_NONE) << c.name;
}

// The shot counts as 20 x 20: at x = 80 its right edge, 100, lies on HOU's left edge and hits,
// while 79 ends at 99 and misses. HOU's own right edge is 100 + 40 = 140, so 141 misses.
INSTANTIATE_TEST_SUITE_P(
    All, ShotBox,
    ::testing::Values(BoxCase{"left_edge_at_right_of_enemy", 140, 110, true},
                      BoxCase{"one_further_right", 141, 110, false}, BoxCase{"right_edge_on_enemy_left", 80, 110, true},
                      BoxCase{"one_further_left", 79, 110, false}, BoxCase{"bottom_on_enemy_top", 110, 80, true},
                      BoxCase{"one_higher", 110, 79, false}, BoxCase{"top_on_enemy_bottom", 110, 140, true},
                      BoxCase{"one_lower", 110, 141, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct KindBox {
  const char* name;
  std::int16_t GameState::*x;
  std::int16_t GameState::*y;
  int w, h;  // the kind's box against shots: its sprite's size
};

class ShotBoxOfEachKind : public ::testing::TestWithParam<KindBox> {};

// At level 0 the gated kinds wait where they are put; HOU is put so that its
// step takes it to (100, 100). The shot is tested 30 above where it starts.
TEST_P(ShotBoxOfEachKind, ReachesTheBoxsRightAndBottomEdgesInclusive) {
  const KindBox& c = GetParam();
  struct Shot {
    int x, y;
    bool hits;
  };
  // For WANI, 70 wide, x = 170 still touches and 171 does not. The other coordinate stays at 110,
  // inside all four boxes, so one edge decides.
  for (const Shot& s : {Shot{100 + c.w, 110, true}, Shot{101 + c.w, 110, false}, Shot{110, 100 + c.h, true},
                        Shot{110, 101 + c.h, false}}) {
    test::Fixture f;
    clearField(f.g.v);
    f.g.v.*c.x = 100;
    f.g.v.*c.y = c.x == &GameState::HOU_X ? 90 : 100;
    f.g.v.RO_X[0] = s.x;
    f.g.v.RO_Y[0] = s.y + 30;
    TimerALL_Timer(f.g);
    EXPECT_EQ(SCORE, s.hits ? 1 : 0) << c.name << " shot at " << s.x << ", " << s.y;
  }
}

INSTANTIATE_TEST_SUITE_P(All, ShotBoxOfEachKind,
                         ::testing::Values(KindBox{"hou", &GameState::HOU_X, &GameState::HOU_Y, 40, 40},
                                           KindBox{"zizi", &GameState::ZIZI_X, &GameState::ZIZI_Y, 50, 50},
                                           KindBox{"wani", &GameState::WANI_X, &GameState::WANI_Y, 70, 70},
                                           KindBox{"ono", &GameState::ONO_X, &GameState::ONO_Y, 30, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// After its step the shot is at y = 110, inside both boxes. One point and one sound show that it
// is spent on HOU and does not count against ZIZI too.
TEST(Shots, TheFirstKindMetTakesTheHit) {
  test::Fixture f;
  clearField(f.g.v);
  f.g.v.HOU_X = f.g.v.ZIZI_X = 100;
  f.g.v.HOU_Y = f.g.v.ZIZI_Y = 100;
  f.g.v.RO_X[0] = 110;
  f.g.v.RO_Y[0] = 140;
  shotStep(f.g);
  EXPECT_EQ(SCORE, 1);
  EXPECT_EQ(f.g.v.BAKU_STATE, BAKU_HOU);
  EXPECT_EQ(f.out.take(), std::vector<std::string>{"bo.wav async"});
  EXPECT_EQ(f.g.v.ZIZI_X, 100);
}

// A hit enemy stays where it is until its explosion ends, so the second shot of the same step
// still finds WANI.
TEST(Shots, TwoShotsOnOneEnemyBothScore) {
  test::Fixture f;
  clearField(f.g.v);
  f.g.v.WANI_X = 100;
  f.g.v.WANI_Y = 100;
  f.g.v.RO_X[3] = 110;
  f.g.v.RO_X[9] = 150;
  f.g.v.RO_Y[3] = f.g.v.RO_Y[9] = 150;
  shotStep(f.g);
  EXPECT_EQ(SCORE, 2);
  EXPECT_EQ(f.out.take(), (std::vector<std::string>{"bo.wav async", "bo.wav async"}));
  EXPECT_EQ(f.g.v.BAKU_STATE, BAKU_WANI);
}

TEST(Shots, AShotMeetingOnlyAfterItsStepHitsInThisTick) {
  // Drawn at y = 160 (below HOU's box), tested at y = 130 (inside it).
  test::Fixture f;
  clearField(f.g.v);
  f.g.v.HOU_X = 100;
  f.g.v.HOU_Y = 80;  // steps to 90 before the shots move
  f.g.v.RO_X[0] = 110;
  // After its step HOU covers y 90 to 130, so the shot, moved from 160 to 130, meets it on the
  // inclusive bottom edge.
  f.g.v.RO_Y[0] = 160;
  TimerALL_Timer(f.g);
  EXPECT_EQ(SCORE, 1);
}

TEST(Shots, AParkedShotRisesForEverAndNeverScoresAgain) {
  test::Fixture f;
  f.g.v.RO_X[0] = -1000;  // where a shot that hit is parked
  f.g.v.RO_Y[0] = 200;
  // The shot climbs past ZIZI's waiting height of -1000, but its x keeps it clear of ZIZI's -100
  // to -1.
  for (int i = 0; i < 100; ++i) shotStep(f.g);
  EXPECT_EQ(f.g.v.RO_Y[0], 200 - 3000);
  EXPECT_EQ(SCORE, 0);
  // From 10 above the smallest 32-bit value, a step of 30 would overflow; the shot has to stop at
  // the limit instead.
  f.g.v.RO_Y[5] = std::numeric_limits<std::int32_t>::min() + 10;
  shotStep(f.g);
  EXPECT_EQ(f.g.v.RO_Y[5], std::numeric_limits<std::int32_t>::min());
}

TEST(Shots, AWaitingZiziCanBeShotOutsideTheField) {
  test::Fixture f;
  const std::int16_t x = f.g.v.ZIZI_X;  // -100 to -1, waiting at y = -1000
  f.g.v.RO_X[0] = x;
  f.g.v.RO_Y[0] = -1000 + 30;
  // The first tick moves the shot from -970 to -1000 and scores; the third shows the last frame
  // and parks ZIZI at 800.
  for (int i = 0; i < 3; ++i) TimerALL_Timer(f.g);
  EXPECT_EQ(SCORE, 1);
  EXPECT_EQ(f.g.v.ZIZI_X, 800);
  EXPECT_EQ(f.g.v.BAKU_STATE, BAKU_NONE);
}

TEST(Explosion, FramesInTicksTThenT1ThenT2AndTheEnemyIsParked) {
  ExplosionFixture f;
  f.g.v.HOU_X = 200;
  f.g.v.HOU_Y = 190;  // at 200 after its step
  f.g.v.RO_X[0] = 210;
  f.g.v.RO_Y[0] = 250;
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.fieldAt(220, 220), kFrameColour[0]);
  EXPECT_EQ(f.g.v.BAKU_FRAME1, 1);
  TimerALL_Timer(f.g);  // HOU at 210
  // The explosion follows HOU, which keeps moving: drawn from y = 210 and 40 high, its last row is
  // 249, and a tick later 259.
  EXPECT_EQ(f.fieldAt(220, 249), kFrameColour[1]);
  EXPECT_EQ(f.g.v.HOU_X, 200);
  TimerALL_Timer(f.g);  // HOU at 220
  EXPECT_EQ(f.fieldAt(220, 259), kFrameColour[2]);
  EXPECT_EQ(f.g.v.BAKU_STATE, BAKU_NONE);
  EXPECT_EQ(f.g.v.BAKU_FRAME1, 0);
  EXPECT_EQ(f.g.v.HOU_X, -100);
  EXPECT_EQ(f.g.v.HOU_Y, 220);
  TimerALL_Timer(f.g);
  EXPECT_NE(f.fieldAt(220, 259), kFrameColour[2]);
}

TEST(Explosion, WaniAndOnoShareOneCounter) {
  ExplosionFixture f;  // level 0: both wait where they are put
  f.g.v.WANI_X = 100;
  f.g.v.WANI_Y = 200;
  f.g.v.RO_X[0] = 110;
  f.g.v.RO_Y[0] = 260;
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.fieldAt(130, 250), kFrameColour[0]);  // drawn at (115, 230)
  EXPECT_EQ(f.g.v.BAKU_FRAME3, 1);

  f.g.v.ONO_X = 300;
  f.g.v.ONO_Y = 200;
  f.g.v.RO_X[1] = 305;
  f.g.v.RO_Y[1] = 260;
  // The new hit takes over BAKU_STATE while the shared counter stays at 1, so ONO's explosion
  // opens with frame 1 and ends a tick sooner. WANI's own never reaches the end that would park
  // it.
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.BAKU_STATE, BAKU_ONO);
  EXPECT_EQ(f.fieldAt(310, 210), kFrameColour[1]);
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.fieldAt(310, 210), kFrameColour[2]);
  EXPECT_EQ(f.g.v.BAKU_STATE, BAKU_NONE);
  EXPECT_EQ(f.g.v.ONO_X, 3200);
  EXPECT_EQ(f.g.v.WANI_X, 100);  // abandoned: stays in play
}

TEST(Explosion, AHitWhileAnotherRunsReplacesItAndLeavesItsCounter) {
  ExplosionFixture f;
  f.g.v.BAKU_STATE = BAKU_ZIZI;
  f.g.v.BAKU_FRAME2 = 1;
  f.g.v.HOU_X = 200;
  f.g.v.HOU_Y = 190;
  f.g.v.RO_X[0] = 210;
  f.g.v.RO_Y[0] = 250;
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.BAKU_STATE, BAKU_HOU);
  // Had ZIZI's explosion still been played in this tick, its counter would have moved on to 2.
  EXPECT_EQ(f.g.v.BAKU_FRAME2, 1);
  EXPECT_EQ(f.g.v.BAKU_FRAME1, 1);
}

struct ParkCase {
  const char* name;
  std::int16_t state;
  std::int16_t GameState::*x;
  std::int16_t GameState::*y;
  std::int16_t GameState::*frame;
  std::int16_t parkedX;
};

class ParkedAtTheEnd : public ::testing::TestWithParam<ParkCase> {};

// The tick that shows frame 2 ends the effect and parks the enemy sideways,
// each kind at its own x; its y is left to its path.
TEST_P(ParkedAtTheEnd, EachKindGoesToItsOwnPlace) {
  const ParkCase& c = GetParam();
  ExplosionFixture f;  // level 0: the gated kinds wait, HOU steps 10
  f.g.v.*c.x = 150;
  f.g.v.*c.y = 100;
  f.g.v.BAKU_STATE = c.state;
  // Starting at the last frame brings the end in one tick; no shot is needed, as BAKU_STATE says
  // whose explosion runs.
  f.g.v.*c.frame = 2;
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.BAKU_STATE, BAKU_NONE) << c.name;
  EXPECT_EQ(f.g.v.*c.frame, 0) << c.name;
  EXPECT_EQ(f.g.v.*c.x, c.parkedX) << c.name;
  EXPECT_EQ(f.g.v.*c.y, c.state == BAKU_HOU ? 110 : 100) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    All, ParkedAtTheEnd,
    ::testing::Values(ParkCase{"hou", 1, &GameState::HOU_X, &GameState::HOU_Y, &GameState::BAKU_FRAME1, -100},
                      ParkCase{"zizi", 2, &GameState::ZIZI_X, &GameState::ZIZI_Y, &GameState::BAKU_FRAME2, 800},
                      ParkCase{"wani", 3, &GameState::WANI_X, &GameState::WANI_Y, &GameState::BAKU_FRAME3, 1600},
                      ParkCase{"ono", 4, &GameState::ONO_X, &GameState::ONO_Y, &GameState::BAKU_FRAME3, 3200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Explosion, TheHerosEndsWithoutMovingAnything) {
  ExplosionFixture f;
  f.g.v.BAKU_STATE = BAKU_NUPO;
  f.g.v.BAKU_FRAME5 = 2;
  GameState expected = f.g.v;
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.BAKU_STATE, BAKU_NONE);
  EXPECT_EQ(f.g.v.BAKU_FRAME5, 0);
  EXPECT_EQ(f.g.v.NUPO_X, expected.NUPO_X);
  EXPECT_EQ(f.g.v.NUPO_Y, expected.NUPO_Y);
  EXPECT_EQ(f.g.v.HOU_X, expected.HOU_X);
}

// Offsets move 18 per digit. 1234 points give 4 x 18 = 72, 3 x 18 = 54 and 12 x 18 = 216: ones and
// tens wrap after 162, while hundreds run on past nine.
struct SuziCase {
  int points;
  std::int16_t ones, tens, hundreds;
};

class Suzi : public ::testing::TestWithParam<SuziCase> {};

TEST_P(Suzi, AdvancesTheThreeDigitOffsets) {
  const SuziCase& c = GetParam();
  test::Fixture f;
  for (int i = 0; i < c.points; ++i) SUZI(f.g);
  EXPECT_EQ(SCORE, c.points);
  EXPECT_EQ(f.g.v.SU_ONES, c.ones);
  EXPECT_EQ(f.g.v.SU_TENS, c.tens);
  EXPECT_EQ(f.g.v.SU_HUNDREDS, c.hundreds);
}

INSTANTIATE_TEST_SUITE_P(All, Suzi,
                         ::testing::Values(SuziCase{1, 18, 0, 0}, SuziCase{9, 162, 0, 0}, SuziCase{10, 0, 18, 0},
                                           SuziCase{999, 162, 162, 162}, SuziCase{1000, 0, 0, 180},
                                           SuziCase{1234, 72, 54, 216}));

TEST(Suzi, TheScoreStopsAtItsLimit) {
  test::Fixture f;
  SCORE = 32766;
  // The ones digit of 32766 is 6, so its offset is 6 x 18 = 108, and the next point makes it 126.
  // At 32767, the most a 16-bit score holds, a further point must leave both alone, or the digits
  // would drift from SCORE.
  f.g.v.SU_ONES = 108;
  SUZI(f.g);
  EXPECT_EQ(SCORE, 32767);
  EXPECT_EQ(f.g.v.SU_ONES, 126);
  SUZI(f.g);
  EXPECT_EQ(SCORE, 32767);
  EXPECT_EQ(f.g.v.SU_ONES, 126);
}
