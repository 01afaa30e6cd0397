#include "ui/program.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace ui {

QString programDir() { return QCoreApplication::applicationDirPath(); }

QString dataDir() {
  const QString relative = QStringLiteral(NUPORO_DATA_FROM_PROGRAM);
  if (relative == QLatin1String(".")) return programDir();
  return QDir::cleanPath(programDir() + QLatin1Char('/') + relative);
}

QString dataFile(const QString& name) { return dataDir() + QLatin1Char('/') + name; }

void makeDataDirCurrent() { QDir::setCurrent(dataDir()); }

void endProgram(int status) {
  // Whatever was written to the terminal should still reach it; files were
  // committed by their writers already. Everything else goes with the process.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace ui
