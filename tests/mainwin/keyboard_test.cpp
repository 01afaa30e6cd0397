// The keys as the main window sees them: its key preview with keys of other
// scripts; each held key repeating on its own; every release but Z's
// stopping the hero; a held key let go when the window loses the keyboard;
// and "GAMEOVER!" fitted to its box.
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QWindow>
#include <map>

#include "game/player.h"
#include "look/fonts.h"
#include "quiet_main.h"

using namespace std::chrono_literals;

namespace {

// X11 key codes of a few keys (evdev numbering).
constexpr std::uint32_t kKeyZ = 52;

// Quicker than a desktop's, so that the tests need not wait long; the delay
// long enough for a test to send the X server's repeats before it is up.
const input::RepeatTiming kRepeat{true, 200ms, 20ms};

struct Key {
  int qt;
  std::uint32_t scanCode;
  std::int16_t code;  // the game's
};
const Key kLeft{Qt::Key_Left, 113, 37}, kUp{Qt::Key_Up, 111, 38}, kRight{Qt::Key_Right, 114, 39},
    kDown{Qt::Key_Down, 116, 40}, kZ{Qt::Key_Z, kKeyZ, 90};

struct Main {
  explicit Main(input::RepeatTiming repeat = kRepeat) {
    ui::MainWindowServices s = test::quietServices();
    s.keyRepeat = [repeat] { return repeat; };
    s.coreEvent = [this](ui::CoreEvent e, std::int16_t code) {
      if (e == ui::CoreEvent::KeyDown) ++downs[code];
    };
    w = std::make_unique<ui::MainWindow>(sheet, s);
    w->setFrameTimerEnabled(false);
  }
  game::GameState& v() { return w->game().v; }

  void send(QEvent::Type type, int key, std::uint32_t scanCode, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, QString(), autoRepeat);
    QCoreApplication::sendEvent(w->windowHandle(), &event);
  }
  void press(const Key& k) { send(QEvent::KeyPress, k.qt, k.scanCode); }
  void release(const Key& k) { send(QEvent::KeyRelease, k.qt, k.scanCode); }
  // What the X server sends for a repeat of the key pressed last.
  void serverRepeat(const Key& k) {
    send(QEvent::KeyRelease, k.qt, k.scanCode, true);
    send(QEvent::KeyPress, k.qt, k.scanCode, true);
  }
  void loseKeyboard() {
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w->windowHandle(), &out);
  }

  gfx::SpriteSheet sheet{test::standInPicture};
  std::unique_ptr<ui::MainWindow> w;
  std::map<std::int16_t, int> downs;  // the key downs the core got, by key code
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

