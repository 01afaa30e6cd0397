/*
 * Picks the path of the record by the build's layout and wraps the store's calls, so that callers
 * handle no error results themselves. A result that is not ok goes to reportAndEnd(), which never
 * returns; the one exception is a busy file in tryHiscoreWrite(), which comes back to the caller
 * as false.
 */
#include "ui/hiscore_file.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "desktop/home.h"
#include "hiscore/messages.h"
#include "hiscore/store.h"
#include "look/message_box.h"
#include "ui/program.h"

namespace ui {

namespace {

constexpr bool kSystemLayout = NUPORO_SYSTEM_LAYOUT;

// The message for a failed result, with how to start over where that helps;
// the file's name as the system has it may not be text.
QString messageFor(const hiscore::HiscoreResult& result) {
  std::string text = hiscore::hiscoreErrorMessage(result);
  if (const std::string hint = hiscore::startOverHint(result.error, kSystemLayout); !hint.empty()) text += "\n" + hint;
  return readable(text);
}

[[noreturn]] void reportAndEnd(const hiscore::HiscoreResult& result) {
  const QString message = messageFor(result);
  std::fprintf(stderr, "nuporo: %s\n", message.toUtf8().constData());
  // A message box needs a QApplication; before one exists, the line on stderr is the whole report.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) showMessage(nullptr, message, QMessageBox::Critical);
  endProgram(1);
}

}  // namespace

std::string playerHiscorePath(const char* xdgDataHome, const char* home) {
  const std::string name = std::string("/nuporo/") + hiscore::kFileName;
  // A relative value such as "data" is passed over: with home "/home/a" the result is then
  // /home/a/.local/share/nuporo/nup.dat.
  if (xdgDataHome && xdgDataHome[0] == '/') return xdgDataHome + name;
  if (home && home[0] != '\0') return std::string(home) + "/.local/share" + name;
  return {};
}

std::string hiscorePath() {
  if (!kSystemLayout) return dataFile(hiscore::kFileName);
  const std::string home = desktop::homeFolder();
  return playerHiscorePath(std::getenv("XDG_DATA_HOME"), home.c_str());
}

bool takesHiscorePlace(const std::string& path) { return hiscore::takesRecordsPlace(path, hiscorePath()); }

void preparePlayerRecord(const std::string& path) {
  if (!kSystemLayout) return;
  if (path.empty()) {
    hiscore::HiscoreResult result;
    result.error = hiscore::HiscoreError::unwritable;
    // Null as the first argument forces the HOME branch, and "$HOME" stays unexpanded, so the
    // message names $HOME/.local/share/nuporo/nup.dat.
    result.path = playerHiscorePath(nullptr, "$HOME");  // where it would be, as the player sets HOME
    result.detail = "neither XDG_DATA_HOME nor HOME names a folder, and the account has no home folder";
    reportAndEnd(result);
  }
  const hiscore::HiscoreResult result = hiscore::createHiscoreFile(path, 0);
  if (!result.ok()) reportAndEnd(result);
}

std::int16_t HISCORE_READ(const std::string& path) {
  const hiscore::HiscoreResult result = hiscore::readHiscoreFile(path);
  if (!result.ok()) reportAndEnd(result);
  // Reached only with an ok result, since reportAndEnd() does not return.
  return result.value;
}

void HISCORE_WRITE(const std::string& path, std::int16_t score) {
  const hiscore::HiscoreResult result = hiscore::writeHiscoreFile(path, score);
  if (!result.ok()) reportAndEnd(result);
}

bool tryHiscoreWrite(const std::string& path, std::int16_t score) {
  const hiscore::HiscoreResult result = hiscore::writeHiscoreFile(path, score);
  // Busy is told apart before the ok() test, which would otherwise end the program over a file
  // that is only locked for now.
  if (result.error != hiscore::HiscoreError::busy) {
    if (!result.ok()) reportAndEnd(result);
    return true;
  }
  std::fprintf(stderr, "nuporo: %s\n(the new record is kept, and written again at 終わる)\n",
               messageFor(result).toUtf8().constData());
  return false;
}

}  // namespace ui
