// The main window on the offscreen platform: its layout and texts, the key
// preview, the frame on screen, pausing with the help and version windows, and
// the game-over sequence as the outside sees it.
#include "ui/main_window.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <thread>

#include "game/damage.h"
#include "game/player.h"
#include "game/tick.h"
#include "look/colours.h"
#include "look/fonts.h"
#include "test_pictures.h"
#include "ui/help_window.h"
#include "ui/program.h"
#include "ui/title_window.h"

using namespace std::chrono_literals;

class MainWindowTest : public QObject {
  Q_OBJECT

  struct Harness {
    gfx::SpriteSheet sheet{test::standInPicture};
    std::vector<std::string> calls;
    std::function<void(QWidget*)> onHelp, onVersion, onResult;
    std::unique_ptr<ui::MainWindow> w;

    Harness() {
      game::SCORE = 0;
      ui::MainWindowServices s;
      s.sound = [this](const std::string& path, unsigned flags) {
        calls.push_back("sound " + path + " " + std::to_string(flags));
      };
      s.music = [this](std::string_view c) { calls.push_back(std::string(c)); };
      s.readHiscore = [this] {
        calls.push_back("read hiscore");
        return std::int16_t(57);
      };
      s.showResult = [this](QWidget* p) {
        calls.push_back("result");
        if (onResult) onResult(p);
      };
      s.showHelp = [this](QWidget* p) {
        calls.push_back("help");
        if (onHelp) onHelp(p);
      };
      s.showVersion = [this](QWidget* p) {
        calls.push_back("version");
        if (onVersion) onVersion(p);
      };
      w = std::make_unique<ui::MainWindow>(sheet, s);
      w->setFrameTimerEnabled(false);  // the tests run the ticks themselves
    }
    game::GameState& v() { return w->game().v; }
  };

  // Level events to wait for while a pausing window is open: at 5 ms each,
  // long enough for several frame ticks.
  static constexpr int kLevelsWhileOpen = 20;

  // Equal but for the level, which only the level timer changes: every frame
  // tick changes the rest (the hero's picture alternates, the enemies move).
  static bool sameButTheLevel(game::GameState a, const game::GameState& b) {
    a.LEVEL = b.LEVEL;
    return a == b;
  }

  // The frame timer's events reach the game.
  static bool ticksRun(Harness& h) {
    const game::GameState before = h.v();
    return QTest::qWaitFor([&] { return !sameButTheLevel(h.v(), before); }, 5000);
  }

  // Runs `seen` every few milliseconds inside the modal window's event loop
  // until it returns true, then `close` once; after 5 s closes it anyway, so
  // that a stuck timer fails the test instead of hanging it.
  static void whileOpen(QDialog* window, std::function<bool()> seen, std::function<void()> close) {
    auto* poll = new QTimer(window);
    QElapsedTimer open;
    open.start();
    QObject::connect(poll, &QTimer::timeout, window, [=, done = false]() mutable {
      if (done || !(seen() || open.hasExpired(5000))) return;
      done = true;
      close();
    });
    poll->start(2);
    window->exec();
  }

 private slots:
  void initTestCase() { ui::installFontSubstitutions(); }

