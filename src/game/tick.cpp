#include "game/tick.h"

#include "game/damage.h"
#include "game/enemies.h"
#include "game/panel.h"
#include "game/player.h"
#include "game/shots.h"

namespace game {

void drawBackground(Game& g) {
  if (!g.draws) return;
  // 42 strips of 10 rows cover the field's 417 rows; the last one is clipped.
  constexpr int strips = 42;
  const gfx::Surface& strip = g.PIC(gfx::Pic::GR);
  for (int k = 0; k < strips; ++k) {
    gfx::BitBlt(g.M[BACK], 0, g.v.STRIP_Y, strip.ScaleWidth(), strip.ScaleHeight(), strip, 0, 0, gfx::SRCCOPY);
    g.v.STRIP_Y = std::int16_t(g.v.STRIP_Y + gfx::info(gfx::Pic::GR).height);
  }
  g.v.STRIP_Y = 0;
}

void TimerALL_Timer(Game& g) {
  if (g.over) return;  // the result window is up: the game has ended
  drawBackground(g);   // 1
  drawIslands(g);      // 2
  drawShots(g);        // 3
  drawPlayer(g);       // 4
  drawCloud(g);        // 5
  runHou(g);           // 6
  runGatedEnemies(g);  // 7
  animatePlayer(g);    // 8
  movePlayer(g);       // 9
  moveCloud(g);        // 10
  shotStep(g);         // 11
  moveIslands(g);      // 12
  explosionStep(g);    // 13
  playerHits(g);       // 14
  drawStatus(g);       // 15
  present(g);          // 16
}

}  // namespace game
