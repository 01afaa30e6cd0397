// Our two pieces: the title tune and the game tune, composed in code.
#pragma once

#include "compose.h"

namespace songs {

compose::Song titleTune();  // s1.mid: bright, about 50 seconds
compose::Song gameTune();   // Bg.mid: upbeat, about two and a half minutes

}  // namespace songs
