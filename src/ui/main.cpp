// Nuporo: starts on the title window; its OK creates the main window and the
// game. Everything lives until the program ends.
#include <QApplication>
#include <QIcon>

#include "ui/command_line.h"
#include "ui/fonts.h"
#include "ui/session.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  const ui::CommandLine options = ui::parseCommandLine(ui::argumentList(argc, argv));
  if (options.action != ui::CommandLine::Action::Play) return ui::report(options);
  const auto choices = ui::prepareStart(argc, argv);  // display, platform, encoding
  if (!choices) return 1;
  ui::applyScale(options.scale);

  QApplication app(argc, argv);
  ui::applyDefaultStyle(*choices);
  QApplication::setApplicationName("Nuporo");
  QApplication::setWindowIcon(QIcon(":/icon/nuporo.png"));  // every window's icon
  ui::installFontSubstitutions();

  ui::Session session;
  session.start();
  return QApplication::exec();
}