  void layoutAndTexts() {
    Harness h;
    ui::MainWindow& w = *h.w;
    QCOMPARE(w.objectName(), QString("MEIN"));
    const QString caption = w.windowTitle();
    QVERIFY(caption.startsWith(QString::fromUtf8("ヌポロ的空中飛行ver0.01") + QString(49, ' ') + "by "));
    QVERIFY(!caption.contains(QString(50, ' ')));
    QCOMPARE(w.centralWidget()->size(), QSize(423, 423));
    auto* field = w.findChild<QWidget*>("M(0)");
    QVERIFY(field);
    QCOMPARE(field->geometry(), QRect(0, 0, 421, 421));
    auto* label = w.findChild<QLabel*>("Label1");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("GAMEOVER!"));
    QCOMPARE(label->geometry(), QRect(42, 147, 345, 64));
    QCOMPARE(label->font().pixelSize(), 64);
    // The label lies beneath the play field.
    const auto kids = w.centralWidget()->children();
    QVERIFY(kids.indexOf(label) < kids.indexOf(field));
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(w.minimumSize(), w.maximumSize());
  }

  void menus() {
    Harness h;
    struct Item {
      const char* name;
      const char* text;
    };
    for (const Item& it :
         {Item{"End", "こんなくそゲー終わってやる！"}, Item{"Help", "ヘルプ"}, Item{"BAR", "バージョン"}}) {
      auto* a = h.w->findChild<QAction*>(it.name);
      QVERIFY2(a, it.name);
      QCOMPARE(a->text(), QString::fromUtf8(it.text));
      QVERIFY(a->shortcut().isEmpty());
      QVERIFY(!a->text().contains('&'));
    }
    QCOMPARE(h.w->findChild<QMenu*>("FILE")->title(), QString::fromUtf8("ファイル"));
    QCOMPARE(h.w->findChild<QMenu*>("mnuHelp")->title(), QString::fromUtf8("ヘルプ"));
    const auto actions = h.w->findChild<QMenu*>("mnuHelp")->actions();
    QCOMPARE(actions.size(), 3);
    QVERIFY(actions[1]->isSeparator());
    // 設定 comes after them all, so that none of them moves.
    QStringList titles;
    for (QAction* menu : h.w->menuBar()->actions()) titles << menu->text();
    QCOMPARE(titles, (QStringList{"ファイル", "ヘルプ", "設定"}));
    const auto settingsItems = h.w->findChild<QMenu*>("mnuSettings")->actions();
    QCOMPARE(settingsItems.size(), 1);
    QCOMPARE(settingsItems[0]->text(), QString::fromUtf8("設定..."));
    QCOMPARE(settingsItems[0]->objectName(), QString("Settings"));
  }

  void loadSetsUpTheGameAndStartsTheTimers() {
    Harness h;
    QCOMPARE(h.calls, std::vector<std::string>{"read hiscore"});
    QCOMPARE(game::HISCORE, std::int16_t(57));
    QCOMPARE(h.v().NUPO_X, std::int16_t(200));
    QVERIFY(h.w->findChild<QTimer*>("REN")->isActive());
    QCOMPARE(h.w->findChild<QTimer*>("REN")->interval(), 7000);
    QVERIFY(!h.w->gameOverTimerEnabled());
  }

  // Each key reaches the game once, whichever child has the focus.
  void keyPreviewSeesEachKeyOnce() {
    Harness h;
    h.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
    for (QWidget* focus : {static_cast<QWidget*>(h.w->playField()), static_cast<QWidget*>(h.w->menuBar())}) {
      focus->setFocus();
      const std::int16_t before = h.v().RO_NEXT;
      QTest::keyClick(h.w->windowHandle(), Qt::Key_Z);
      QCOMPARE(h.v().RO_NEXT, std::int16_t(before + 1));
    }
    QTest::keyPress(h.w->windowHandle(), Qt::Key_Up);
    QCOMPARE(h.v().KEY_UP, std::int16_t(1));
    QTest::keyRelease(h.w->windowHandle(), Qt::Key_Up);
    QCOMPARE(h.v().KEY_UP, std::int16_t(0));
  }

  // X11 sends each automatic repeat as a release and a press: the release
  // keeps the hero moving, and the press is passed over, since the game
  // repeats a held key itself.
  void autoRepeatReleaseKeepsTheHeroMoving() {
    Harness h;
    QWindow* win = h.w->windowHandle();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &press);
    QCOMPARE(h.v().KEY_LEFT, std::int16_t(1));
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(win, &repeatRelease);
    QCOMPARE(h.v().KEY_LEFT, std::int16_t(1));
    h.v().NUPO_X = -10;
    QCoreApplication::sendEvent(win, &repeatPress);  // not a key-down of its own: no snap
    QCOMPARE(h.v().NUPO_X, std::int16_t(-10));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &release);
    QCOMPARE(h.v().KEY_LEFT, std::int16_t(0));
  }

  void framesAreShownOneToOne() {
    Harness h;
    h.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
    h.w->TimerALL_Timer();
    const QImage shot = h.w->playField()->grab().toImage();
    const gfx::Surface& frame = h.w->game().M[game::FIELD];
    const qreal dpr = shot.devicePixelRatio();
    for (int y = 0; y < 417; y += 13)
      for (int x = 0; x < 417; x += 11)
        QCOMPARE(shot.pixel(int((x + 2) * dpr), int((y + 2) * dpr)) & 0xFFFFFF, frame.at(x, y));
    // A whole repaint (an uncovered field) draws the sunken edge too.
    const auto px = [&](int x, int y) { return QColor(shot.pixel(int(x * dpr), int(y * dpr))); };
    QCOMPARE(px(0, 0), ui::syscolor::ButtonShadow);
    QCOMPARE(px(1, 1), ui::syscolor::ButtonDarkShadow);
    QCOMPARE(px(420, 420), ui::syscolor::ButtonHighlight);
    QCOMPARE(px(419, 419), ui::syscolor::ButtonLight);
  }

  // A frame repaints the inside of the edge and nothing else.
  void aFrameRepaintsOnlyTheField() {
    struct PaintRegions : QObject {
      QRegion seen;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) seen += static_cast<QPaintEvent*>(e)->region();
        return false;
      }
    } regions;
    Harness h;
    h.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.w.get()));
    QCoreApplication::processEvents();
    h.w->playField()->installEventFilter(&regions);
    h.w->TimerALL_Timer();
    QTRY_VERIFY(!regions.seen.isEmpty());
    QCOMPARE(regions.seen, QRegion(2, 2, 417, 417));
  }

  // The help and version items with a stand-in modal window: from inside its
  // event loop, the main window's frame timer is off and no tick runs, while
  // its level timer runs on and raises the level. The stand-in's close does
  // what the windows' buttons do, and the item leaves the frame timer as that
  // left it: pausing comes before the window, not after.
  void helpPausesOnlyTheFrameTimer_data() {
    QTest::addColumn<bool>("version");
    QTest::newRow("help") << false;
    QTest::newRow("version") << true;
  }
  void helpPausesOnlyTheFrameTimer() {
    QFETCH(bool, version);
    Harness h;
    QTimer* level = h.w->findChild<QTimer*>("REN");
    level->setInterval(5);  // seven seconds would make a slow test
    h.w->setFrameTimerEnabled(true);
    QVERIFY(ticksRun(h));
    bool frameOn = true, levelOn = false, ticked = true;
    int levelsWhileOpen = 0;
    h.onHelp = h.onVersion = [&](QWidget* parent) {
      frameOn = h.w->frameTimerEnabled();
      QDialog window(parent);
      const game::GameState atOpen = h.v();
      whileOpen(
          &window,
          [&] {
            frameOn = frameOn || h.w->frameTimerEnabled();
            levelOn = level->isActive();
            ticked = !sameButTheLevel(h.v(), atOpen);
            levelsWhileOpen = h.v().LEVEL - atOpen.LEVEL;
            return ticked || levelsWhileOpen >= kLevelsWhileOpen;
          },
          [&] { window.accept(); });
      h.w->setFrameTimerEnabled(true);  // what the windows' buttons do
    };
    version ? h.w->BAR_Click() : h.w->Help_Click();
    QCOMPARE(h.calls.back(), std::string(version ? "version" : "help"));
    QVERIFY(!frameOn);
    QVERIFY(!ticked);
    QVERIFY(levelOn);
    QVERIFY(levelsWhileOpen >= kLevelsWhileOpen);
    QVERIFY(h.w->frameTimerEnabled());
    QVERIFY(ticksRun(h));
  }

  // What the help and version items do to a game in progress, with their
  // real windows: the item switches the frame timer off and opens its window
  // modally; the window's button resumes. Only the frame tick stops meanwhile:
  // the level timer and a running shrink go on.
  void pausingStopsOnlyTheFrameTimer_data() {
    QTest::addColumn<bool>("version");
    QTest::addColumn<bool>("shrinking");
    QTest::newRow("help") << false << false;
    QTest::newRow("help during the game-over shrink") << false << true;
    QTest::newRow("version") << true << false;
    QTest::newRow("version during the game-over shrink") << true << true;
  }
  void pausingStopsOnlyTheFrameTimer() {
    QFETCH(bool, version);
    QFETCH(bool, shrinking);
    Harness h;
    game::GameState& v = h.v();
    QTimer* level = h.w->findChild<QTimer*>("REN");
    level->setInterval(5);  // seven seconds would make a slow test
    if (shrinking) {
      v.DAMAGE = 90;
      v.HOU_X = 200;
      v.HOU_Y = 330;
      h.w->TimerALL_Timer();  // the game-over tick: the frame timer off, the shrink on
      QVERIFY(h.w->gameOverTimerEnabled());
    } else {
      h.w->setFrameTimerEnabled(true);
      QVERIFY(ticksRun(h));
    }
    // The windows' buttons resume play; the session wires them to this.
    const auto resume = [&h] { h.w->setFrameTimerEnabled(true); };
    std::vector<std::string> music;
    QPointer<QDialog> alive;
    bool ticked = true;
    int levelsWhileOpen = 0, shrinksWhileOpen = 0;
    const auto open = [&](QDialog* w, const char* button) {
      alive = w;
      const game::GameState atOpen = v;
      const int widthAtOpen = h.w->playField()->width();
      whileOpen(
          w,
          [&] {
            ticked = !sameButTheLevel(v, atOpen);
            levelsWhileOpen = v.LEVEL - atOpen.LEVEL;
            shrinksWhileOpen = (widthAtOpen - h.w->playField()->width()) / 10;
            return ticked || (levelsWhileOpen >= kLevelsWhileOpen && (!shrinking || shrinksWhileOpen >= 3));
          },
          [w, button] { qobject_cast<QPushButton*>(w->findChild<QWidget*>(button))->click(); });
    };
    h.onHelp = [&](QWidget* parent) { open(new ui::HelpWindow(resume, parent), "Help"); };
    h.onVersion = [&](QWidget* parent) {
      open(new ui::TitleWindow([&music](std::string_view c) { music.emplace_back(c); }, resume, parent), "Command1");
    };
    version ? h.w->BAR_Click() : h.w->Help_Click();

    QVERIFY2(!ticked, "no frame tick while the window is open");
    QVERIFY(levelsWhileOpen >= kLevelsWhileOpen);
    if (shrinking) QVERIFY(shrinksWhileOpen >= 3);
    QVERIFY(h.w->frameTimerEnabled());
    QVERIFY(level->isActive());
    QCOMPARE(h.w->gameOverTimerEnabled(), shrinking);
    QVERIFY2(!alive, "exec() destroys the window");
    QVERIFY(ticksRun(h));
    if (version)
      QCOMPARE(music, (std::vector<std::string>{"close all", "open s1.mid", "play s1.mid", "close all", "open Bg.mid",
                                                "play Bg.mid"}));
  }

  void gameOverThroughTheWindow() {
    Harness h;
    h.w->show();
    h.w->setFrameTimerEnabled(true);
    game::GameState& v = h.v();
    v.DAMAGE = 90;
    v.HOU_X = 200;
    v.HOU_Y = 330;
    h.calls.clear();
    h.w->TimerALL_Timer();
    const std::string dir = ui::dataDir();
    QCOMPARE(h.calls, (std::vector<std::string>{"sound " + dir + "/nothing.wav 2", "close all",
                                                "sound " + dir + "/kurau.wav 1"}));
    QVERIFY(!h.w->frameTimerEnabled());
    QVERIFY(h.w->gameOverTimerEnabled());
    h.w->setFrameTimerEnabled(false);
    h.calls.clear();
    auto* field = h.w->playField();
    for (int n = 1; n <= 40; ++n) {
      h.w->Timer1_Timer();
      QCOMPARE(field->width(), 421 - 10 * n);
    }
    QVERIFY(h.calls.empty());
    bool timerOffAtResult = false;
    h.onResult = [&](QWidget*) { timerOffAtResult = !h.w->gameOverTimerEnabled(); };
    h.w->Timer1_Timer();
    QCOMPARE(field->width(), 0);
    QCOMPARE(h.calls, std::vector<std::string>{"result"});
    QVERIFY(timerOffAtResult);
  }

  // Help opened and closed during the shrink turns the frame timer on again,
  // and the field narrows away before an enemy touches the hero: the result
  // window opens once, and behind it no tick runs, so a later touch neither
  // costs life nor plays nothing.wav again. The timers are run by hand, one
  // event each while it is on, as the event loop would deliver them.
  void helpDuringTheShrinkEndsTheGameOnce() {
    Harness h;
    game::GameState& v = h.v();
    v.DAMAGE = 90;
    v.HOU_X = 200;
    v.HOU_Y = 330;
    h.w->setFrameTimerEnabled(true);
    h.w->TimerALL_Timer();                                          // the game-over tick
    v.HOU_Y = -250;                                                 // the next HOU reaches the hero some 56 ticks later
    h.onHelp = [&](QWidget*) { h.w->setFrameTimerEnabled(true); };  // its button
    int results = 0;
    std::int16_t hou = 0;
    h.onResult = [&](QWidget*) {
      ++results;
      hou = v.HOU_Y;
    };
    for (int event = 0; event < 400; ++event) {
      if (event == 5) h.w->Help_Click();
      if (h.w->gameOverTimerEnabled()) h.w->Timer1_Timer();
      if (h.w->frameTimerEnabled()) h.w->TimerALL_Timer();
    }
    const std::string nothing = "sound " + ui::dataDir() + "/nothing.wav 2";
    QCOMPARE(results, 1);
    QCOMPARE(std::count(h.calls.begin(), h.calls.end(), nothing), 1);
    QCOMPARE(v.DAMAGE, std::int16_t(100));
    QCOMPARE(v.HOU_Y, hou);  // nothing moved once the result was up
    QVERIFY(!h.w->frameTimerEnabled());
    QVERIFY(!h.w->gameOverTimerEnabled());
    QCOMPARE(h.w->playField()->width(), 0);
  }

  // The game-over timer runs on its own: 41 events, then the result.
  void theShrinkRunsOnItsTimer() {
    Harness h;
    h.v().DAMAGE = 90;
    h.v().HOU_X = 200;
    h.v().HOU_Y = 330;
    h.w->TimerALL_Timer();
    QTRY_COMPARE_WITH_TIMEOUT(h.calls.back(), std::string("result"), 5000);
    QCOMPARE(h.w->playField()->width(), 0);
  }

  // Closing shows the farewell while the game goes on, then ends the program;
  // the quit command ends it at once. Each runs in a child process.
  void endingTheProgram_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("close box") << "close"
                               << QString::fromUtf8(
                                      "box: Nuporo | また遊んでね。チュ！ | 2\n"
                                      "behind the box the game moved\n");
    QTest::newRow("quit command") << "end" << QString();
    QTest::newRow("a picture that cannot be loaded")
        << "broken" << QString::fromUtf8("box: Nuporo | The picture KUMO.png cannot be read: broken on purpose. | 3\n");
  }
  void endingTheProgram() {
    QFETCH(QString, mode);
    QFETCH(QString, expected);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + "/mainwin_close_helper", {mode});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), mode == "broken" ? 1 : 0);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), expected);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
