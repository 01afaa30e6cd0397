#include "game/enemies.h"

namespace game {

using gfx::Pic;

namespace {

int fieldHeight(const Game& g) { return g.M[FIELD].ScaleHeight(); }

// Respawn bounds of their own where HOU, ZIZI and the islands use the
// field's height: the game's fixed numbers for these three. With their steps
// from their respawn heights, the cloud still returns as soon as it has left
// (415, then 420), while ONO waits one tick out of sight below the field (at
// 420) and WANI eight (420 to 490) before they come back at the top.
constexpr int kCloudBottom = 420;
constexpr int kOnoBottom = 430;
constexpr int kWaniBottom = 500;

void runZizi(Game& g) {
  GameState& v = g.v;
  drawMasked(g, Pic::ZIZI, 0, v.ZIZI_X, v.ZIZI_Y);
  v.ZIZI_X = std::int16_t(v.ZIZI_X + 15);
  v.ZIZI_Y = std::int16_t(v.ZIZI_Y + 15);
  if (v.ZIZI_Y >= fieldHeight(g)) {
    v.ZIZI_Y = -100;
    v.ZIZI_X = g.rnd.draw(100, -300);
  }
}

void runWani(Game& g) {
  GameState& v = g.v;
  drawMasked(g, Pic::WANI, v.WANI_FRAME, v.WANI_X, v.WANI_Y);
  v.WANI_X = std::int16_t(v.WANI_X - 10);
  v.WANI_Y = std::int16_t(v.WANI_Y + 10);
  v.WANI_FRAME = std::int16_t(v.WANI_FRAME + 1);
  if (v.WANI_FRAME == 2) v.WANI_FRAME = 0;
  if (v.WANI_Y >= kWaniBottom) {
    v.WANI_Y = -200;
    v.WANI_X = g.rnd.draw(500, 300);
    v.WANI_FRAME = 0;
  }
}

void runOno(Game& g) {
  GameState& v = g.v;
  drawMasked(g, Pic::ONO, 0, v.ONO_X, v.ONO_Y);
  v.ONO_Y = std::int16_t(v.ONO_Y + 20);
  if (v.ONO_Y >= kOnoBottom) {
    v.ONO_Y = -100;
    v.ONO_X = g.rnd.draw(350, 1);
  }
}

}  // namespace

std::array<EnemyPlace, 4> enemiesInTestOrder(GameState& v) {
  auto place = [](std::int16_t& x, std::int16_t& y, Pic sprite) {
    return EnemyPlace{x, y, gfx::info(sprite).width, gfx::info(sprite).height};
  };
  return {{place(v.HOU_X, v.HOU_Y, Pic::HOU), place(v.ZIZI_X, v.ZIZI_Y, Pic::ZIZI),
           place(v.WANI_X, v.WANI_Y, Pic::WANI), place(v.ONO_X, v.ONO_Y, Pic::ONO)}};
}

void REN_Timer(Game& g) {
  // The level timer never stops; hold the count at its 16-bit limit.
  g.v.LEVEL = addSat16(g.v.LEVEL, 1);
}

void drawIslands(Game& g) {
  for (int i = 0; i < 3; ++i) drawMasked(g, Pic::SIMA, 0, g.v.SIMA_X[i], g.v.SIMA_Y[i]);
}

void drawCloud(Game& g) { drawMasked(g, Pic::KUMO, 0, g.v.KUMO_X, g.v.KUMO_Y); }

void runHou(Game& g) {
  GameState& v = g.v;
  drawMasked(g, Pic::HOU, 0, v.HOU_X, v.HOU_Y);
  v.HOU_Y = std::int16_t(v.HOU_Y + 10);
  if (v.HOU_Y >= fieldHeight(g)) {
    v.HOU_X = g.rnd.draw(370, 1);
    v.HOU_Y = -100;
  }
}

void runGatedEnemies(Game& g) {
  if (g.v.LEVEL < 1) return;
  runZizi(g);
  if (g.v.LEVEL < 3) return;
  runWani(g);
  if (g.v.LEVEL < 4) return;
  runOno(g);
}

void moveCloud(Game& g) {
  GameState& v = g.v;
  v.KUMO_Y = std::int16_t(v.KUMO_Y + 5);
  if (v.KUMO_Y >= kCloudBottom) {
    v.KUMO_Y = -100;
    g.rnd.reseed(g.out.clockSeed());
    v.KUMO_X = g.rnd.draw(417, -80);
  }
}

void moveIslands(Game& g) {
  const int H = fieldHeight(g);
  for (int i = 0; i < 3; ++i) {
    std::int16_t& y = g.v.SIMA_Y[i];
    y = std::int16_t(y + 1);
    if (y > H) y = std::int16_t(-g.PIC(Pic::SIMA).ScaleHeight());
  }
}

}  // namespace game
