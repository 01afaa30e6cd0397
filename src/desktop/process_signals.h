// The signals the program takes over from their default actions.
//  - SIGXFSZ is ignored: a write past the file-size limit (ulimit -f) then
//    fails with EFBIG, which each writer of ours reports and cleans up after,
//    instead of the program being killed with a file half written.
//  - TERM (log-out, shutdown), HUP (the terminal gone) and INT (Ctrl+C) are
//    caught while a game is recorded, so that the recording is finished
//    before the program ends. The handler only notes the signal and wakes
//    Qt's event loop (a nested one too, under a modal window) through a
//    pipe; the program's own ending runs there and ends the process as the
//    signal would have. Whatever holds the main thread for long (the
//    game-over sound) asks endSignalPending() and stops short. A second of
//    these signals, or the program still there 3 s after the first, ends it
//    at once, as the signal's default action would.
#pragma once

#include <functional>

namespace desktop {

void ignoreFileSizeSignal();

// From now on TERM, HUP and INT are caught (those not ignored as the program
// started, as under nohup); the first waits to be served.
void catchEndSignals();
// Serves a caught signal from Qt's event loop: `serve` gets its number and
// must end the program. Call once the QApplication exists; a signal caught
// before then is served as soon as the event loop runs.
void serveEndSignals(std::function<void(int signal)> serve);
// Whether such a signal has come.
bool endSignalPending();
// Ends the process as the signal's default action does, so that whoever
// started it sees it ended by that signal.
[[noreturn]] void endAsSignalled(int signal);

}  // namespace desktop
