#include "game/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/shots.h"
#include "game/tick.h"
#include "recorder.h"

using namespace game;

namespace {

using test::clearField;

const std::vector<std::string> kStopSteps = {"TimerALL off", "nothing.wav sync", "Timer1 on", "close all",
                                             "kurau.wav async"};

// Runs the two 1 ms timers as the event loop delivers them: one event of each
// that is on, the game-over timer first. `at` runs before each event.
void runTimers(test::Fixture& f, int events, const std::function<void(int)>& at = {}) {
  for (int e = 0; e < events; ++e) {
    if (at) at(e);
    if (f.out.gameOverTimer) Timer1_Timer(f.g);
    if (f.out.frameTimer) TimerALL_Timer(f.g);
  }
}

// Ends a game: DAMAGE 90 and a HOU that touches the hero in the next tick.
void gameOverTick(test::Fixture& f) {
  clearField(f.g.v);
  f.g.v.DAMAGE = 90;
  f.g.v.HOU_X = 200;
  f.g.v.HOU_Y = 330;
  TimerALL_Timer(f.g);
  ASSERT_TRUE(f.out.gameOverTimer);
}

long count(const std::vector<std::string>& calls, const std::string& call) {
  return std::count(calls.begin(), calls.end(), call);
}

}  // namespace

struct TouchCase {
  const char* name;
  int dx, dy;  // enemy relative to the hero at (200, 200)
  bool touches;
};

class HeroBox : public ::testing::TestWithParam<TouchCase> {};

// The hero's 35 x 35 box against a 40 x 40 box for every kind.
TEST_P(HeroBox, InclusiveBoundsWithA40PixelEnemyBox) {
  const TouchCase& c = GetParam();
  for (int kind = 0; kind < 4; ++kind) {
    test::Fixture f;
    GameState& v = f.g.v;
    clearField(v);
    v.NUPO_X = v.NUPO_Y = 200;
    std::int16_t* xs[] = {&v.HOU_X, &v.ZIZI_X, &v.WANI_X, &v.ONO_X};
    std::int16_t* ys[] = {&v.HOU_Y, &v.ZIZI_Y, &v.WANI_Y, &v.ONO_Y};
    *xs[kind] = std::int16_t(200 + c.dx);
    *ys[kind] = std::int16_t(200 + c.dy);
    playerHits(f.g);
    EXPECT_EQ(v.DAMAGE, c.touches ? 10 : 0) << c.name << " kind " << kind;
    EXPECT_EQ(v.BAKU_STATE, c.touches ? BAKU_NUPO : BAKU_NONE) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, HeroBox,
    ::testing::Values(TouchCase{"enemy_left_edge_on_hero_right", 35, 0, true},
                      TouchCase{"one_further_right", 36, 0, false}, TouchCase{"ten_pixels_past_an_ono", -40, 0, true},
                      TouchCase{"one_further_left", -41, 0, false}, TouchCase{"enemy_top_on_hero_bottom", 0, 35, true},
                      TouchCase{"one_lower", 0, 36, false}, TouchCase{"enemy_box_bottom_on_hero_top", 0, -40, true},
                      TouchCase{"one_higher", 0, -41, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Damage, EachTouchCostsTenAndTheExplosionShowsInTheNextTick) {
  test::Fixture f;
  clearField(f.g.v);
  f.g.v.HOU_X = 200;
  f.g.v.HOU_Y = 330;  // 340 after its step: touching the hero at (200, 350)
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.DAMAGE, 10);
  EXPECT_EQ(f.g.v.BAKU_STATE, BAKU_NUPO);
  EXPECT_EQ(f.g.v.BAKU_FRAME5, 0);
  EXPECT_EQ(f.out.take(), std::vector<std::string>{"kurau.wav async"});
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.DAMAGE, 20);
  EXPECT_EQ(f.g.v.BAKU_FRAME5, 1);
}

TEST(Damage, AHouFallingThroughAStillHeroCosts70Or80) {
  for (const auto& [startY, cost] : {std::pair{-250, 80}, std::pair{-244, 70}}) {
    test::Fixture f;
    f.g.v.HOU_Y = std::int16_t(startY);
    for (int i = 0; i < 66; ++i) TimerALL_Timer(f.g);
    EXPECT_EQ(f.g.v.DAMAGE, cost) << "from y " << startY;
  }
}

TEST(GameOver, DamageNinetyAndATouchRunsTheWholeSequence) {
  test::Fixture f;
  clearField(f.g.v);
  f.g.v.DAMAGE = 90;
  f.g.v.HOU_X = 200;
  f.g.v.HOU_Y = 330;
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.DAMAGE, 100);
  EXPECT_EQ(f.out.take(), kStopSteps);
  EXPECT_FALSE(f.out.frameTimer);
  EXPECT_TRUE(f.out.gameOverTimer);
  // The tick still ends with its frame on the field.
  EXPECT_TRUE(test::samePixels(f.g.M[FIELD], f.g.M[BACK]));

  std::vector<std::string> expected;
  for (int n = 1; n <= 40; ++n) {
    Timer1_Timer(f.g);
    EXPECT_EQ(f.g.fieldWidthUnits, 6315 - 150 * n);
    EXPECT_EQ(f.g.M[FIELD].ScaleWidth(), 421 - 10 * n - 4);
    expected.push_back("width " + std::to_string(6315 - 150 * n));
  }
  EXPECT_EQ(f.g.fieldWidthUnits, 315);  // 21 pixels after 40 events
  Timer1_Timer(f.g);
  expected.insert(expected.end(), {"width 165", "Timer1 off", "TimerALL off", "width 0", "result"});
  EXPECT_EQ(f.out.take(), expected);
  EXPECT_EQ(f.g.M[FIELD].ScaleWidth(), 0);
}

