// The status display laid over the top band of the back buffer (band tint,
// three score digits, life gauge) and the presentation of the finished frame
// on the visible play field.
#pragma once

#include "game/state.h"

namespace game {

constexpr int kDigitW = gfx::kDigitWidth;  // one cell of SU
constexpr int kDigitH = gfx::info(gfx::Pic::SU).height;
constexpr int kGaugeX = 310;
constexpr int kGaugeY = 8;
constexpr int kGaugeW = gfx::info(gfx::Pic::BAR).width;
constexpr int kGaugeH = gfx::info(gfx::Pic::BAR).height;

void drawStatus(Game& g);  // phase 15
void present(Game& g);     // phase 16

}  // namespace game
