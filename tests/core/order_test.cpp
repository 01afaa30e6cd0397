// The order of the frame's phases and where each thing is drawn, tested by
// what shows: pictures that overlap and the pixel that tells which is on
// top; scenes whose outcome the phase order decides; and the rectangle in
// which each object appears. Positions and sizes are the game's rules
// written out as numbers, not read from the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/shots.h"
#include "game/tick.h"
#include "recorder.h"

using namespace game;
using gfx::Pic;
using gfx::Pixel;
using gfx::rgb;

namespace {

using test::clearField;
using test::FrameFixture;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.x << ", " << r.y << ") " << r.w << " x " << r.h;
}

// The smallest rectangle holding every pixel of `colour` below the status
// band, and how many such pixels there are.
std::pair<Rect, int> whereShown(const gfx::Surface& field, Pixel colour) {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, n = 0;
  for (int y = 32; y < field.ScaleHeight(); ++y)
    for (int x = 0; x < field.ScaleWidth(); ++x)
      if (field.at(x, y) == colour) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++n;
      }
  if (n == 0) return {Rect{}, 0};
  return {Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}, n};
}

void paint(test::Fixture& f, Pic pic, Pixel colour) {
  for (int i = 0; i < gfx::info(pic).count; ++i) {
    const gfx::PictureInfo& p = gfx::info(pic);
    f.pictures.overrides[{pic, i}] = gfx::Surface(p.width, p.height, colour);
  }
}

constexpr Pixel kMark = rgb(1, 254, 1);

}  // namespace

// ------------------------------------------------------------ paint order

// Back to front: background, islands, shots (slot 0 lowest), hero, cloud,
// HOU, ZIZI, WANI, ONO, explosion. All are stacked over the pixel (200, 205),
// each drawn where it stands before its step; with the layers up to k in
// place, the pixel must show layer k.
struct Layer {
  std::string name;
  Pixel colour;
  std::function<void(test::Fixture&)> place;
};

std::vector<Layer> paintOrder() {
  std::vector<Layer> layers;
  layers.push_back({"background", rgb(200, 30, 10), [](test::Fixture&) {}});
  layers.push_back({"islands", rgb(63, 159, 63), [](test::Fixture& f) {
                      for (int i = 0; i < 3; ++i) f.g.v.SIMA_X[i] = f.g.v.SIMA_Y[i] = 180;
                    }});
  for (int i = 0; i < 22; ++i)
    layers.push_back({"shot " + std::to_string(i), rgb(20 + 10 * i, 40, 240), [i](test::Fixture& f) {
                        f.pictures.overrides[{Pic::RO, i}] = gfx::Surface(20, 20, rgb(20 + 10 * i, 40, 240));
                        f.g.v.RO_X[i] = f.g.v.RO_Y[i] = 195;  // tested at y = 165: no enemy box there
                      }});
  layers.push_back({"hero", rgb(255, 191, 63), [](test::Fixture& f) { f.g.v.NUPO_X = f.g.v.NUPO_Y = 185; }});
  layers.push_back({"cloud", rgb(192, 190, 184), [](test::Fixture& f) { f.g.v.KUMO_X = f.g.v.KUMO_Y = 170; }});
  layers.push_back({"HOU", rgb(95, 63, 63), [](test::Fixture& f) { f.g.v.HOU_X = f.g.v.HOU_Y = 190; }});
  layers.push_back({"ZIZI", rgb(223, 95, 63), [](test::Fixture& f) { f.g.v.ZIZI_X = f.g.v.ZIZI_Y = 190; }});
  layers.push_back({"WANI", rgb(127, 191, 63), [](test::Fixture& f) { f.g.v.WANI_X = f.g.v.WANI_Y = 190; }});
  layers.push_back({"ONO", rgb(128, 126, 247), [](test::Fixture& f) { f.g.v.ONO_X = f.g.v.ONO_Y = 190; }});
  layers.push_back({"explosion", rgb(255, 127, 0), [](test::Fixture& f) {
                      f.g.v.BAKU_STATE = BAKU_HOU;  // drawn at HOU after its step, (190, 200)
                    }});
  return layers;
}

