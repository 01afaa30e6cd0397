// What the live program can record, and the check that a replay keeps to
// it. The file's own checks (log.h) say that it is whole; these say that a
// real game could have made it: its events are run through the game's own
// rules (the core, drawing nothing) with the timers switched as the program
// switches them, and an event that the program could not have sent at its
// point is refused, naming the record and the rule.
//
// What the program sends:
// - Frame ticks only while the frame timer runs: from the start, stopped by
//   a pause and by every fatal hit, started again only by a resume (closing
//   help or the version window, also while the field narrows). The result
//   window stops it for good: after it the recording has nothing but its end.
// - Game-over timer ticks only from the first fatal hit to the result window.
// - Level ticks on the level timer's 7-second grid. A tick that comes late
//   (the program busy or stopped) comes once, and the next keeps to the
//   grid, so two can come close together but a third only 7 seconds after
//   the first: outside a pause, never three with no frame or game-over tick
//   between them. And the timer fires at least once in every 7 seconds in
//   which frames run: at most kMaxFramesPerLevelTick frame ticks lie between
//   two level ticks (or before the first, or after the last).
// - Pauses as a person opens help or the version window and closes it again:
//   at most kMaxPausesPerLevelTick of them between two level ticks.
// - The end at the recording's limit only at kMaxFrames, as a frame tick is
//   due.
#pragma once

#include <cstdint>
#include <string>

#include "game/tick.h"
#include "replay/format.h"
#include "replay/reader.h"

namespace replay {

// 7 seconds of frames at 64 a second, and one second more for a level tick
// held up by the program's own work (a frame, a window opening).
inline constexpr std::uint32_t kMaxFramesPerLevelTick =
    std::uint32_t(game::kLevelIntervalMs * game::kTicksPerSecond / 1000 + game::kTicksPerSecond);
// Late, the level timer fires once and then keeps to its grid: two at once.
inline constexpr int kMaxLevelTicksTogether = 2;
// Ten a second, which nobody presses, over the 7 seconds between two level
// ticks and the one second a level tick may be late: 80.
inline constexpr int kMaxPausesPerLevelTick = 10 * (game::kLevelIntervalMs / 1000 + 1);

// Throws ReadError ("NAME: record N ...") for the first event that breaks a
// rule. The program-wide score and high score are as they were afterwards.
void checkRules(const Replay& replay, const std::string& name);

// What every reader of a replay uses: readReplay() and checkRules().
Replay loadReplay(const std::string& path);

}  // namespace replay
