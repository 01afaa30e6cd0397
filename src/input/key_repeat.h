// The desktop's keyboard repeat, which the controllers' held buttons follow
// so that they fire and steer as a held key does: on X11 the X server's own
// setting (it makes the repeats of a held key), elsewhere Qt's style hints.
// Call once the QGuiApplication exists.
#pragma once

#include "input/pad_keys.h"

namespace input {

RepeatTiming desktopKeyRepeat();

}  // namespace input
