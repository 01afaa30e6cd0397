// The desktop's keyboard repeat, which the controllers' held buttons follow
// so that they fire and steer as a held key does: on X11 the X server's own
// setting (it makes the repeats of a held key), elsewhere Qt's style hints.
// Call once the QGuiApplication exists.
#pragma once

#include <chrono>

namespace desktop {

// The first repeat `delay` after the press, then one every `interval`; off
// when the desktop repeats no keys.
struct KeyRepeat {
  bool enabled = true;
  std::chrono::milliseconds delay{660};
  std::chrono::milliseconds interval{40};
};

KeyRepeat keyRepeat();

}  // namespace desktop