TEST(PaintOrder, EachLayerLiesOverEveryLayerBeneathIt) {
  const std::vector<Layer> layers = paintOrder();
  for (std::size_t top = 0; top < layers.size(); ++top) {
    FrameFixture f;
    clearField(f.g.v);
    f.g.v.LEVEL = 4;
    paint(f, Pic::SIMA, layers[1].colour);
    paint(f, Pic::NUPO, rgb(255, 191, 63));
    paint(f, Pic::KUMO, rgb(192, 190, 184));
    paint(f, Pic::HOU, rgb(95, 63, 63));
    paint(f, Pic::ZIZI, rgb(223, 95, 63));
    paint(f, Pic::WANI, rgb(127, 191, 63));
    paint(f, Pic::ONO, rgb(128, 126, 247));
    paint(f, Pic::BAKU, rgb(255, 127, 0));
    for (std::size_t k = 0; k <= top; ++k) layers[k].place(f);
    TimerALL_Timer(f.g);
    EXPECT_EQ(f.at(200, 205), layers[top].colour) << layers[top].name << " should be on top";
  }
}

TEST(PaintOrder, TheStatusDisplayLiesOverTheExplosion) {
  FrameFixture f;
  clearField(f.g.v);
  paint(f, Pic::BAKU, kMark);
  f.g.v.HOU_X = 0;
  f.g.v.HOU_Y = -10;  // the explosion is drawn at (0, 0), after HOU's step
  f.g.v.BAKU_STATE = BAKU_HOU;
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.at(30, 25), test::tint(kMark));        // the band over it
  EXPECT_EQ(f.at(5, 5), f.sheet(Pic::SU).at(5, 5));  // the hundreds cell shows digit 0
  EXPECT_EQ(f.at(30, 34), kMark);                    // below the band, untinted
}

// ------------------------------------------------- drawn before the step

struct PlaceCase {
  const char* name;
  Pic picture;
  std::function<void(GameState&)> place;
  Rect shown;
};

class DrawnBeforeItsStep : public ::testing::TestWithParam<PlaceCase> {};

// Every object shows where it stood before this tick's step, at its
// picture's size.
TEST_P(DrawnBeforeItsStep, ShowsWhereItStoodAtItsSize) {
  const PlaceCase& c = GetParam();
  FrameFixture f;
  clearField(f.g.v);
  paint(f, c.picture, kMark);
  c.place(f.g.v);
  TimerALL_Timer(f.g);
  const auto [rect, pixels] = whereShown(f.g.M[FIELD], kMark);
  EXPECT_EQ(rect, c.shown) << c.name;
  EXPECT_EQ(pixels, c.shown.w * c.shown.h) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    All, DrawnBeforeItsStep,
    ::testing::Values(
        PlaceCase{"island_0", Pic::SIMA, [](GameState& v) { v.SIMA_Y[0] = 150; }, {300, 150, 100, 120}},
        PlaceCase{"island_1", Pic::SIMA, [](GameState& v) { v.SIMA_Y[1] = 200; }, {120, 200, 100, 120}},
        PlaceCase{"island_2", Pic::SIMA, [](GameState& v) { v.SIMA_Y[2] = 100; }, {0, 100, 100, 120}},
        PlaceCase{"island_slot_3_is_never_drawn",
                  Pic::SIMA,
                  [](GameState& v) { v.SIMA_X[3] = 150, v.SIMA_Y[3] = 150; },
                  {0, 0, 0, 0}},
        PlaceCase{"cloud", Pic::KUMO, [](GameState& v) { v.KUMO_X = 100, v.KUMO_Y = 150; }, {100, 150, 80, 50}},
        PlaceCase{"hou", Pic::HOU, [](GameState& v) { v.HOU_X = 150, v.HOU_Y = 120; }, {150, 120, 40, 40}},
        PlaceCase{
            "zizi", Pic::ZIZI, [](GameState& v) { v.LEVEL = 1, v.ZIZI_X = 150, v.ZIZI_Y = 120; }, {150, 120, 50, 50}},
        PlaceCase{
            "wani", Pic::WANI, [](GameState& v) { v.LEVEL = 3, v.WANI_X = 150, v.WANI_Y = 120; }, {150, 120, 70, 70}},
        PlaceCase{"ono", Pic::ONO, [](GameState& v) { v.LEVEL = 4, v.ONO_X = 150, v.ONO_Y = 120; }, {150, 120, 30, 50}},
        PlaceCase{"shot", Pic::RO, [](GameState& v) { v.RO_X[7] = 150, v.RO_Y[7] = 120; }, {150, 120, 20, 20}},
        PlaceCase{"hero",
                  Pic::NUPO,
                  [](GameState& v) {
                    v.NUPO_X = 150, v.NUPO_Y = 120;
                    v.KEY_RIGHT = v.KEY_DOWN = 1;
                  },
                  {150, 120, 35, 35}}),
    [](const auto& info) { return std::string(info.param.name); });

