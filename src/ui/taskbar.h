// Keeping a window off the taskbar, for the windows that have no taskbar
// button (the main, title and help windows).
#pragma once

class QWidget;

namespace ui {

// On X11 it sets _NET_WM_STATE_SKIP_TASKBAR before the first show, keeping
// any other states; elsewhere it does nothing.
void setSkipTaskbar(QWidget* window);

}  // namespace ui
