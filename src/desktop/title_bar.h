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

}  // namespace desktop
