#include "game/shots.h"

#include <limits>

#include "game/enemies.h"

namespace game {

using gfx::Pic;

namespace {

// One running explosion: its frame counter, where it is drawn and what its
// end does.
struct Effect {
  std::int16_t& frame;
  int x;
  int y;
  std::int16_t* parkX;  // the exploding enemy's x, or none for the hero
  std::int16_t parkTo;
};

void runEffect(Game& g, Effect e) {
  drawMasked(g, Pic::BAKU, e.frame, e.x, e.y);
  e.frame = std::int16_t(e.frame + 1);
  if (e.frame == 3) {
    g.v.BAKU_STATE = BAKU_NONE;
    e.frame = 0;
    if (e.parkX != nullptr) *e.parkX = e.parkTo;
  }
}

}  // namespace

void SUZI(Game& g) {
  // The score stops at its 16-bit limit; the digits stop with it.
  if (SCORE == std::numeric_limits<std::int16_t>::max()) return;
  GameState& v = g.v;
  SCORE = std::int16_t(SCORE + 1);
  // Each offset steps one digit cell along SU and wraps past its last cell;
  // the hundreds do not wrap (from 1000 points on they show no digit).
  constexpr int step = gfx::kDigitWidth;
  constexpr int end = gfx::info(Pic::SU).width;
  v.SU_ONES = std::int16_t(v.SU_ONES + step);
  if (v.SU_ONES < end) return;
  v.SU_ONES = 0;
  v.SU_TENS = std::int16_t(v.SU_TENS + step);
  if (v.SU_TENS < end) return;
  v.SU_TENS = 0;
  v.SU_HUNDREDS = std::int16_t(v.SU_HUNDREDS + step);
}

void drawShots(Game& g) {
  // Each slot with its own picture, all through the one shared mask ROM.
  for (int i = 0; i < kShots; ++i) drawMasked(g, Pic::RO, i, g.v.RO_X[i], g.v.RO_Y[i]);
}

void shotStep(Game& g) {
  GameState& v = g.v;
  const auto enemies = enemiesInTestOrder(v);
  for (int i = 0; i < kShots; ++i) {
    // A shot nobody fires again rises for ever; hold it at the 32-bit limit.
    v.RO_Y[i] = addSat32(v.RO_Y[i], -kShotStep);
    for (std::size_t k = 0; k < enemies.size(); ++k) {
      const EnemyPlace& e = enemies[k];
      // Tested at the shot's current x: after a hit it is parked at -1000,
      // which no enemy box reaches, so the first kind met takes the hit.
      if (!boxesMeet(v.RO_X[i], v.RO_Y[i], kShotSize, kShotSize, e.x, e.y, e.w, e.h)) continue;
      v.RO_X[i] = kShotParkX;
      v.BAKU_STATE = std::int16_t(BAKU_HOU + k);  // states 1 to 4 follow the test order
      g.out.playSound("bo.wav", SoundMode::Async);
      SUZI(g);
    }
  }
}

void explosionStep(Game& g) {
  GameState& v = g.v;
  switch (v.BAKU_STATE) {
    case BAKU_HOU: runEffect(g, {v.BAKU_FRAME1, v.HOU_X, v.HOU_Y, &v.HOU_X, kHouParkX}); break;
    case BAKU_ZIZI: runEffect(g, {v.BAKU_FRAME2, v.ZIZI_X, v.ZIZI_Y, &v.ZIZI_X, kZiziParkX}); break;
    case BAKU_WANI:
      // Across the middle of the 70-pixel crocodile (15 + 40 + 15) and over
      // its lower part, where its head is.
      runEffect(g, {v.BAKU_FRAME3, v.WANI_X + 15, v.WANI_Y + 30, &v.WANI_X, kWaniParkX});
      break;
    case BAKU_ONO: runEffect(g, {v.BAKU_FRAME3, v.ONO_X, v.ONO_Y, &v.ONO_X, kOnoParkX}); break;
    case BAKU_NUPO: runEffect(g, {v.BAKU_FRAME5, v.NUPO_X, v.NUPO_Y, nullptr, 0}); break;
    default: break;
  }
}

}  // namespace game
