// The frame tick TimerALL_Timer: one frame composed in the back buffer in
// sixteen phases (draw, move, hit, status, present) and copied to the play
// field; and the pace at which the window system runs it.
#pragma once

#include "game/state.h"

namespace game {

// Ticks per second: the timer granularity that every speed of the game is
// measured against (all steps are pixels per tick).
constexpr int kTicksPerSecond = 64;
// Interval of the level timer REN, in milliseconds of real time.
constexpr int kLevelIntervalMs = 7000;

void TimerALL_Timer(Game& g);

// Phase 1: the background strip GR tiled down the whole back buffer.
void drawBackground(Game& g);

}  // namespace game
