// Making a window the active window, with the keyboard, when play starts or
// resumes or a window comes back. A window manager may not give the keyboard
// on its own to a window that has no taskbar button, or may hand it elsewhere
// a moment later, once the window that had it (the title or help window) is
// gone; so the request is made again for a moment while the keyboard is
// with nobody in particular (no window, the root, the window manager's own
// window) or still with another window of ours. Once another program has it,
// the player went there: nothing of ours takes it back. (Our windows hand the
// keyboard on before they go, so the window manager has nothing to hand on.)
#pragma once

class QDialog;
class QWidget;

namespace desktop {

// Raises the window and asks for it to become active, now and for about a
// second while it is not (never while a menu or another modal window is
// open, never from another program). The window's focus widget then has the
// keyboard. A window coming back from being minimised may take the keyboard
// back for a moment from the program the window manager gave it to as it
// minimised the window.
enum class Reclaim { No, FromMinimising };
void activate(QWidget* window, Reclaim reclaim = Reclaim::No);

// For a window of ours about to go while it has the keyboard: `to` (the
// window beneath it) takes the keyboard first, so that the window manager
// has nothing to hand on, maybe to another program.
void handOverKeyboard(QWidget* from, QWidget* to);

// For a window of ours about to go while it has the keyboard, with no
// window of ours there yet to take it (the title window, before the main
// window or an error box opens): the keyboard waits in a window of ours that
// nobody sees until one of ours takes it, the player goes to another program
// or a second has passed, so that the window manager has nothing to hand on.
void holdKeyboardAfter(QWidget* from);

// Whether another program's window has the keyboard now (never known off X11).
bool anotherProgramHasKeyboard();

// Runs a dialog that opens by itself, not by the player's hand (the result
// window at the end of a game), as QDialog::exec() does. While another
// program has the keyboard it shows without taking it, asks for the player's
// attention instead, and keeps the program's other windows from input as a
// modal window would; the window manager gives it the keyboard when the
// player comes back to it.
int execWithoutStealingKeyboard(QDialog* dialog);
// How it runs the dialog while another program has the keyboard.
int execWithoutKeyboard(QDialog* dialog);

// The window that has the program's input to itself now: Qt's active modal
// window, else the innermost dialog that execWithoutKeyboard runs; null
// when there is neither. Whatever takes input outside Qt's own events (the
// game controllers, the game's own key repeats) asks this, since Qt knows
// nothing of the latter's modality.
QWidget* modalWindow();

}  // namespace desktop
