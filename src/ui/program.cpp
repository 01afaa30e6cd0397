#include "ui/program.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "desktop/process_signals.h"
#include "desktop/report.h"

namespace ui {

std::string programDir() {
  // The kernel's own link to the program, read as bytes; Qt's path is text.
  // Read once: it stays for the process, and every sound asks for it.
  static const std::string dir = [] {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && program.has_parent_path()) return program.parent_path().native();
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  }();
  return dir;
}

std::string dataDir() {
  const std::string_view relative = NUPORO_DATA_FROM_PROGRAM;
  if (relative == ".") return programDir();
  return (std::filesystem::path(programDir()) / relative).lexically_normal().native();
}

std::string dataFile(std::string_view name) { return dataDir() + "/" + std::string(name); }

QString readable(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

void makeDataDirCurrent() {
  std::error_code ignored;  // the music then names what it cannot open
  std::filesystem::current_path(dataDir(), ignored);
}

namespace {

bool failed = false;
std::function<void()> lastAction;

void runLastAction() {
  if (auto action = std::exchange(lastAction, {})) action();
}

}  // namespace

void noteFailure() { failed = true; }

void beforeEnd(std::function<void()> action) { lastAction = std::move(action); }

void endProgramBySignal(int signal) {
  runLastAction();
  desktop::report::say("end %d", 128 + signal);
  std::fflush(nullptr);
  desktop::endAsSignalled(signal);
}

void endProgram(int status) {
  runLastAction();
  if (status == 0 && failed) status = 1;
  desktop::report::say("end %d", status);
  // Whatever was written to the terminal should still reach it; files were
  // committed by their writers already. Everything else goes with the process.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace ui
