// Where the program lives and how it ends: its directory (data files are
// found there, never in the current directory), making that directory
// current for the music, and ending the run at once.
#pragma once

#include <QString>

namespace ui {

// The game's maker, as the credit lines name it.
inline const QString kMaker = QStringLiteral("ヌポロ工房");

// Directory of the running executable (not the current directory).
QString programDir();
// programDir() + "/" + name.
QString programFile(const QString& name);

// The music is opened by bare file names ("open Bg.mid"), relative to the
// current directory. The title window's and the main window's load handlers
// both call this, so that those names find the files beside the program
// whichever window the music command follows; keep both calls.
void makeProgramDirCurrent();

// Ends the process at once, also from inside nested event loops: no close
// handler runs and control never comes back to the caller.
[[noreturn]] void endProgram(int status = 0);

}  // namespace ui
