#include "ui/program.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace ui {

QString programDir() { return QCoreApplication::applicationDirPath(); }

QString programFile(const QString& name) { return programDir() + QLatin1Char('/') + name; }

void makeProgramDirCurrent() { QDir::setCurrent(programDir()); }

void endProgram(int status) {
  // Whatever was written to the terminal should still reach it; files were
  // committed by their writers already. Everything else goes with the process.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace ui
