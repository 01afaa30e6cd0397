/*
 * Checks the state Form_Load leaves before a tick has run, and the random source that places ZIZI
 * and WANI. Tests of the finished state build a Fixture, whose constructor zeroes SCORE and
 * HISCORE, runs Form_Load and then clears the recorded calls. Tests that must see those calls, or
 * deal random values beforehand, put recorder, sheet and game together by hand and call Form_Load
 * themselves.
 */
#include <gtest/gtest.h>

#include "recorder.h"

using namespace game;

namespace {

// Read before any test runs: the program-wide score as the program starts.
const std::int16_t kScoreAtStart = SCORE;

}  // namespace

// A Fixture sets SCORE to 0 itself, so reading SCORE here would depend on which tests ran before;
// the copy taken during static initialisation does not.
TEST(Setup, TheScoreIsZeroWhenTheProgramStarts) { EXPECT_EQ(kScoreAtStart, 0); }

TEST(Setup, EveryValueAfterFormLoad) {
  test::Fixture f;
  const GameState& v = f.g.v;
  EXPECT_EQ(v.NUPO_X, 200);
  EXPECT_EQ(v.NUPO_Y, 350);
  EXPECT_EQ(v.SIMA_X, (std::array<std::int16_t, 4>{300, 120, 0, 0}));
  EXPECT_EQ(v.SIMA_Y, (std::array<std::int16_t, 4>{100, 0, -250, 0}));
  EXPECT_EQ(v.HOU_X, 200);
  EXPECT_EQ(v.HOU_Y, -250);
  EXPECT_GE(v.ZIZI_X, -100);
  EXPECT_LE(v.ZIZI_X, -1);
  EXPECT_EQ(v.ZIZI_Y, -1000);
  EXPECT_GE(v.WANI_X, 300);
  EXPECT_LE(v.WANI_X, 799);
  EXPECT_EQ(v.WANI_Y, -200);
  EXPECT_EQ(v.ONO_X, 0);
  EXPECT_EQ(v.ONO_Y, 5000);
  for (int i = 0; i < kShots; ++i) {
    EXPECT_EQ(v.RO_X[i], -10000);
    EXPECT_EQ(v.RO_Y[i], -10000);
  }
  // Everything else starts at 0.
  struct Start {
    const char* name;
    std::int16_t GameState::*var;
    std::int16_t value;
  };
  for (const Start& s :
       {Start{"KUMO_X", &GameState::KUMO_X, 0},           Start{"KUMO_Y", &GameState::KUMO_Y, 0},
        Start{"STRIP_Y", &GameState::STRIP_Y, 0},         Start{"NUPO_FRAME", &GameState::NUPO_FRAME, 0},
        Start{"RO_NEXT", &GameState::RO_NEXT, 0},         Start{"KEY_UP", &GameState::KEY_UP, 0},
        Start{"KEY_DOWN", &GameState::KEY_DOWN, 0},       Start{"KEY_LEFT", &GameState::KEY_LEFT, 0},
        Start{"KEY_RIGHT", &GameState::KEY_RIGHT, 0},     Start{"BAKU_STATE", &GameState::BAKU_STATE, 0},
        Start{"BAKU_FRAME1", &GameState::BAKU_FRAME1, 0}, Start{"LEVEL", &GameState::LEVEL, 0},
        Start{"BAKU_FRAME2", &GameState::BAKU_FRAME2, 0}, Start{"BAKU_FRAME3", &GameState::BAKU_FRAME3, 0},
        Start{"WANI_FRAME", &GameState::WANI_FRAME, 0},   Start{"SU_ONES", &GameState::SU_ONES, 0},
        Start{"SU_TENS", &GameState::SU_TENS, 0},         Start{"SU_HUNDREDS", &GameState::SU_HUNDREDS, 0},
        Start{"DAMAGE", &GameState::DAMAGE, 0},           Start{"BAKU_FRAME5", &GameState::BAKU_FRAME5, 0}})
    EXPECT_EQ(v.*s.var, s.value) << s.name;
  // Sets back to 0 what the checks above expect to be non-zero, then compares the rest with a
  // fresh GameState. A variable that gains a starting value fails here until it is checked above
  // and zeroed here.
  GameState zeroed = v;
  zeroed.NUPO_X = zeroed.NUPO_Y = zeroed.HOU_X = zeroed.HOU_Y = 0;
  zeroed.ZIZI_X = zeroed.ZIZI_Y = zeroed.WANI_X = zeroed.WANI_Y = zeroed.ONO_Y = 0;
  zeroed.SIMA_X = {};
  zeroed.SIMA_Y = {};
  zeroed.RO_X = {};
  zeroed.RO_Y = {};
  EXPECT_EQ(zeroed, GameState{}) << "a variable the list above does not name";
  EXPECT_EQ(SCORE, 0);
}

