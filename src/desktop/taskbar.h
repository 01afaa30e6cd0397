// Keeping a window off the taskbar, for the windows that have no taskbar
// button (the main, title and help windows), and keeping such a window from
// getting lost: once minimised, nothing on the screen would bring it back.
#pragma once

class QWidget;

namespace desktop {

// On X11 it sets _NET_WM_STATE_SKIP_TASKBAR before each show, keeping any
// other states. And on any platform: a window manager that ignores the
// no-minimise hint may minimise the window anyway; it is restored at once and
// given the keyboard (or the open modal window is, if there is one), the
// nearest thing to a window that cannot be minimised.
void setSkipTaskbar(QWidget* window);

}  // namespace desktop
