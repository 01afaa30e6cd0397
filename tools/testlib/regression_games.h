// The regression games kept in tests/replay/games: how each was played, and
// how the digests beside them are stored. The generator and the test share it.
#pragma once

#include <array>
#include <cstdint>

#include "bot.h"

namespace regression {

struct Game {
  const char* name;
  bot::Plan plan;
};

// Each at least two minutes of play, at every level up to all four enemies
// and beyond; the second pauses for help and the version window, and opens
// help again while the field narrows, so that frame ticks run after the end;
// the third is quit from the menu.
inline const std::array<Game, 3> kGames{{
    {"dodger", {.seed = 1002, .carelessFrom = 9000, .quitAt = 20000}},
    {"pauses", {.seed = 2002, .carelessFrom = 8500, .quitAt = 20000, .pauses = true}},
    {"quitter", {.seed = 3003, .carelessFrom = 20000, .quitAt = 9000}},
}};

// The digest of a tick as stored: 32 bits, enough to tell two frames apart.
constexpr std::uint32_t fold(std::uint64_t d) { return std::uint32_t(d ^ (d >> 32)); }

}  // namespace regression
