/*
 * Plays a replay into a fresh game without windows: Player turns the recording into calls on
 * CoreFeed, which hands each to the core's handler, until step() returns false.
 */
#include "replay/run.h"

#include "game/damage.h"
#include "game/enemies.h"
#include "game/player.h"
#include "game/state.h"
#include "game/tick.h"
#include "replay/player.h"

namespace replay {

void CoreFeed::keyDown(std::int16_t code) { game::Form_KeyDown(g_, code, 0); }
void CoreFeed::keyUp(std::int16_t code) { game::Form_KeyUp(g_, code, 0); }
void CoreFeed::levelTick() { game::REN_Timer(g_); }
void CoreFeed::frameTick() { game::TimerALL_Timer(g_); }
void CoreFeed::shrinkTick() { game::Timer1_Timer(g_); }

RunResult run(const Replay& replay, gfx::SpriteSheet& sheet, const StepWatch& afterStep) {
  WindowlessOutside out(replay.header);
  game::Game g(out, sheet);
  // Both scores are program-wide and would carry over from an earlier game; unlike checkRules(),
  // this leaves them changed.
  game::SCORE = 0;
  game::HISCORE = 0;
  game::Form_Load(g);
  CoreFeed feed(g);
  Player player(replay);
  RunResult result;
  while (player.step(feed)) {
    ++result.steps;
    // Only the first step with the flag set is kept.
    if (out.resultShown && result.resultAt == 0) result.resultAt = result.steps;
    if (afterStep) afterStep(result.steps, player.framesRun(), g.M[game::FIELD]);
  }
  result.frames = player.framesRun();
  result.outcome = {game::SCORE, frameDigest(g.M[game::FIELD])};
  return result;
}

}  // namespace replay
