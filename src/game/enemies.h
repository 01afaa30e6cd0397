// Scenery and enemies: the three islands, the cloud, HOU, and ZIZI, WANI and
// ONO joining as the level rises; each is drawn, stepped and respawned above
// the field. Also the level timer REN_Timer.
#pragma once

#include "game/state.h"

namespace game {

// Positions a destroyed enemy is parked at, out of sight, at the end of its
// explosion.
constexpr std::int16_t kHouParkX = -100;
constexpr std::int16_t kZiziParkX = 800;
constexpr std::int16_t kWaniParkX = 1600;
constexpr std::int16_t kOnoParkX = 3200;

// The four enemy kinds in the order every hit test takes them (HOU, ZIZI,
// WANI, ONO): where each one is and the size of its sprite.
struct EnemyPlace {
  std::int16_t& x;
  std::int16_t& y;
  int w;
  int h;
};
std::array<EnemyPlace, 4> enemiesInTestOrder(GameState& v);

void REN_Timer(Game& g);

void drawIslands(Game& g);      // phase 2
void drawCloud(Game& g);        // phase 5
void runHou(Game& g);           // phase 6: draw, step, respawn
void runGatedEnemies(Game& g);  // phase 7: ZIZI, WANI, ONO by level
void moveCloud(Game& g);        // phase 10
void moveIslands(Game& g);      // phase 12

}  // namespace game
