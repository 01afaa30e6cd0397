// HISCORE_READ and HISCORE_WRITE, the game's two calls on nup.dat, and where
// the file lives: on any failure they show an error box naming the file and
// the reason (and, where it helps, how to start over) and end the program
// with status 1. The file work itself is in hiscore/store, the words of the
// box in hiscore/messages.
#pragma once

#include <cstdint>
#include <string>

#include "hiscore/store.h"

namespace ui {

// Where the record lives. The folder layout: nup.dat beside the program,
// shipped with the game. The system layout: the player's own
// playerHiscorePath(), since an installed game's folders are not the
// player's to write.
std::string hiscorePath();

// $XDG_DATA_HOME/nuporo/nup.dat, or HOME/.local/share/nuporo/nup.dat where
// XDG_DATA_HOME is unset, empty or not an absolute path (the XDG base
// directory rules). Null for a variable that is unset; empty when neither
// gives a folder.
std::string playerHiscorePath(const char* xdgDataHome, const char* home);

// Whether a file renamed into place at `path` (a recording, as it ends)
// would take the place of the record at hiscorePath().
bool takesHiscorePlace(const std::string& path);

// Before the first read, in the system layout: a player without a record
// gets one holding 0, with its folders. Something already at the path is
// left for HISCORE_READ to judge. The folder layout ships nup.dat with the
// game and does nothing here.
void preparePlayerRecord(const std::string& path);

std::int16_t HISCORE_READ(const std::string& path);
void HISCORE_WRITE(const std::string& path, std::int16_t score);
// HISCORE_WRITE, but where another program keeps the file locked past the
// short wait for it: false, with a line on stderr, and the caller keeps
// the score to try again. Every other failure ends the program as above.
bool tryHiscoreWrite(const std::string& path, std::int16_t score);

}  // namespace ui
