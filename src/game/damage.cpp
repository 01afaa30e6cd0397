#include "game/damage.h"

#include <algorithm>

#include "game/enemies.h"
#include "game/shots.h"

namespace game {

void KURAU(Game& g) {
  if (g.over) return;
  GameState& v = g.v;
  v.DAMAGE = addSat16(v.DAMAGE, kDamagePerHit);
  if (v.DAMAGE < kDamageFatal) return;
  g.out.setFrameTimer(false);
  g.out.playSound("nothing.wav", SoundMode::SyncNoDefault);
  g.out.setGameOverTimer(true);
  g.out.sendMusic("close all");
}

void playerHits(Game& g) {
  GameState& v = g.v;
  for (const EnemyPlace& e : enemiesInTestOrder(v)) {
    if (!boxesMeet(v.NUPO_X, v.NUPO_Y, kHeroBox, kHeroBox, e.x, e.y, kEnemyBoxVsHero, kEnemyBoxVsHero)) continue;
    KURAU(g);
    v.BAKU_STATE = BAKU_NUPO;
    g.out.playSound("kurau.wav", SoundMode::Async);
  }
}

void setFieldWidth(Game& g, int units) {
  g.fieldWidthUnits = std::max(0, units);
  g.M[FIELD].setScaleWidth(g.fieldWidthUnits / kUnitsPerPixel - 2 * kFieldBorder);
  g.out.setFieldWidth(g.fieldWidthUnits);
}

void Timer1_Timer(Game& g) {
  if (g.over) return;
  setFieldWidth(g, g.fieldWidthUnits - kShrinkUnits);
  if (g.fieldWidthUnits > kShrinkEndUnits) return;
  // The game is over for good. The frame timer may be on again (help or
  // version closed during the shrink): switch it off too, so that no touch
  // behind the result window can stop the game a second time.
  g.over = true;
  g.out.setGameOverTimer(false);
  g.out.setFrameTimer(false);
  setFieldWidth(g, 0);
  g.out.showResult();
}

}  // namespace game
