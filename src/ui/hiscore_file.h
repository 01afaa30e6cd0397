// HISCORE_READ and HISCORE_WRITE, the game's two calls on nup.dat: on any
// failure they show an error box naming the file and the reason and end the
// program with status 1. The file work itself is in hiscore/store.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// Where the record lives: nup.dat beside the program.
std::string hiscorePath();

std::int16_t HISCORE_READ(const std::string& path);
void HISCORE_WRITE(const std::string& path, std::int16_t score);

}  // namespace ui
