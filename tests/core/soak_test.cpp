// Plays a long game with random keys, the level timer and the game-over
// timer, checking after every tick that each value stays in its range, and
// that the frame on the play field, composed where things changed, is the
// one a whole recomposition of the same state gives, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "game/damage.h"
#include "game/enemies.h"
#include "game/player.h"
#include "game/tick.h"
#include "recorder.h"

using namespace game;

namespace {

long long fromEnvironment(const char* name, long long fallback) {
  const char* n = std::getenv(name);
  return n != nullptr ? std::atoll(n) : fallback;
}

#define IN_RANGE(value, lo, hi)                                      \
  do {                                                               \
    const long long x_ = (value);                                    \
    if (x_ < (lo) || x_ > (hi)) {                                    \
      ADD_FAILURE() << #value << " = " << x_ << " at tick " << tick; \
      return false;                                                  \
    }                                                                \
  } while (0)

bool inRanges(const GameState& v, long long tick) {
  IN_RANGE(v.STRIP_Y, 0, 0);
  IN_RANGE(v.NUPO_FRAME, 0, 1);
  IN_RANGE(v.WANI_FRAME, 0, 1);
  IN_RANGE(v.RO_NEXT, 0, 21);
  IN_RANGE(v.KEY_UP + v.KEY_DOWN * 2 + v.KEY_LEFT * 4 + v.KEY_RIGHT * 8, 0, 15);
  IN_RANGE(v.BAKU_STATE, 0, 5);
  IN_RANGE(v.BAKU_FRAME1, 0, 2);
  IN_RANGE(v.BAKU_FRAME2, 0, 2);
  IN_RANGE(v.BAKU_FRAME3, 0, 2);
  IN_RANGE(v.BAKU_FRAME5, 0, 2);
  for (int i = 0; i < 3; ++i) IN_RANGE(v.SIMA_Y[i], -250, 417);
  IN_RANGE(v.SIMA_X[3] | v.SIMA_Y[3], 0, 0);
  IN_RANGE(v.KUMO_Y, -100, 419);
  IN_RANGE(v.KUMO_X, -80, 336);
  IN_RANGE(v.HOU_Y, -250, 416);
  IN_RANGE(v.ZIZI_Y, -1000, 416);
  IN_RANGE(v.WANI_Y, -200, 499);
  IN_RANGE(v.ONO_Y, -100, 5000);
  IN_RANGE(v.SU_ONES % 18 + v.SU_TENS % 18 + v.SU_HUNDREDS % 18, 0, 0);
  IN_RANGE(v.SU_ONES, 0, 162);
  IN_RANGE(v.SU_TENS, 0, 162);
  if (SCORE < 32767) IN_RANGE(SCORE - (v.SU_HUNDREDS / 18 * 100 + v.SU_TENS / 18 * 10 + v.SU_ONES / 18), 0, 0);
  if (v.DAMAGE < 32767) IN_RANGE(v.DAMAGE % 10, 0, 0);  // 10 per touch, held at its limit
  return true;
}

// The coming tick on a twin of the game that composes its frame whole.
void tickWhole(test::Fixture& twin, const Game& g) {
  const std::int16_t score = SCORE, hiscore = HISCORE;
  twin.g.v = g.v;
  twin.g.rnd = g.rnd;
  twin.g.over = g.over;
  twin.g.fieldWidthUnits = g.fieldWidthUnits;
  twin.g.M[FIELD].setScaleWidth(g.M[FIELD].ScaleWidth());  // narrowing after the game's end
  twin.g.changes.forget();
  TimerALL_Timer(twin.g);
  SCORE = score;
  HISCORE = hiscore;
}

}  // namespace

TEST(Soak, RandomPlayKeepsEveryValueInItsRange) {
  // One game per run of the program: when a game is over, the next one
  // starts as a new run would.
  auto f = std::make_unique<test::Fixture>();
  std::mt19937_64 rng(std::uint64_t(fromEnvironment("NUPORO_SOAK_SEED", 20261218)));
  const std::int16_t keys[] = {37, 38, 39, 40, 90, 90, 90, 16, 65};
  const long long total = fromEnvironment("NUPORO_SOAK_TICKS", 2'000'000);
  int games = 1, bestScore = 0, mostDamage = 0;
  test::Fixture twin;
  long long compared = 0;
  for (long long tick = 0; tick < total; ++tick) {
    const unsigned roll = unsigned(rng() % 64);
    if (roll < 6) Form_KeyDown(f->g, keys[rng() % 9], std::int16_t(rng() % 8));
    else if (roll < 8) Form_KeyUp(f->g, keys[rng() % 9], 0);
    // Level timer every 7 s of ticks; the game-over timer when it is on. The
    // frame tick goes on during the shrink, as if the help window resumed it.
    if (tick % 448 == 447) REN_Timer(f->g);
    if (f->out.gameOverTimer) Timer1_Timer(f->g);
    const bool frame = !f->g.over;
    if (frame) tickWhole(twin, f->g);
    TimerALL_Timer(f->g);
    if (frame) {
      ++compared;
      if (!(twin.g.M[FIELD] == f->g.M[FIELD])) {
        ADD_FAILURE() << "frame at tick " << tick << " differs from its whole recomposition";
        return;
      }
    }
    if (tick % 4096 == 0) f->out.calls.clear();
    if (!inRanges(f->g.v, tick)) return;
    if (f->g.over) {
      bestScore = std::max(bestScore, int(SCORE));
      mostDamage = std::max(mostDamage, int(f->g.v.DAMAGE));
      f = std::make_unique<test::Fixture>();
      ++games;
    }
  }
  bestScore = std::max(bestScore, int(SCORE));
  std::printf("frames compared with their whole recomposition: %lld of %lld ticks\n", compared, total);
  RecordProperty("frames_compared", std::to_string(compared));
  EXPECT_GT(compared, total / 2);
  EXPECT_GT(f->g.changes.partialFrames(), f->g.changes.frames() / 2) << "frames were composed whole";
  EXPECT_GT(games, 1);
  EXPECT_GT(bestScore, 0);
  EXPECT_GT(mostDamage, 100);  // touches during the shrink
}
