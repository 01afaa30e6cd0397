// A replay run through the game core without windows, as fast as it goes:
// the replay tool and the tests. The core gets the recorded seeds, its sounds
// and music go nowhere, and its result window only marks the game's end.
#pragma once

#include <cstdint>
#include <functional>

#include "gfx/sprite_sheet.h"
#include "replay/log.h"

namespace replay {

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
