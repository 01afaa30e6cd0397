// An opt-in report of what the program does, for the whole-program tests to
// wait on instead of the clock: when the environment variable NUPORO_EVENTS
// names a file, each event appends one line to it. Without the variable
// nothing is opened, formatted or written. The lines:
//   shown NAME WINDOW, hidden NAME WINDOW  a window of ours (its object name,
//                                          else its class; its X window id)
//   state NAME minimised|normal            its window state changed
//   placed NAME                            the program has done placing it:
//                                          its place is the player's now
//   keypress NAME CODE new|repeat passed|held
//                                          a key press reached that window
//                                          (CODE: the X key code), and was
//                                          passed on or held back as a key
//                                          held from before
//   activation NAME end                    the keyboard's hand-over to that
//                                          window is over, taken or not
//   key down|up CODE, level, shrink,       what the game core gets, in order
//   pause help|version, resume             (CODE: the game's key code)
//   tick N                                 frame tick N is on the screen
//   gameover SCORE                         the fatal hit: the last whole frame
//                                          is on the screen and stays there
//                                          while the game-over sound plays
//   mute on|off
//   fullscreen on SCALE, fullscreen off    the main window went into full
//                                          screen (at that whole scale) or
//                                          back to its own size and place:
//                                          the window manager has it so on
//                                          the screen
//   replay-end matched|differs             a replay's end against its record
//   end STATUS                             the program ends (128 + N when
//                                          signal N ends it)
//
// NUPORO_EVENTS_STOP=WORD also stops the process (SIGSTOP) just after it has
// reported an event whose first word is WORD, so that a test can look at the
// screen at that very moment and then let it go on (SIGCONT).
#pragma once

namespace desktop::report {

// Whether the report was asked for.
bool on();

// Reports one event, a printf format and its values; a line of its own,
// written at once, so that a reader sees it as soon as the event happens.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace desktop::report
