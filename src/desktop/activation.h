// Making a window the active window, with the keyboard, when play starts or
// resumes or a window comes back. A window manager may not give the keyboard
// on its own to a window that has no taskbar button, or may hand it elsewhere
// a moment later, once the window that had it (the title or help window) is
// gone; so the request is made again for a moment while the keyboard is not
// there.
#pragma once

class QWidget;

namespace desktop {

// Raises the window and asks for it to become active, now and for about a
// second while it is not (never while a menu or another modal window is
// open). The window's focus widget then has the keyboard.
void activate(QWidget* window);

}  // namespace desktop
