// A scripted player for recorded games: it plays the core directly at the
// program's pace (64 steps a second, the level timer every 7 seconds), dodging
// the enemies a few ticks ahead and firing, and hands every event to the core
// and to the replay it builds, as the program does with a real player.
// Deterministic: the same plan plays the same game.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/sprite_sheet.h"
#include "replay/format.h"

namespace bot {

struct Plan {
  std::uint64_t seed = 1;
  // From this frame tick on the player stops dodging, so the game ends.
  std::uint32_t carelessFrom = 8000;
  // The player quits (from the menu) after this many frame ticks if the game
  // is still on.
  std::uint32_t quitAt = 20000;
  // Help and the version window opened and closed again during play, and
  // help during the field's narrowing, which lets frame ticks run after the
  // game's end.
  bool pauses = false;
  std::string programVersion = "replay bot";  // what the header names
};

// The game played, with its outcome computed by the core as it was played.
// With a `recordTo` path, a Recorder writes it there as it is played.
replay::Replay play(const Plan& plan, gfx::SpriteSheet& sheet, const std::string& recordTo = {});

}  // namespace bot
