// What a top-level window's title bar offers, and so what the window manager
// lets the player do with the window: the boxes (close, minimise, maximise)
// and the actions it lists in _NET_WM_ALLOWED_ACTIONS. Each of our windows
// says which of three title bars it has; the window manager is told in the
// hints it reads, before each mapping.
#pragma once

class QWidget;

namespace desktop {

enum class TitleBar {
  CloseBoxOnly,  // the caption, the window menu and the close box (MEIN, Houbi)
  CaptionOnly,   // the caption alone: no box and no window menu (frmend)
  None,          // no title bar at all (the title and help windows)
};

// From the window's next show on. Off X11 it does nothing: Qt's window flags
// are all there is to say.
void setTitleBar(QWidget* window, TitleBar bar);

// Lets the window manager make a window of that title bar full screen, or no
// longer: a window it may not resize it would leave as it is. At once, on
// the window as it is shown, of which some window managers (openbox) read
// only what it was first shown with; a window shown full screen is allowed it.
void allowFullScreen(QWidget* window, TitleBar bar, bool allow);

}  // namespace desktop
