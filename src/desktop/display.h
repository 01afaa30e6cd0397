// Whether the display a Qt platform would run on can be reached, asked
// before Qt starts (Qt aborts on one it cannot open): the X display that
// DISPLAY names, and the Wayland compositor's socket.
#pragma once

#include <string>

namespace desktop {

// True where there is no X11 support to ask with.
bool displayOpens();

// Why no Wayland compositor answers where libwayland-client looks for one:
// the socket WAYLAND_DISPLAY names (wayland-0 when unset), in
// XDG_RUNTIME_DIR unless it is an absolute path. Empty when one answers, or
// when WAYLAND_SOCKET hands over a connection already made.
std::string waylandDisplayProblem();

}  // namespace desktop
