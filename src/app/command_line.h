// The program's command line: --help, --version, --scale N, --fullscreen, and --record FILE
// or --replay FILE. It is read
// before the QApplication exists, so that help and errors need no display
// and the scale still reaches Qt's own scale factor. Qt's own options
// (-platform, -style, -stylesheet, ...) are let through for QApplication.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace app {

struct CommandLine {
  enum class Action { Play, Help, Version, Error };
  Action action = Action::Play;
  double scale = 1.0;
  bool fullScreen = false;  // --fullscreen: the main window starts in full screen
  bool scaleGiven = false;  // --scale wins over the settings file, for this run
  // The files as the system names them: the bytes given, which need not be
  // UTF-8 (see argumentList()).
  std::string record;  // --record FILE: the file to record this game in
  std::string replay;  // --replay FILE: the recorded game to show instead of a game
  QString text;        // the help, the version line or the error, for printing
};

constexpr double kMinScale = 1.0;
constexpr double kMaxScale = 4.0;

// `arguments` as main() has them, the program's name first.
CommandLine parseCommandLine(const QStringList& arguments);
// main()'s arguments as text. A byte that is not part of valid UTF-8 (a file
// name in another encoding) becomes the lone surrogate U+DC00 + byte, which
// no valid text holds, so that argumentBytes() gives back the bytes exactly.
QStringList argumentList(int argc, char** argv);
std::string argumentBytes(const QString& argument);

// Prints what a Help, Version or Error outcome says and gives the exit
// status: 0 for help and version, 2 for an error (on stderr).
int report(const CommandLine& outcome);

// Every window scaled by `scale`, on top of any factor the user has set in
// QT_SCALE_FACTOR. A scale of 1 leaves the environment as it is. Call
// before the QApplication exists.
void applyScale(double scale);

}  // namespace app
