// Nuporo: starts on the title window; its OK creates the main window and the
// game. Everything lives until the program ends.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "app/session.h"
#include "app/start_folder.h"
#include "app/start_settings.h"
#include "app/startup.h"
#include "app/window_report.h"
#include "desktop/process_signals.h"
#include "look/fonts.h"
#include "replay/rules.h"
#include "ui/hiscore_file.h"

namespace {

int startFailed(const char* what) {
  std::fprintf(stderr, "nuporo: %s\n", what);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes a write fail, which is reported, instead of
  // killing the program with its files half written.
  desktop::ignoreFileSizeSignal();
  app::CommandLine options = app::parseCommandLine(app::argumentList(argc, argv));
  if (options.action != app::CommandLine::Action::Play) return app::report(options);
  // Before anything makes another folder current: the user's paths mean
  // what they mean where the program was started.
  if (const std::string failed = app::anchorUserPaths(options, argc, argv); !failed.empty())
    return startFailed(failed.c_str());
  // A recording is renamed into place as the game ends: never over the record.
  if (!options.record.empty() && ui::takesHiscorePlace(options.record))
    return startFailed((options.record + ": that is the high-score file, which a recording never replaces").c_str());
  // A replay is read and checked whole before anything is shown.
  std::unique_ptr<app::Playback> playback;
  if (!options.replay.empty()) {
    try {
      playback = std::make_unique<app::Playback>(replay::loadReplay(options.replay), options.replay);
    } catch (const replay::ReadError& e) {
      return startFailed(e.what());
    }
  }
  const auto choices = app::prepareStart(argc, argv);  // display, platform, encoding
  if (!choices) return 1;
  // Started once the display is sure, so that a program that cannot run
  // leaves no recording behind.
  std::unique_ptr<app::Recording> recording;
  if (!options.record.empty()) {
    // Before the file is started: a log-out or Ctrl+C from now on finishes
    // the recording (or, before the game, removes it) before the end.
    desktop::catchEndSignals();
    try {
      recording = std::make_unique<app::Recording>(options.record, ui::MainWindow::clockReading());
    } catch (const replay::WriteError& e) {
      return startFailed(e.what());
    }
  }
  const app::StartSettings settings = app::readStartSettings(options);
  app::applyScale(settings.scale);
  // Docks and task switchers match a window to its desktop entry by the
  // entry's id: on X11 by WM_CLASS, whose first part Qt takes from
  // RESOURCE_NAME (a user's own value wins), on Wayland by the app_id, which
  // is the desktop file name.
  if (!qEnvironmentVariableIsSet("RESOURCE_NAME")) qputenv("RESOURCE_NAME", NUPORO_APP_ID);

  QApplication application(argc, argv);
  app::applyDefaultStyle(*choices);
  QApplication::setApplicationName("Nuporo");
  QApplication::setDesktopFileName(QStringLiteral(NUPORO_APP_ID));
  QApplication::setWindowIcon(QIcon(":/icon/nuporo.png"));  // every window's icon
  ui::installFontSubstitutions();
  app::reportWindows();

  app::Session session({settings.path, settings.stored}, std::move(recording), std::move(playback));
  if (settings.fullScreen) session.startFullScreen();
  session.start();
  return QApplication::exec();
}