TEST(GameOver, TwoTouchesInTheLastTickGive110AndStopTwice) {
  test::Fixture f;
  clearField(f.g.v);
  f.g.v.DAMAGE = 90;
  f.g.v.HOU_X = 200;
  f.g.v.HOU_Y = 330;
  f.g.v.LEVEL = 1;
  f.g.v.ZIZI_X = 195;
  f.g.v.ZIZI_Y = 325;  // 210, 340 after its step
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.DAMAGE, 110);
  std::vector<std::string> twice = kStopSteps;
  twice.insert(twice.end(), kStopSteps.begin(), kStopSteps.end());
  EXPECT_EQ(f.out.take(), twice);
}

TEST(GameOver, HelpDuringTheShrinkStillEndsTheGameOnce) {
  test::Fixture f;
  gameOverTick(f);
  f.g.v.HOU_Y = -250;  // the next HOU reaches the hero 56 ticks later, after the shrink
  int results = 0;
  f.out.onShowResult = [&] {
    ++results;
    f.out.calls.clear();
  };
  runTimers(f, 400, [&](int e) {
    if (e == 5) f.out.setFrameTimer(true);  // the help window's button
  });
  EXPECT_EQ(results, 1);
  EXPECT_EQ(f.g.v.DAMAGE, 100);
  EXPECT_TRUE(f.g.over);
  EXPECT_FALSE(f.out.frameTimer);
  EXPECT_FALSE(f.out.gameOverTimer);
  EXPECT_EQ(f.out.calls, std::vector<std::string>{}) << "nothing happens behind the result";
}

// Pins a guard no player reaches: once the result window is up the timers are
// off and the window is modal, so nothing calls the tick, the game-over timer
// or KURAU; should anything do so, the ended game stays as it is.
TEST(GameOver, OnceOverNoHandlerOfTheGameActs) {
  test::Fixture f;
  gameOverTick(f);
  runTimers(f, 41);
  ASSERT_TRUE(f.g.over);
  f.out.calls.clear();
  f.g.v.HOU_Y = 330;  // touching the hero after a step
  const GameState before = f.g.v;
  const gfx::Surface field = f.g.M[FIELD];
  f.out.setFrameTimer(true);  // the version window's button, had it been open
  f.out.setGameOverTimer(true);
  f.out.calls.clear();
  TimerALL_Timer(f.g);
  Timer1_Timer(f.g);
  KURAU(f.g);
  EXPECT_EQ(f.out.calls, std::vector<std::string>{});
  EXPECT_EQ(f.g.v, before);
  EXPECT_EQ(f.g.M[FIELD], field);
  EXPECT_EQ(f.g.fieldWidthUnits, 0);
}

// The field narrows away while the help window is still open (the game-over
// timer runs on inside it); closing help afterwards starts nothing again. That
// second half pins a guard: no player can press help's button behind the
// modal result window.
TEST(GameOver, TheResultOpeningBehindTheHelpWindowEndsTheGameToo) {
  test::Fixture f;
  gameOverTick(f);
  f.out.calls.clear();
  for (int e = 0; e < 41; ++e) Timer1_Timer(f.g);  // inside the help window
  EXPECT_EQ(count(f.out.calls, "result"), 1);
  f.out.setFrameTimer(true);  // help's button
  f.out.calls.clear();
  f.g.v.HOU_Y = 330;
  runTimers(f, 100);
  EXPECT_EQ(f.out.calls, std::vector<std::string>{});
  EXPECT_EQ(f.g.v.DAMAGE, 100);
}

TEST(GameOver, ResumedTicksDuringTheShrinkStopAgainAtTheNextTouch) {
  test::Fixture f;
  clearField(f.g.v);
  f.g.v.DAMAGE = 100;
  Timer1_Timer(f.g);
  f.g.v.HOU_X = 200;
  f.g.v.HOU_Y = 330;
  TimerALL_Timer(f.g);  // the help window's button turned the frame timer on again
  EXPECT_EQ(f.g.v.DAMAGE, 110);
  const auto calls = f.out.take();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.end()), kStopSteps);
}