// The hero and WANI show the frame they have before this tick's animation
// step: frame 0 in the first tick, then 1, then 0.
TEST(DrawnBeforeItsStep, AnimatedPicturesShowTheirFrameBeforeItAdvances) {
  const Pixel frame[2] = {rgb(1, 254, 1), rgb(254, 1, 254)};
  FrameFixture f;
  clearField(f.g.v);
  for (Pic pic : {Pic::NUPO, Pic::WANI})
    for (int i = 0; i < 2; ++i)
      f.pictures.overrides[{pic, i}] = gfx::Surface(gfx::info(pic).width, gfx::info(pic).height, frame[i]);
  f.g.v.NUPO_X = 50;
  f.g.v.NUPO_Y = 300;
  f.g.v.LEVEL = 3;
  f.g.v.WANI_X = 300;
  f.g.v.WANI_Y = 100;
  for (int t = 0; t < 3; ++t) {
    TimerALL_Timer(f.g);
    EXPECT_EQ(f.at(60, 310), frame[t % 2]) << "hero, tick " << t;
    EXPECT_EQ(f.at(300 - 10 * t + 5, 100 + 10 * t + 5), frame[t % 2]) << "WANI, tick " << t;
  }
}

// ---------------------------------------------- where explosions show

struct BlastCase {
  const char* name;
  std::function<void(GameState&)> place;
  Rect shown;
};

class ExplosionPlace : public ::testing::TestWithParam<BlastCase> {};

