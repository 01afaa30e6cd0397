// What the window manager has made of a top-level window of ours, as it
// says on the window itself (WM_STATE, _NET_WM_STATE) and as the X server
// has it on the screen: whether it has let the window go after a hide, and
// whether it has it in full screen or in its own size and place. A window
// shown again before the window manager has let it go may be taken on with
// what the window manager says as it lets it go (openbox clears the
// full-screen state then).
#pragma once

#include <QRect>
#include <optional>

class QWidget;

namespace desktop {

// Whether the window manager has done with the hidden window (withdrawn it),
// so that it may be shown again; true with no X11 or no window manager.
bool withdrawn(const QWidget* window);

struct OnScreen {
  bool managed = false;     // the window manager has it in its normal state
  bool fullScreen = false;  // and says it is full screen
  QRect client;             // its client area, in the screen's own pixels
};
// How the window is on the screen now; nothing off X11.
std::optional<OnScreen> onScreen(const QWidget* window);

}  // namespace desktop
