// A child process for the tests of how the main window ends the program:
//   close_helper close   asks the window to close, reports the farewell box
//                        and whether the game moved behind it, then presses OK
//   close_helper end     chooses the quit command
//   close_helper broken  runs a tick with a picture that cannot be loaded,
//                        reports the error box and presses OK
// Anything printed after the request means control came back: a fault (but
// for the close box, whose farewell opens just after the next frame).
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "look/fonts.h"
#include "quiet_main.h"
#include "test_pictures.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::installFontSubstitutions();
  const std::string mode = argc > 1 ? argv[1] : "";
  gfx::SpriteSheet sheet([&mode](const gfx::PictureInfo& pic, int index) {
    if (mode == "broken" && pic.id == gfx::Pic::KUMO)
      throw gfx::PictureError(gfx::pictureFileName(pic.id, index), "cannot be read: broken on purpose");
    return test::standInPicture(pic, index);
  });
  ui::MainWindow w(sheet, test::quietServices());
  w.show();

  bool seen = false;
  int seenAt = 0;
  QTimer watch;
  watch.setInterval(100);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (!seen) {
      seen = true;
      std::printf("box: %s | %s | %d\n", box->windowTitle().toUtf8().constData(), box->text().toUtf8().constData(),
                  int(box->icon()));
      seenAt = w.game().v.HOU_Y;
      return;
    }
    if (mode != "broken")
      std::printf("behind the box the game %s\n", w.game().v.HOU_Y != seenAt ? "moved" : "stood still");
    std::fflush(stdout);
    box->accept();
  });
  watch.start();

  QTimer::singleShot(300, [&] {
    if (mode == "close") {
      w.close();
      return;
    }
    if (mode == "end") w.End_Click();
    if (mode == "broken") w.TimerALL_Timer();
    std::printf("returned\n");
  });
  QTimer::singleShot(10000, [] {
    std::printf("timed out\n");
    QApplication::exit(3);
  });
  return QApplication::exec();
}
