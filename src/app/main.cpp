// Nuporo: starts on the title window; its OK creates the main window and the
// game. Everything lives until the program ends.
#include <QApplication>
#include <QIcon>

#include "app/command_line.h"
#include "app/session.h"
#include "app/startup.h"
#include "look/fonts.h"

int main(int argc, char** argv) {
  const app::CommandLine options = app::parseCommandLine(app::argumentList(argc, argv));
  if (options.action != app::CommandLine::Action::Play) return app::report(options);
  const auto choices = app::prepareStart(argc, argv);  // display, platform, encoding
  if (!choices) return 1;
  app::applyScale(options.scale);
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

  app::Session session;
  session.start();
  return QApplication::exec();
}
