// The player's shots in flight, shot-versus-enemy hits, scoring (SUZI) and
// the one running explosion effect, whose state BAKU_STATE is shared with the
// player's own explosion.
#pragma once

#include "game/state.h"

namespace game {

constexpr int kShotSize = gfx::info(gfx::Pic::RO).width;  // the shot's box is its picture
constexpr int kShotStep = 30;
constexpr std::int32_t kShotParkX = -1000;  // a shot that hit goes here

// Explosion states. WANI (3) and ONO (4) share one frame counter,
// BAKU_FRAME3, so there is no BAKU_FRAME4.
enum : std::int16_t {
  BAKU_NONE = 0,
  BAKU_HOU = 1,
  BAKU_ZIZI = 2,
  BAKU_WANI = 3,
  BAKU_ONO = 4,
  BAKU_NUPO = 5,
};

// The inclusive overlap test of two boxes given by top-left corner and size.
constexpr bool boxesMeet(long long x, long long y, long long w, long long h, long long ex, long long ey, long long ew,
                         long long eh) {
  return x <= ex + ew && x + w >= ex && y + h >= ey && y <= ey + eh;
}

void SUZI(Game& g);

void drawShots(Game& g);      // phase 3
void shotStep(Game& g);       // phase 11
void explosionStep(Game& g);  // phase 13

}  // namespace game
