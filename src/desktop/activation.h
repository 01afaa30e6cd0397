// Making a window the active window, with the keyboard, when play starts or
// resumes or a window comes back. A window manager may not give the keyboard
// on its own to a window that has no taskbar button, or may hand it elsewhere
// a moment later, once the window that had it (the title or help window) is
// gone; so the request is made again for a moment while the keyboard is
// with nobody in particular (no window, the root, the window manager's own
// window) or still with another window of ours. Once another program has it,
// the player went there: nothing of ours takes it back.
#pragma once

#include <functional>

class QWidget;

namespace desktop {

// Raises the window and asks for it to become active, now and for about a
// second while it is not (never while a menu or another modal window is
// open, never from another program). The window's focus widget then has the
// keyboard.
void activate(QWidget* window);

// Runs `dismiss` once `window` no longer has the keyboard (the window being
// activated has taken it, or the player went elsewhere), or after a second.
// A window that goes while it has the keyboard makes the window manager hand
// the keyboard on by itself, maybe to another program; so the title window
// stays until the main window has it.
void dismissOnceKeyboardLeaves(QWidget* window, std::function<void()> dismiss);

// Whether another program's window has the keyboard now (never known off X11).
bool anotherProgramHasKeyboard();

// For a window that opens by itself, not by the player's hand (the result
// window at the end of a game): while another program has the keyboard it
// shows without taking it and asks for the player's attention instead; the
// window manager gives it the keyboard when the player comes back to it.
// Call before the window is shown.
void openWithoutStealingKeyboard(QWidget* window);

}  // namespace desktop
