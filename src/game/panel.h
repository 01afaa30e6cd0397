// The status display laid over the top band of the back buffer (band tint,
// three score digits, life gauge) and the presentation of the finished frame
// on the visible play field.
#pragma once

#include "game/state.h"

namespace game {

constexpr int kDigitW = 18;
constexpr int kDigitH = 22;
constexpr int kGaugeX = 310;
constexpr int kGaugeY = 8;
constexpr int kGaugeW = 100;
constexpr int kGaugeH = 16;

void drawStatus(Game& g);  // phase 15
void present(Game& g);     // phase 16

}  // namespace game