Q_DECLARE_METATYPE(Key)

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

  // The player's own keys steer and fire, reaching the core (and so a
  // recording) as the arrows and Z; the old keys then do nothing, and the
  // pause and mute keys move with their settings.
  void chosenKeysSteerFireAndPause() {
    gfx::SpriteSheet sheet{test::standInPicture};
    std::map<std::int16_t, int> downs;
    int helps = 0, mutes = 0;
    ui::MainWindowServices s = test::quietServices();
    s.keyRepeat = [] { return kRepeat; };
    s.coreEvent = [&](ui::CoreEvent e, std::int16_t code) {
      if (e == ui::CoreEvent::KeyDown) ++downs[code];
    };
    s.showHelp = [&](QWidget*) { ++helps; };
    s.toggleMute = [&] { ++mutes; };
    ui::MainWindow w(sheet, s);
    w.setFrameTimerEnabled(false);
    w.setKeys({'A', 'W', 'D', 'S', 'X', 116, 'N'});  // F5 pauses, N mutes
    const auto send = [&](QEvent::Type type, int key, std::uint32_t scanCode) {
      QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, QString(), false);
      QCoreApplication::sendEvent(w.windowHandle(), &event);
    };
    const auto tap = [&](int key, std::uint32_t scanCode) {
      send(QEvent::KeyPress, key, scanCode);
      send(QEvent::KeyRelease, key, scanCode);
    };
    send(QEvent::KeyPress, Qt::Key_A, 38);
    QCOMPARE(w.game().v.KEY_LEFT, std::int16_t(1));
    send(QEvent::KeyRelease, Qt::Key_A, 38);
    QCOMPARE(w.game().v.KEY_LEFT, std::int16_t(0));
    send(QEvent::KeyPress, Qt::Key_Left, 113);
    QCOMPARE(w.game().v.KEY_LEFT, std::int16_t(0));
    send(QEvent::KeyRelease, Qt::Key_Left, 113);

    const std::int16_t before = w.game().v.RO_NEXT;
    tap(Qt::Key_Z, kKeyZ);
    QCOMPARE(w.game().v.RO_NEXT, before);
    tap(Qt::Key_X, 53);
    QVERIFY2(w.game().v.RO_NEXT != before, "the fire key fired no shot");
    QCOMPARE(downs[game::KEY_CODE_LEFT], 1);
    QCOMPARE(downs[game::KEY_CODE_Z], 1);

    tap(Qt::Key_P, 33);
    tap(Qt::Key_M, 58);
    QCOMPARE(helps, 0);
    QCOMPARE(mutes, 0);
    tap(Qt::Key_F5, 71);
    tap(Qt::Key_N, 57);
    QCOMPARE(helps, 1);
    QCOMPARE(mutes, 1);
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
    m.press(kLeft);
    QCOMPARE(m.v().KEY_LEFT, std::int16_t(1));
    m.send(QEvent::KeyPress, key, scanCode);
    m.send(QEvent::KeyRelease, key, scanCode);
    QCOMPARE(m.v().KEY_LEFT, std::int16_t(moving));
  }

  // Each held key repeats at the keyboard's delay and rate, whichever the X
  // server repeats (the one pressed last), and its repeats count once.
  void eachHeldKeyRepeatsOnItsOwn_data() {
    QTest::addColumn<Key>("first");
    QTest::addColumn<Key>("second");
    QTest::newRow("Left, then Z") << kLeft << kZ;
    QTest::newRow("Z, then Left") << kZ << kLeft;
    QTest::newRow("Up, then Right") << kUp << kRight;
  }
  void eachHeldKeyRepeatsOnItsOwn() {
    QFETCH(Key, first);
    QFETCH(Key, second);
    Main m;
    m.press(first);
    m.press(second);
    for (int i = 0; i < 3; ++i) m.serverRepeat(second);
    QCOMPARE(m.downs[first.code], 1);
    QCOMPARE(m.downs[second.code], 1);  // the server's repeats are not counted beside ours
    QTRY_VERIFY(m.downs[first.code] >= 4 && m.downs[second.code] >= 4);
    m.release(second);
    const int firstThen = m.downs[first.code], secondThen = m.downs[second.code];
    QTRY_VERIFY(m.downs[first.code] >= firstThen + 3);  // the first goes on
    QCOMPARE(m.downs[second.code], secondThen);
    m.release(first);
    const int firstLast = m.downs[first.code];
    QTest::qWait(int((5 * kRepeat.interval).count()));
    QCOMPARE(m.downs[first.code], firstLast);
  }

  // From the setup's (200, 350) one press of Down and three ticks take the
  // hero to y 395; its first repeat puts it back at 382. Let go before that
  // repeat, or with the keyboard's repeat off, it stays where it slid.
  void theFirstRepeatSnapsTheHeroBack_data() {
    QTest::addColumn<bool>("letGo");
    QTest::addColumn<bool>("repeatOn");
    QTest::addColumn<int>("y");
    QTest::newRow("held") << false << true << 382;
    QTest::newRow("let go before its first repeat") << true << true << 395;
    QTest::newRow("held, the repeat off") << false << false << 395;
  }
  void theFirstRepeatSnapsTheHeroBack() {
    QFETCH(bool, letGo);
    QFETCH(bool, repeatOn);
    QFETCH(int, y);
    input::RepeatTiming timing = kRepeat;
    timing.enabled = repeatOn;
    Main m(timing);
    QCOMPARE(m.v().NUPO_Y, std::int16_t(350));
    m.press(kDown);
    for (int i = 0; i < 3; ++i) m.w->TimerALL_Timer();
    QCOMPARE(m.v().NUPO_Y, std::int16_t(395));
    if (letGo) m.release(kDown);
    if (y == 395) QTest::qWait(int((kRepeat.delay + 3 * kRepeat.interval).count()));
    QTRY_COMPARE(m.v().NUPO_Y, std::int16_t(y));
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
    // Nor does the game repeat them any more.
    QTest::qWait(int((kRepeat.delay + 3 * kRepeat.interval).count()));
    QCOMPARE(m.v().KEY_LEFT, std::int16_t(0));
    QCOMPARE(m.downs[kLeft.code], 1);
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
    qInfo("GAMEOVER! ink from column %d to %d of the 345-pixel box, stretch %d, %d px", first, last,
          label->font().stretch(), label->font().pixelSize());
    QVERIFY(first >= 0);
    QVERIFY(last < 345);
    QVERIFY(last - first > 300);  // narrowed only as far as needed
    QCOMPARE(label->font().pixelSize(), 64);
  }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
