// A replay run through the game core without windows, as fast as it goes:
// the replay tool and the tests. The core gets the recorded seeds, its sounds
// and music go nowhere, and its result window only marks the game's end.
#pragma once

#include <cstdint>
#include <functional>

#include "game/outside.h"
#include "game/state.h"
#include "gfx/sprite_sheet.h"
#include "replay/format.h"
#include "replay/player.h"

namespace replay {

// The core's outside for a recorded game without windows: the recorded
// seeds, the timers' switches and the result window's opening kept as flags,
// the sounds and music nowhere.
class WindowlessOutside : public game::QuietOutside {
 public:
  explicit WindowlessOutside(const Header& header) : seeds_(header) {}
  void setFrameTimer(bool on) override { frameTimer = on; }
  void setGameOverTimer(bool on) override { gameOverTimer = on; }
  std::uint64_t clockSeed() override { return seeds_.next(); }
  void showResult() override { resultShown = true; }

  bool frameTimer = true;
  bool gameOverTimer = false;
  bool resultShown = false;

 private:
  Seeds seeds_;
};

// The core's handlers for what a replay sends. Pausing only stops the frame
// ticks, which the replay's counts already say.
class CoreFeed : public Feed {
 public:
  explicit CoreFeed(game::Game& g) : g_(g) {}
  void keyDown(std::int16_t code) override;
  void keyUp(std::int16_t code) override;
  void levelTick() override;
  void frameTick() override;
  void shrinkTick() override;
  void pause(PauseBy) override {}
  void resume() override {}

 private:
  game::Game& g_;
};

struct RunResult {
  Outcome outcome;             // the score and the digest of the last frame
  std::uint32_t frames = 0;    // frame ticks run
  std::uint64_t steps = 0;     // the player's steps
  std::uint64_t resultAt = 0;  // the step in which the core opened the result; 0: never
};

// Called after every step (numbered from 1) with the frame ticks run so far
// and the play field.
using StepWatch = std::function<void(std::uint64_t step, std::uint32_t frames, const gfx::Surface& field)>;

// Plays the whole replay into a new game drawn with `sheet`. The game's
// score is the program-wide one, which this sets to 0 first.
RunResult run(const Replay& replay, gfx::SpriteSheet& sheet, const StepWatch& afterStep = {});

}  // namespace replay
