// Damage to the hero and game over: the enemy-versus-hero tests of the tick,
// KURAU (one hit, the tenth ends the game) and the game-over timer's handler
// Timer1_Timer, which narrows the play field away and opens the result, once:
// after that the game is over (Game::over) and none of these acts again.
#pragma once

#include "game/state.h"

namespace game {

constexpr int kHeroBox = gfx::info(gfx::Pic::NUPO).width;  // the hero's box is its picture
// A rule of its own: every kind touches the hero through a 40 x 40 box at its
// position, whatever its sprite's size (ONO reaches 10 pixels past its right
// edge, WANI and ZIZI touch only through their top-left 40 x 40).
constexpr int kEnemyBoxVsHero = 40;
constexpr std::int16_t kDamagePerHit = 10;
constexpr std::int16_t kDamageFatal = 100;
constexpr int kShrinkUnits = 150;  // 10 pixels per game-over timer event
constexpr int kShrinkEndUnits = 250;

void KURAU(Game& g);
void Timer1_Timer(Game& g);

void playerHits(Game& g);  // phase 14

// Sets the outer width of the play field in 1/15-pixel units: the field's
// drawable width follows (2-pixel edge on each side) and the window is told.
void setFieldWidth(Game& g, int units);

}  // namespace game
