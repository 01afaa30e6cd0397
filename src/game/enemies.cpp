#include "game/enemies.h"

namespace game {

using gfx::Pic;

namespace {

int fieldHeight(const Game& g) { return g.M[FIELD].ScaleHeight(); }

void draw(Game& g, Pic mask, Pic sprite, int index, int x, int y, int w, int h) {
  gfx::MaskedBlt(g.M[BACK], x, y, w, h, g.PIC(mask, index), g.PIC(sprite, index));
}

void runZizi(Game& g) {
  GameState& v = g.v;
  draw(g, Pic::ZIZIM, Pic::ZIZI, 0, v.ZIZI_X, v.ZIZI_Y, 50, 50);
  v.ZIZI_X = std::int16_t(v.ZIZI_X + 15);
  v.ZIZI_Y = std::int16_t(v.ZIZI_Y + 15);
  if (v.ZIZI_Y >= fieldHeight(g)) {
    v.ZIZI_Y = -100;
    v.ZIZI_X = g.rnd.draw(100, -300);
  }
}

void runWani(Game& g) {
  GameState& v = g.v;
  draw(g, Pic::WANIM, Pic::WANI, v.WANI_FRAME, v.WANI_X, v.WANI_Y, 70, 70);
  v.WANI_X = std::int16_t(v.WANI_X - 10);
  v.WANI_Y = std::int16_t(v.WANI_Y + 10);
  v.WANI_FRAME = std::int16_t(v.WANI_FRAME + 1);
  if (v.WANI_FRAME == 2) v.WANI_FRAME = 0;
  if (v.WANI_Y >= 500) {
    v.WANI_Y = -200;
    v.WANI_X = g.rnd.draw(500, 300);
    v.WANI_FRAME = 0;
  }
}

void runOno(Game& g) {
  GameState& v = g.v;
  draw(g, Pic::ONOM, Pic::ONO, 0, v.ONO_X, v.ONO_Y, 30, 50);
  v.ONO_Y = std::int16_t(v.ONO_Y + 20);
  if (v.ONO_Y >= 430) {
    v.ONO_Y = -100;
    v.ONO_X = g.rnd.draw(350, 1);
  }
}

}  // namespace

std::array<EnemyPlace, 4> enemiesInTestOrder(GameState& v) {
  return {{{v.HOU_X, v.HOU_Y, 40, 40},
           {v.ZIZI_X, v.ZIZI_Y, 50, 50},
           {v.WANI_X, v.WANI_Y, 70, 70},
           {v.ONO_X, v.ONO_Y, 30, 50}}};
}

void REN_Timer(Game& g) {
  // The level timer never stops; hold the count at its 16-bit limit.
  g.v.LEVEL = addSat16(g.v.LEVEL, 1);
}

void drawIslands(Game& g) {
  for (int i = 0; i < 3; ++i) draw(g, Pic::SIMAM, Pic::SIMA, 0, g.v.SIMA_X[i], g.v.SIMA_Y[i], 100, 120);
}

void drawCloud(Game& g) { draw(g, Pic::KUMOM, Pic::KUMO, 0, g.v.KUMO_X, g.v.KUMO_Y, 80, 50); }

void runHou(Game& g) {
  GameState& v = g.v;
  draw(g, Pic::HOUM, Pic::HOU, 0, v.HOU_X, v.HOU_Y, 40, 40);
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
  if (v.KUMO_Y >= 420) {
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
