/*
 * Turns key events into movement flags and shots, and moves the hero by those flags once per tick.
 * Form_KeyDown sets a flag, movePlayer acts on it in each tick, and Form_KeyUp clears it. A key
 * event itself changes the position only to snap the hero to an edge.
 */
#include "game/player.h"

namespace game {

using gfx::Pic;

namespace {

void fire(Game& g) {
  GameState& v = g.v;
  // 16-bit sums, held at the 16-bit limits rather than wrapping.
  v.RO_X[v.RO_NEXT] = addSat16(v.NUPO_X, 9);
  v.RO_Y[v.RO_NEXT] = addSat16(v.NUPO_Y, -20);
  // Slots are reused in turn, 0 following 21, so the 23rd shot takes the first one's slot even if
  // that shot is still in flight.
  v.RO_NEXT = std::int16_t(v.RO_NEXT + 1);
  if (v.RO_NEXT == kShots) v.RO_NEXT = 0;
  g.out.playSound("nu.wav", SoundMode::Async);
}

}  // namespace

void Form_KeyDown(Game& g, std::int16_t KeyCode, std::int16_t /*Shift*/) {
  GameState& v = g.v;
  auto heroW = [&] { return g.PIC(Pic::NUPO, 0).ScaleWidth(); };
  auto heroH = [&] { return g.PIC(Pic::NUPO, 0).ScaleHeight(); };
  const int W = g.M[FIELD].ScaleWidth();
  const int H = g.M[FIELD].ScaleHeight();
  switch (KeyCode) {
    case KEY_CODE_UP:
      // The edge is tested only at a key event: from 5 a tick leads to -10, and the next key-down
      // puts the hero at 0. The snap leaves KEY_UP as it was.
      if (v.NUPO_Y > 0) v.KEY_UP = 1;
      else v.NUPO_Y = 0;
      break;
    case KEY_CODE_DOWN:
      if (H - heroH() > v.NUPO_Y) v.KEY_DOWN = 1;
      else v.NUPO_Y = std::int16_t(H - heroH());
      break;
    case KEY_CODE_LEFT:
      if (v.NUPO_X > 0) v.KEY_LEFT = 1;
      else v.NUPO_X = 0;
      break;
    case KEY_CODE_RIGHT:
      if (W - heroW() > v.NUPO_X) v.KEY_RIGHT = 1;
      else v.NUPO_X = std::int16_t(W - heroW());
      break;
    case KEY_CODE_Z: fire(g); break;
    default: break;
  }
}

void Form_KeyUp(Game& g, std::int16_t KeyCode, std::int16_t /*Shift*/) {
  // Z is left out so that firing does not halt the hero; releasing another key clears all four
  // directions, even one still held.
  if (KeyCode == KEY_CODE_Z) return;
  GameState& v = g.v;
  v.KEY_UP = 0;
  v.KEY_DOWN = 0;
  v.KEY_LEFT = 0;
  v.KEY_RIGHT = 0;
}

void drawPlayer(Game& g) {
  const GameState& v = g.v;
  drawMasked(g, Pic::NUPO, v.NUPO_FRAME, v.NUPO_X, v.NUPO_Y);
}

void animatePlayer(Game& g) {
  GameState& v = g.v;
  v.NUPO_FRAME = std::int16_t(v.NUPO_FRAME + 1);
  if (v.NUPO_FRAME == 2) v.NUPO_FRAME = 0;
}

void movePlayer(Game& g) {
  // No bound here: the key handlers snap the hero back. A hero left drifting
  // stops at the 16-bit limits instead of wrapping round.
  GameState& v = g.v;
  // Separate tests allow diagonals, and opposite flags cancel out.
  if (v.KEY_UP == 1) v.NUPO_Y = addSat16(v.NUPO_Y, -kHeroStep);
  if (v.KEY_DOWN == 1) v.NUPO_Y = addSat16(v.NUPO_Y, kHeroStep);
  if (v.KEY_LEFT == 1) v.NUPO_X = addSat16(v.NUPO_X, -kHeroStep);
  if (v.KEY_RIGHT == 1) v.NUPO_X = addSat16(v.NUPO_X, kHeroStep);
}

}  // namespace game
