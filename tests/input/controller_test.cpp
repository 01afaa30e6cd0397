// The game controllers on the offscreen platform: SDL's virtual pads go
// through the real game-controller mapping, the pads' keys and the router
// into the real main window's key handlers, and into the buttons of the
// windows in front of it. Pads come and go while the program runs.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/router.h"
#include "desktop/activation.h"
#include "game/state.h"
#include "input/controllers.h"
#include "look/fonts.h"
#include "quiet_main.h"
#include "test_pictures.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/result_window.h"
#include "ui/title_window.h"
#include "virtual_pad.h"

using namespace std::chrono_literals;
using test::VirtualPad;

namespace {

// Quicker than a desktop's, so that the tests need not wait long.
const input::RepeatTiming kTiming{true, 60ms, 20ms};

// The main window, the router and the controllers, wired as the program wires them.
struct Rig {
  gfx::SpriteSheet sheet{test::standInPicture};
  std::unique_ptr<ui::MainWindow> main;
  app::Router router{main};
  input::Controllers pads{kTiming, router.sink()};

  void makeMain() {
    main = test::makeQuietMain(sheet);  // the hero stays where the keys leave it
    main->show();
  }
  game::GameState& v() { return main->game().v; }
};

int shotsSince(std::int16_t before, std::int16_t now) { return (now - before + 22) % 22; }

}  // namespace

class ControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::installFontSubstitutions(); }

  void padsComeUp() {
    Rig rig;
    QVERIFY2(rig.pads.available(), SDL_GetError());
    QCOMPARE(rig.pads.attached(), 0);
  }

  // The d-pad and the stick set and clear the same flags as the arrow keys.
  void steering_data() {
    QTest::addColumn<bool>("stick");
    QTest::addColumn<int>("control");  // a d-pad button, or a stick axis
    QTest::addColumn<int>("lean");
    QTest::addColumn<int>("flag");  // 0 up, 1 down, 2 left, 3 right
    QTest::newRow("d-pad up") << false << int(SDL_CONTROLLER_BUTTON_DPAD_UP) << 0 << 0;
    QTest::newRow("d-pad down") << false << int(SDL_CONTROLLER_BUTTON_DPAD_DOWN) << 0 << 1;
    QTest::newRow("d-pad left") << false << int(SDL_CONTROLLER_BUTTON_DPAD_LEFT) << 0 << 2;
    QTest::newRow("d-pad right") << false << int(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) << 0 << 3;
    QTest::newRow("stick up") << true << int(SDL_CONTROLLER_AXIS_LEFTY) << -30000 << 0;
    QTest::newRow("stick down") << true << int(SDL_CONTROLLER_AXIS_LEFTY) << 30000 << 1;
    QTest::newRow("stick left") << true << int(SDL_CONTROLLER_AXIS_LEFTX) << -30000 << 2;
    QTest::newRow("stick right") << true << int(SDL_CONTROLLER_AXIS_LEFTX) << 30000 << 3;
  }
  void steering() {
    QFETCH(bool, stick);
    QFETCH(int, control);
    QFETCH(int, lean);
    QFETCH(int, flag);
    Rig rig;
    rig.makeMain();
    VirtualPad pad;
    QVERIFY2(pad.ok(), SDL_GetError());
    rig.pads.pump();
    QCOMPARE(rig.pads.attached(), 1);
    auto flags = [&rig] {
      const game::GameState& v = rig.v();
      return std::array<int, 4>{v.KEY_UP, v.KEY_DOWN, v.KEY_LEFT, v.KEY_RIGHT};
    };
    auto lead = [&](double part) {
      if (stick) pad.axis(SDL_GameControllerAxis(control), int(lean * part));
      else pad.button(SDL_GameControllerButton(control), part != 0);
      rig.pads.pump();
    };
    lead(1);
    std::array<int, 4> want{};
    want[flag] = 1;
    QCOMPARE(flags(), want);
    if (stick) {
      lead(0.4);  // back inside the press bound, still outside the release bound: held
      QCOMPARE(flags(), want);
    }
    lead(0);
    QCOMPARE(flags(), (std::array<int, 4>{}));
  }

  // Each press of the south button fires one shot, as Z does; its release
  // changes nothing; a release of a direction stops the hero as a key-up does.
  void southFiresAsZ() {
    Rig rig;
    rig.makeMain();
    VirtualPad pad;
    rig.pads.pump();
    const std::int16_t before = rig.v().RO_NEXT;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    rig.pads.pump();
    QCOMPARE(shotsSince(before, rig.v().RO_NEXT), 1);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    rig.pads.pump();
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    rig.pads.pump();
    QCOMPARE(rig.v().KEY_LEFT, std::int16_t(1));  // letting go of Z stops nothing
    QCOMPARE(shotsSince(before, rig.v().RO_NEXT), 1);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    rig.pads.pump();
    QCOMPARE(rig.v().KEY_LEFT, std::int16_t(0));
  }

  // Back opens the help window in play, with the game paused, as P does.
  void backPausesWithTheHelpWindow() {
    Rig rig;
    ui::MainWindowServices s = test::quietServices();
    int helps = 0;
    bool paused = false;
    s.showHelp = [&](QWidget*) {
      ++helps;
      paused = !rig.main->frameTimerEnabled();
    };
    rig.main = std::make_unique<ui::MainWindow>(rig.sheet, s);
    rig.main->show();
    VirtualPad pad;
    rig.pads.pump();
    const game::GameState before = rig.v();
    pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
    rig.pads.pump();
    pad.button(SDL_CONTROLLER_BUTTON_BACK, false);
    rig.pads.pump();
    QCOMPARE(helps, 1);
    QVERIFY(paused);
    QVERIFY(rig.v() == before);
  }

  // Held, it fires at the repeat rate, pumped by the controllers' own timer;
  // never faster than the rate allows.
  void heldSouthRepeats() {
    Rig rig;
    rig.makeMain();
    VirtualPad pad;
    rig.pads.pump();
    QVERIFY(rig.pads.pumping());
    const std::int16_t start = rig.v().RO_NEXT;
    std::int16_t last = start;
    int shots = 0;
    QElapsedTimer held;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    held.start();
    QTRY_VERIFY_WITH_TIMEOUT((shots += shotsSince(last, rig.v().RO_NEXT), last = rig.v().RO_NEXT, shots >= 5), 5000);
    const auto elapsed = std::chrono::milliseconds(held.elapsed());
    QVERIFY2(shots <= 2 + (elapsed - kTiming.delay) / kTiming.interval, qPrintable(QString::number(shots)));
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    QTest::qWait(50);
    const std::int16_t stopped = rig.v().RO_NEXT;
    QTest::qWait(100);
    QCOMPARE(rig.v().RO_NEXT, stopped);
  }

  // Pads plugged in and out while the program runs; a pad pulled out while
  // its direction is held lets go of it. With none left the pump stops.
  void hotPlug() {
    Rig rig;
    rig.makeMain();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.pads.pumping(), 5000);  // nothing attached: nothing runs
    auto first = std::make_unique<VirtualPad>();
    rig.pads.lookForDevices();  // what the watch on /dev/input does for a real pad
    QTRY_COMPARE(rig.pads.attached(), 1);
    auto second = std::make_unique<VirtualPad>();
    QTRY_COMPARE(rig.pads.attached(), 2);  // the first pad keeps the pump going
    second->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    QTRY_COMPARE(rig.v().KEY_RIGHT, std::int16_t(1));
    second.reset();
    QTRY_COMPARE(rig.pads.attached(), 1);
    QCOMPARE(rig.v().KEY_RIGHT, std::int16_t(0));
    first->button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    QTRY_COMPARE(rig.v().KEY_UP, std::int16_t(1));
    first.reset();
    QTRY_COMPARE(rig.pads.attached(), 0);
    QCOMPARE(rig.v().KEY_UP, std::int16_t(0));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.pads.pumping(), 5000);
  }

  // South or Start presses the focused button of the title and help windows.
  void windowsButtonsPress_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("help");
    QTest::newRow("south on the title") << int(SDL_CONTROLLER_BUTTON_A) << false;
    QTest::newRow("start on the title") << int(SDL_CONTROLLER_BUTTON_START) << false;
    QTest::newRow("south on help") << int(SDL_CONTROLLER_BUTTON_A) << true;
    QTest::newRow("start on help") << int(SDL_CONTROLLER_BUTTON_START) << true;
  }
  void windowsButtonsPress() {
    QFETCH(int, button);
    QFETCH(bool, help);
    Rig rig;
    VirtualPad pad;
    rig.pads.pump();
    int pressed = 0;
    QDialog* w = nullptr;
    if (help) w = new ui::HelpWindow([&pressed] { ++pressed; });
    else w = new ui::TitleWindow([](std::string_view) {}, [&pressed] { ++pressed; });
    QPointer<QDialog> alive(w);
    if (help) {
      // The help window is modal over the game, as the menu opens it.
      rig.makeMain();
      w->setParent(rig.main.get(), w->windowFlags());
      w->setWindowModality(Qt::ApplicationModal);
    }
    w->show();
    pad.button(SDL_GameControllerButton(button), true);
    rig.pads.pump();
    QCOMPARE(pressed, 1);
    QTRY_VERIFY(!alive);
    pad.button(SDL_GameControllerButton(button), false);
    rig.pads.pump();
    QCOMPARE(pressed, 1);
  }

  // On the result window the shoulders move the focus between its two
  // buttons, round the ends; south presses the focused one. 御褒美 below 300
  // points opens a message box, whose OK the pad presses too.
  void resultWindowFocusAndPress() {
    QTemporaryDir dir;
    game::SCORE = 12;
    game::HISCORE = 40;
    Rig rig;
    rig.makeMain();
    VirtualPad pad;
    rig.pads.pump();
    auto* result = new ui::ResultWindow({}, rig.main.get(), dir.filePath("nup.dat").toStdString());
    result->setAttribute(Qt::WA_DeleteOnClose);
    result->setWindowModality(Qt::ApplicationModal);
    result->show();
    QVERIFY(QTest::qWaitForWindowExposed(result));
    auto focused = [result] { return result->focusWidget() ? result->focusWidget()->objectName() : QString(); };
    auto tap = [&](SDL_GameControllerButton b) {
      pad.button(b, true);
      rig.pads.pump();
      pad.button(b, false);
      rig.pads.pump();
    };
    QCOMPARE(focused(), QString("Command1"));
    tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    QCOMPARE(focused(), QString("Command2"));
    tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    QCOMPARE(focused(), QString("Command1"));
    tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    QCOMPARE(focused(), QString("Command2"));

    // The message box runs its own event loop; the controllers' timer pumps in it.
    QString boxText;
    int step = 0;
    QTimer script;
    connect(&script, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      boxText = box->text();
      pad.button(SDL_CONTROLLER_BUTTON_A, ++step % 2 == 1);
    });
    script.start(30);
    tap(SDL_CONTROLLER_BUTTON_A);  // opens the box; returns once the pad has pressed its OK
    script.stop();
    QVERIFY(boxText.startsWith(QString::fromUtf8("御褒美は、300点以上")));
    QCOMPARE(QApplication::activeModalWidget(), result);
    QCOMPARE(focused(), QString("Command2"));
    delete result;
  }

  // However the result window is shown (modal, or without the keyboard while
  // another program has it), the pad's keys reach it and nothing behind it:
  // south and Start press its focused 終わる, Back opens nothing, and the
  // finished game fires no shot and plays no sound.
  void theResultWindowAloneTakesThePad_data() {
    QTest::addColumn<bool>("withoutKeyboard");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("quits");
    for (const bool without : {false, true}) {
      const char* how = without ? "without the keyboard" : "modal";
      QTest::addRow("%s, south", how) << without << int(SDL_CONTROLLER_BUTTON_A) << 1;
      QTest::addRow("%s, start", how) << without << int(SDL_CONTROLLER_BUTTON_START) << 1;
      QTest::addRow("%s, back", how) << without << int(SDL_CONTROLLER_BUTTON_BACK) << 0;
    }
  }
  void theResultWindowAloneTakesThePad() {
    QFETCH(bool, withoutKeyboard);
    QFETCH(int, button);
    QFETCH(int, quits);
    QTemporaryDir dir;
    game::SCORE = 0;
    game::HISCORE = 0;
    Rig rig;
    int sounds = 0, helps = 0;
    ui::MainWindowServices s = test::quietServices();
    s.sound = [&sounds](const std::string&, unsigned) { ++sounds; };
    s.showHelp = [&helps](QWidget*) { ++helps; };
    rig.main = std::make_unique<ui::MainWindow>(rig.sheet, s);
    rig.main->setFrameTimerEnabled(false);
    rig.main->show();
    VirtualPad pad;
    rig.pads.pump();
    const std::int16_t shots = rig.v().RO_NEXT;

    ui::ResultWindow result({}, rig.main.get(), dir.filePath("nup.dat").toStdString());
    // 終わる's own handler ends the process: the test counts its presses instead.
    auto* quit = result.findChild<QPushButton*>("Command1");
    QVERIFY(quit);
    QObject::disconnect(quit, &QPushButton::clicked, &result, nullptr);
    int quitPresses = 0;
    connect(quit, &QPushButton::clicked, [&quitPresses] { ++quitPresses; });
    bool shown = false;
    QTimer::singleShot(0, &result, [&] {
      shown = result.isVisible();
      pad.button(SDL_GameControllerButton(button), true);
      rig.pads.pump();
      pad.button(SDL_GameControllerButton(button), false);
      rig.pads.pump();
      result.done(QDialog::Accepted);
    });
    if (withoutKeyboard) desktop::execWithoutKeyboard(&result);
    else desktop::execWithoutStealingKeyboard(&result);  // no other program here: modal
    QVERIFY(shown);
    QCOMPARE(quitPresses, quits);
    QCOMPARE(helps, 0);
    QCOMPARE(rig.v().RO_NEXT, shots);
    QCOMPARE(sounds, 0);
  }

  // A south button held while a window opens over the game goes on firing
  // nothing and presses nothing there; a fresh press does.
  void aHeldButtonPressesNoWindowThatOpensMeanwhile() {
    Rig rig;
    rig.makeMain();
    VirtualPad pad;
    rig.pads.pump();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    rig.pads.pump();
    QDialog box(rig.main.get());
    auto* ok = new QPushButton("OK", &box);
    ok->setDefault(true);
    int clicks = 0;
    connect(ok, &QPushButton::clicked, [&clicks] { ++clicks; });
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    const std::int16_t shots = rig.v().RO_NEXT;
    QTest::qWait(int((kTiming.delay + 5 * kTiming.interval).count()));  // repeats are due meanwhile
    QCOMPARE(clicks, 0);
    QCOMPARE(rig.v().RO_NEXT, shots);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    rig.pads.pump();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    rig.pads.pump();
    QCOMPARE(clicks, 1);
  }
};

QTEST_MAIN(ControllerTest)
#include "controller_test.moc"