// Built without a Fixture, which would clear the recorded calls after Form_Load. Comparing the
// whole list shows that neither a timer nor clockSeed was touched.
TEST(Setup, ReadsTheHighScoreLastAndDoesNotReseed) {
  test::Recorder out;
  out.storedHiscore = 1234;
  test::TestPictures pictures;
  gfx::SpriteSheet sheet(pictures.loader());
  Game g(out, sheet);
  Form_Load(g);
  EXPECT_EQ(HISCORE, 1234);
  EXPECT_EQ(out.calls, std::vector<std::string>{"read hiscore"});
  // Setup needs no picture: the sheet comes into being at the first tick.
  EXPECT_FALSE(sheet.loaded());
}

// ZIZI's x is drawn first, then WANI's: the extreme draws of the source give
// the ends of their ranges, -100 to -1 and 300 to 799.
TEST(Setup, DrawsZiziThenWaniFromTheEndsOfTheirRanges) {
  struct Case {
    double first, second;
    std::int16_t zizi, wani;
  };
  // The cases pair opposite extremes, so swapped draws would show: with 0.0 first, WANI drawn
  // first would land on 300, not 799.
  for (const Case& c : {Case{0.0, Random::kLargest, -100, 799}, Case{Random::kLargest, 0.0, -1, 300}}) {
    test::Recorder out;
    test::TestPictures pictures;
    gfx::SpriteSheet sheet(pictures.loader());
    Game g(out, sheet);
    // The values must be dealt before Form_Load draws them; a Fixture has already loaded when a
    // test can first reach it.
    g.rnd.deal({c.first, c.second});
    Form_Load(g);
    EXPECT_EQ(g.v.ZIZI_X, c.zizi);
    EXPECT_EQ(g.v.WANI_X, c.wani);
  }
}

TEST(Setup, TwoRunsDealTheSameRandomPlaces) {
  test::Fixture a, b;
  EXPECT_EQ(a.g.v.ZIZI_X, b.g.v.ZIZI_X);
  EXPECT_EQ(a.g.v.WANI_X, b.g.v.WANI_X);
}

TEST(Setup, SurfacesHaveTheirSizesAndColours) {
  test::Fixture f;
  EXPECT_EQ(f.g.M[FIELD].ScaleWidth(), 417);
  EXPECT_EQ(f.g.M[FIELD].ScaleHeight(), 417);
  EXPECT_EQ(f.g.M[BACK].ScaleWidth(), 417);
  EXPECT_EQ(f.g.M[BACK].ScaleHeight(), 417);
  EXPECT_EQ(f.g.M[BACK].at(200, 200), gfx::rgb(0, 0, 0));
  EXPECT_EQ(f.g.M[PANEL].ScaleWidth(), 417);
  EXPECT_EQ(f.g.M[PANEL].ScaleHeight(), 32);
  EXPECT_EQ(f.g.M[PANEL].at(416, 31), gfx::rgb(128, 0, 128));
  EXPECT_EQ(f.g.fieldWidthUnits, 6315);
}

TEST(RandomSource, DrawsStayInTheirRanges) {
  Random r;
  for (int i = 0; i < 100000; ++i) {
    const double x = r.next();
    ASSERT_GE(x, 0.0);
    ASSERT_LE(x, Random::kLargest);
  }
  struct Range {
    double a, b;
    int lo, hi;
  };
  // draw(a, b) covers the whole numbers from b to a + b - 1: 500 and 300 give 300 to 799. With
  // 200000 draws over at most 500 numbers, both ends can be expected to turn up.
  for (const Range& c :
       {Range{100, -100, -100, -1}, Range{500, 300, 300, 799}, Range{370, 1, 1, 370}, Range{417, -80, -80, 336}}) {
    int lo = 1 << 20, hi = -(1 << 20);
    for (int i = 0; i < 200000; ++i) {
      const int d = r.draw(c.a, c.b);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
}

TEST(RandomSource, DealtValuesComeFirstAndLeaveTheSequenceAlone) {
  Random dealt, plain;
  dealt.deal({0.25, Random::kLargest});
  EXPECT_EQ(dealt.next(), 0.25);
  // Takes the second dealt value, kLargest, which gives the top of 1 to 370. With both used up,
  // the next three values must equal the first three of an untouched Random.
  EXPECT_EQ(dealt.draw(370, 1), 370);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dealt.next(), plain.next());
}

TEST(RandomSource, ReseedChangesTheSequence) {
  Random a, b;
  b.reseed(42);
  EXPECT_NE(a.next(), b.next());
  Random c, d;
  c.reseed(42);
  d.reseed(42);
  EXPECT_EQ(c.next(), d.next());
}
