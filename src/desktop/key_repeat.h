// The desktop's keyboard repeat, which the game's own repeats of held keys
// and of the controllers' held buttons follow: on X11 the X server's own
// setting as it is now ("xset r" changes it at any time), elsewhere Qt's
// style hints. Call once the QGuiApplication exists.
#pragma once

#include "input/repeats.h"

namespace desktop {

// The first repeat `delay` after the press, then one every `interval`; off
// when the desktop repeats no keys.
using KeyRepeat = input::RepeatTiming;

KeyRepeat keyRepeat();

}  // namespace desktop