// Drawn after the moves: at the exploding enemy's new place (WANI's 15 to the
// right and 30 down from its corner), or at the hero's new place.
TEST_P(ExplosionPlace, ShowsAtItsCauseAfterTheMoves) {
  const BlastCase& c = GetParam();
  FrameFixture f;
  clearField(f.g.v);
  paint(f, Pic::BAKU, kMark);
  c.place(f.g.v);
  TimerALL_Timer(f.g);
  const auto [rect, pixels] = whereShown(f.g.M[FIELD], kMark);
  EXPECT_EQ(rect, c.shown) << c.name;
  EXPECT_EQ(pixels, 40 * 40) << c.name;
  // One effect ran one step: only its own counter moved on, to frame 1.
  const GameState& v = f.g.v;
  EXPECT_EQ(v.BAKU_FRAME1 + v.BAKU_FRAME2 + v.BAKU_FRAME3 + v.BAKU_FRAME5, 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    All, ExplosionPlace,
    ::testing::Values(BlastCase{"hou",
                                [](GameState& v) { v.BAKU_STATE = 1, v.HOU_X = 150, v.HOU_Y = 100; },  // to (150, 110)
                                {150, 110, 40, 40}},
                      BlastCase{"zizi",
                                [](GameState& v) {
                                  v.BAKU_STATE = 2, v.LEVEL = 1, v.ZIZI_X = 150, v.ZIZI_Y = 100;  // to (165, 115)
                                },
                                {165, 115, 40, 40}},
                      BlastCase{"wani",
                                [](GameState& v) {
                                  v.BAKU_STATE = 3, v.LEVEL = 3, v.WANI_X = 150, v.WANI_Y = 100;  // to (140, 110)
                                },
                                {155, 140, 40, 40}},
                      BlastCase{"ono",
                                [](GameState& v) {
                                  v.BAKU_STATE = 4, v.LEVEL = 4, v.ONO_X = 150, v.ONO_Y = 100;  // to (150, 120)
                                },
                                {150, 120, 40, 40}},
                      BlastCase{"hero",
                                [](GameState& v) {
                                  v.BAKU_STATE = 5, v.NUPO_X = 150, v.NUPO_Y = 100, v.KEY_RIGHT = 1;  // to (165, 100)
                                },
                                {165, 100, 40, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------- phase order

struct TouchScene {
  const char* name;
  std::function<void(GameState&)> place;
  int damage;  // after one tick
};

class MovesBeforeTheTouchTest : public ::testing::TestWithParam<TouchScene> {};

// The hero at (200, 350). Each scene touches after the moves and not before,
// or the other way round, so the outcome shows whether the moves came first.
TEST_P(MovesBeforeTheTouchTest, TheTouchTestSeesTheMovedPlaces) {
  const TouchScene& c = GetParam();
  test::Fixture f;
  clearField(f.g.v);
  c.place(f.g.v);
  TimerALL_Timer(f.g);
  EXPECT_EQ(f.g.v.DAMAGE, c.damage) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    All, MovesBeforeTheTouchTest,
    ::testing::Values(
        // ONO waits unmoved at level 0; its box reaches x = 190.
        TouchScene{"hero_moves_onto_a_waiting_ono", [](GameState& v) { v.KEY_LEFT = 1, v.ONO_X = 150, v.ONO_Y = 350; },
                   10},
        TouchScene{"hero_moves_off_a_waiting_ono", [](GameState& v) { v.KEY_RIGHT = 1, v.ONO_X = 160, v.ONO_Y = 350; },
                   0},
        // HOU's box bottom reaches the hero's top only after its step.
        TouchScene{"hou_steps_onto_the_hero", [](GameState& v) { v.HOU_X = 200, v.HOU_Y = 300; }, 10},
        TouchScene{"hou_steps_off_the_hero", [](GameState& v) { v.HOU_X = 200, v.HOU_Y = 376; }, 0},
        TouchScene{"zizi_steps_onto_the_hero", [](GameState& v) { v.LEVEL = 1, v.ZIZI_X = 200, v.ZIZI_Y = 295; }, 10}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShotScene {
  const char* name;
  std::function<void(GameState&)> place;  // an enemy that reaches the shot only by its step
};

class ShotsAfterTheEnemiesMove : public ::testing::TestWithParam<ShotScene> {};

// A shot at (110, y) rises 30 and is tested against each enemy where that
// enemy's step has just taken it; at its place before the step it would miss.
TEST_P(ShotsAfterTheEnemiesMove, TheShotTestSeesTheMovedEnemies) {
  const ShotScene& c = GetParam();
  test::Fixture f;
  clearField(f.g.v);
  c.place(f.g.v);
  TimerALL_Timer(f.g);
  EXPECT_EQ(SCORE, 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(All, ShotsAfterTheEnemiesMove,
                         ::testing::Values(ShotScene{"zizi",
                                                     [](GameState& v) {  // to (115, 95); the shot is tested at y = 145
                                                       v.LEVEL = 1, v.ZIZI_X = 100, v.ZIZI_Y = 80, v.RO_X[0] = 110,
                                                       v.RO_Y[0] = 175;
                                                     }},
                                           ShotScene{"wani",
                                                     [](GameState& v) {  // to (90, 90); tested at 160
                                                       v.LEVEL = 3, v.WANI_X = 100, v.WANI_Y = 80, v.RO_X[0] = 110,
                                                       v.RO_Y[0] = 190;
                                                     }},
                                           ShotScene{"ono",
                                                     [](GameState& v) {  // to (100, 100); tested at 150
                                                       v.LEVEL = 4, v.ONO_X = 100, v.ONO_Y = 80, v.RO_X[0] = 110,
                                                       v.RO_Y[0] = 180;
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shots are taken in slot order, so the kind hit by the higher slot decides
// which explosion runs: slot 0 and slot 1 hit HOU and WANI in one tick.
TEST(ShotOrder, TheHitOfTheLastSlotDecidesTheExplosion) {
  for (const bool houFirst : {true, false}) {
    test::Fixture f;
    clearField(f.g.v);
    f.g.v.HOU_X = 100;
    f.g.v.HOU_Y = 100;  // 110 after its step
    f.g.v.WANI_X = 250;
    f.g.v.WANI_Y = 100;  // waits at level 0
    const int houSlot = houFirst ? 0 : 1, waniSlot = houFirst ? 1 : 0;
    f.g.v.RO_X[houSlot] = 110;
    f.g.v.RO_Y[houSlot] = 160;  // tested at 130
    f.g.v.RO_X[waniSlot] = 260;
    f.g.v.RO_Y[waniSlot] = 160;
    TimerALL_Timer(f.g);
    EXPECT_EQ(SCORE, 2);
    EXPECT_EQ(f.g.v.BAKU_STATE, houFirst ? 3 : 1) << (houFirst ? "slot 1 hit WANI" : "slot 1 hit HOU");
  }
}
