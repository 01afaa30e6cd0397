// The listing's screenshot, docs/screenshots/play.png, is a real frame of
// play, and this test is what makes it, so that it never goes stale: the
// main window on Qt's offscreen platform in the program's own look, with the
// game's own pictures and a fixed seed, the level raised to 4 and the hero
// steered and firing for a fixed number of frame ticks, short of its last
// hit, grabbed whole. The grab must equal the committed picture pixel for
// pixel; when it does not, it is written beside the test for a look, and
// NUPORO_UPDATE_SCREENSHOT=1 writes it over the committed one.
//   mainwin_screenshot_tests COMMITTED.png OUT.png
// Without the IPA fonts the menus would be drawn in another face: skipped
// (status 77).
#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "look/colours.h"
#include "look/fonts.h"
#include "quiet_main.h"
#include "ui/picture_loader.h"

namespace {

QImage playedFrame() {
  gfx::SpriteSheet sheet(ui::resourcePictureLoader());
  ui::MainWindowServices s = test::quietServices();
  s.clockSeed = [] { return std::uint64_t(20261219); };
  ui::MainWindow w(sheet, s);
  w.setFrameTimerEnabled(false);  // the ticks are the test's own
  w.show();
  for (int level = 0; level < 4; ++level) w.REN_Timer();
  constexpr std::int16_t kLeft = 37, kRight = 39, kZ = 90;
  // Short of the hero's last hit: from there on the field narrows on the
  // game-over timer, in real time, and no two runs would show the same.
  for (int tick = 0; tick < 120; ++tick) {
    if (tick % 4 == 0) w.Form_KeyDown(kZ);
    if (tick % 4 == 1) w.Form_KeyUp(kZ);
    if (tick % 40 == 0) w.Form_KeyDown((tick / 40) % 2 ? kRight : kLeft);
    if (tick % 40 == 8) w.Form_KeyUp((tick / 40) % 2 ? kRight : kLeft);
    w.TimerALL_Timer();
  }
  if (w.gameOverTimerEnabled()) {
    std::fprintf(stderr, "the hero was shot down before the picture: the game's end is no frame of play\n");
    std::exit(1);
  }
  QApplication::processEvents();
  return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: mainwin_screenshot_tests COMMITTED.png OUT.png\n");
    return 2;
  }
  for (const char* family : {"IPAPGothic", "IPAGothic", "IPAMincho"})
    if (!QFontDatabase::families().contains(QString::fromLatin1(family))) {
      std::printf("skipped: the face %s is not installed (fonts-ipafont-gothic, fonts-ipafont-mincho)\n", family);
      return 77;
    }
  // Taken from where the test started: the main window makes its data folder
  // current.
  const QString committedPath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QString outPath = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
  ui::installFontSubstitutions();
  if (QApplication::setStyle(QStringLiteral("Windows"))) QApplication::setPalette(ui::classicPalette());

  const QImage frame = playedFrame();
  const QImage committed = QImage(committedPath).convertToFormat(QImage::Format_RGB32);
  if (frame == committed) {
    std::printf("%s is a frame of play as the game shows it now\n", argv[1]);
    return 0;
  }
  const bool update =
      std::getenv("NUPORO_UPDATE_SCREENSHOT") && std::string(std::getenv("NUPORO_UPDATE_SCREENSHOT")) == "1";
  const char* out = update ? argv[1] : argv[2];
  if (!frame.save(update ? committedPath : outPath, "PNG", 9)) {
    std::fprintf(stderr, "%s: cannot write the screenshot\n", out);
    return 1;
  }
  if (update) {
    std::printf("%s written afresh\n", out);
    return 0;
  }
  std::fprintf(stderr,
               "%s is stale: the game now shows %s (%dx%d); if that is meant, run this test with "
               "NUPORO_UPDATE_SCREENSHOT=1 and commit the new picture\n",
               argv[1], out, frame.width(), frame.height());
  return 1;
}
