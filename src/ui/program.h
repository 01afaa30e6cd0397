// Where the program lives and how it ends: its directory, the folder of its
// data files (found from the program's own place, never the current
// directory), making that folder current for the music, and ending the run
// at once.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

// The game's maker, as the credit lines name it.
inline const QString kMaker = QStringLiteral("ヌポロ工房");

// Paths here are the bytes the system names the files by: a folder's name
// need not be valid UTF-8, and text would not carry it there and back.

// Directory of the running executable (not the current directory).
std::string programDir();
// The folder of the sound and music files: the program's directory in the
// folder layout, share/games/nuporo beside games/ in the system layout. It
// is a path relative to the program's directory, so a tree installed or
// unpacked under another root still finds its files.
std::string dataDir();
// dataDir() + "/" + name.
std::string dataFile(std::string_view name);
// A path or a message naming one, as text to show: what is not UTF-8 shows
// as U+FFFD.
QString readable(const std::string& bytes);

// The music is opened by bare file names ("open Bg.mid"), relative to the
// current directory. The title window's and the main window's load handlers
// both call this, so that those names find the data files whichever window
// the music command follows; keep both calls.
void makeDataDirCurrent();

// Ends the process at once, also from inside nested event loops: no close
// handler runs and control never comes back to the caller. After
// noteFailure() an ending with status 0 ends with 1 instead.
[[noreturn]] void endProgram(int status = 0);
// The same for a signal that asked the program to end (TERM, HUP, INT): it
// ends as that signal ends a program, and reports the status a shell shows.
[[noreturn]] void endProgramBySignal(int signal);
// What must be done whenever the program ends, by endProgram or by a
// signal, before it ends (one action; a later call replaces it).
void beforeEnd(std::function<void()> action);
// Something went wrong that the player was told of while the program went on
// (a replay that came out otherwise than recorded, a recording that could
// not be written): however the program ends, it must not say success.
void noteFailure();

}  // namespace ui
