#include "ui/hiscore_file.h"

#include <QApplication>

#include <cstdio>

#include "hiscore/store.h"
#include "look/message_box.h"
#include "ui/program.h"

namespace ui {

namespace {

[[noreturn]] void reportAndEnd(const hiscore::HiscoreResult& result) {
  const std::string message = hiscore::hiscoreErrorMessage(result);
  std::fprintf(stderr, "nuporo: %s\n", message.c_str());
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    showMessage(nullptr, QString::fromStdString(message), QMessageBox::Critical);
  endProgram(1);
}

}  // namespace

std::string hiscorePath() { return programFile(QString::fromLatin1(hiscore::kFileName)).toStdString(); }

std::int16_t HISCORE_READ(const std::string& path) {
  const hiscore::HiscoreResult result = hiscore::readHiscoreFile(path);
  if (!result.ok()) reportAndEnd(result);
  return result.value;
}

void HISCORE_WRITE(const std::string& path, std::int16_t score) {
  const hiscore::HiscoreResult result = hiscore::writeHiscoreFile(path, score);
  if (!result.ok()) reportAndEnd(result);
}

}  // namespace ui
