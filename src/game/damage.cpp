#include "game/damage.h"

#include <algorithm>

#include "game/shots.h"

namespace game {

void KURAU(Game& g) {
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
  const std::int16_t* enemies[][2] = {
      {&v.HOU_X, &v.HOU_Y}, {&v.ZIZI_X, &v.ZIZI_Y}, {&v.WANI_X, &v.WANI_Y}, {&v.ONO_X, &v.ONO_Y}};
  for (const auto& e : enemies) {
    if (!boxesMeet(v.NUPO_X, v.NUPO_Y, kHeroBox, kHeroBox, *e[0], *e[1], kEnemyBoxVsHero,
                   kEnemyBoxVsHero))
      continue;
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
  setFieldWidth(g, g.fieldWidthUnits - kShrinkUnits);
  if (g.fieldWidthUnits > kShrinkEndUnits) return;
  g.out.setGameOverTimer(false);
  setFieldWidth(g, 0);
  g.out.showResult();
}

}  // namespace game
