// What the player is told about the high-score file, in the game's own
// words: the message for a failed read or write, and how to start over
// where that helps. Plain C++ with no Qt or system calls, so that any
// front-end of the game can show the same texts.
#pragma once

#include <string>

#include "hiscore/store.h"

namespace hiscore {

// The message shown for a failed result: names the file and the reason.
std::string hiscoreErrorMessage(const HiscoreResult& result);

// What the player can do about a record the game cannot use for what it
// holds or lacks (missing, empty, out of range, no number), said after the
// reason: in the folder layout nothing makes the file, so they put a number
// (0) in it; in the system layout the game makes a missing one holding 0,
// so they delete it. Empty where starting over would not help (a file that
// cannot be read or written, which is a matter of permissions).
std::string startOverHint(HiscoreError error, bool systemLayout);

}  // namespace hiscore
