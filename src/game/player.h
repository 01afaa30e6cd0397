// The hero NUPO: key-down and key-up handlers (movement flags, edge snapping,
// firing into the 22-slot shot ring) and the hero's drawing, animation and
// movement inside the tick.
#pragma once

#include <cstdint>

#include "game/state.h"

namespace game {

// Key codes the game reacts to.
enum KeyCode : std::int16_t {
  KEY_CODE_LEFT = 37,
  KEY_CODE_UP = 38,
  KEY_CODE_RIGHT = 39,
  KEY_CODE_DOWN = 40,
  KEY_CODE_Z = 90,
};

constexpr int kHeroStep = 15;

void Form_KeyDown(Game& g, std::int16_t KeyCode, std::int16_t Shift);
void Form_KeyUp(Game& g, std::int16_t KeyCode, std::int16_t Shift);

void drawPlayer(Game& g);     // phase 4
void animatePlayer(Game& g);  // phase 8
void movePlayer(Game& g);     // phase 9

}  // namespace game
