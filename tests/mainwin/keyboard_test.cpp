// The keys as the main window sees them: its key preview with keys of other
// scripts; a held key let go when the window loses the
// keyboard; and "GAMEOVER!" fitted to its box.
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include "look/fonts.h"
#include "quiet_main.h"

namespace {

// X11 key codes of a few keys (evdev numbering).
constexpr std::uint32_t kKeyZ = 52;

struct Main : test::QuietMain {
  void send(QEvent::Type type, int key, std::uint32_t scanCode, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, QString(), autoRepeat);
    QCoreApplication::sendEvent(w->windowHandle(), &event);
  }
  void loseKeyboard() {
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w->windowHandle(), &out);
  }
};

// The columns of `image` that hold any pixel other than `background`.
std::pair<int, int> inkColumns(const QImage& image, QRgb background) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != background) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::installFontSubstitutions(); }

  // P and Pause open the help window as the menu item does, M mutes; their
  // presses do not reach the game, and their repeats do nothing.
  void windowKeysActOutsideTheGame_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<int>("helps");
    QTest::addColumn<int>("mutes");
    QTest::newRow("P") << int(Qt::Key_P) << 33u << 1 << 0;
    QTest::newRow("Pause") << int(Qt::Key_Pause) << 127u << 1 << 0;
    QTest::newRow("M") << int(Qt::Key_M) << 58u << 0 << 1;
  }
  void windowKeysActOutsideTheGame() {
    QFETCH(int, key);
    QFETCH(uint, scanCode);
    QFETCH(int, helps);
    QFETCH(int, mutes);
    gfx::SpriteSheet sheet{test::standInPicture};
    int helpOpened = 0, muted = 0;
    bool frameTimerOnInHelp = true;
    ui::MainWindowServices s = test::quietServices();
    std::unique_ptr<ui::MainWindow> w;
    s.showHelp = [&](QWidget*) {
      ++helpOpened;
      frameTimerOnInHelp = w->frameTimerEnabled();
    };
    s.toggleMute = [&] { ++muted; };
    w = std::make_unique<ui::MainWindow>(sheet, s);
    const game::GameState before = w->game().v;
    for (bool repeat : {false, true, true}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0, QString(), repeat);
      QCoreApplication::sendEvent(w->windowHandle(), &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, scanCode, 0, 0, QString(), false);
    QCoreApplication::sendEvent(w->windowHandle(), &release);
    QCOMPARE(helpOpened, helps);
    QCOMPARE(muted, mutes);
    if (helps) QVERIFY2(!frameTimerOnInHelp, "the game is paused while the help window is open");
    QVERIFY(w->game().v == before);
  }

  // Every release but Z's stops the hero, also those of the keys the window
  // answers itself.
  void everyReleaseButZsStopsTheHero_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<int>("moving");
    QTest::newRow("M") << int(Qt::Key_M) << 58u << 0;
    QTest::newRow("P") << int(Qt::Key_P) << 33u << 0;
    QTest::newRow("Pause") << int(Qt::Key_Pause) << 127u << 0;
    QTest::newRow("A") << int(Qt::Key_A) << 38u << 0;
    QTest::newRow("Z") << int(Qt::Key_Z) << kKeyZ << 1;
  }
  void everyReleaseButZsStopsTheHero() {
    QFETCH(int, key);
    QFETCH(uint, scanCode);
    QFETCH(int, moving);
    Main m;
    m.send(QEvent::KeyPress, Qt::Key_Left, 113);
    QCOMPARE(m.v().KEY_LEFT, std::int16_t(1));
    m.send(QEvent::KeyPress, key, scanCode);
    m.send(QEvent::KeyRelease, key, scanCode);
    QCOMPARE(m.v().KEY_LEFT, std::int16_t(moving));
  }

  void greekZFiresThroughTheKeyPreview() {
    Main m;
    const std::int16_t before = m.v().RO_NEXT;
    m.send(QEvent::KeyPress, 0x0396, kKeyZ);
    m.send(QEvent::KeyRelease, 0x0396, kKeyZ);
    QCOMPARE(m.v().RO_NEXT, std::int16_t(before + 1));
  }

  void losingTheKeyboardLetsGoOfHeldKeys() {
    Main m;
    m.send(QEvent::KeyPress, Qt::Key_Left, 113);
    m.send(QEvent::KeyPress, Qt::Key_Z, kKeyZ);
    QCOMPARE(m.v().KEY_LEFT, std::int16_t(1));
    m.loseKeyboard();
    QCOMPARE(m.v().KEY_LEFT, std::int16_t(0));
    // Back with the keyboard, the key still held repeats and moves the hero again.
    m.send(QEvent::KeyPress, Qt::Key_Left, 113, true);
    QCOMPARE(m.v().KEY_LEFT, std::int16_t(1));
  }

  // The whole word inside the label's 345 x 64 box, drawn as the label draws
  // it but on a wider canvas, so that nothing the box would clip is lost.
  void gameOverFitsItsBox() {
    Main m;
    auto* label = m.w->findChild<QLabel*>("Label1");
    QVERIFY(label);
    QCOMPARE(label->geometry(), QRect(42, 147, 345, 64));
    QImage canvas(600, 64, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
      QPainter p(&canvas);
      p.setFont(label->font());
      p.setPen(Qt::black);
      p.drawText(QRect(0, 0, 600, 64), int(label->alignment()), label->text());
    }
    const auto [first, last] = inkColumns(canvas, qRgb(255, 255, 255));
    qInfo("GAMEOVER! ink from column %d to %d of the 345-pixel box, stretch %d, %d px",
          first, last, label->font().stretch(), label->font().pixelSize());
    QVERIFY(first >= 0);
    QVERIFY(last < 345);
    QVERIFY(last - first > 300);  // narrowed only as far as needed
    QCOMPARE(label->font().pixelSize(), 64);
  }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
