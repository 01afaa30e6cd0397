// The title, help, result and reward windows on the offscreen platform: texts,
// places, fonts, colours, focus and keys, pausing the frame timer, and the
// verdict with its write.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "game/state.h"
#include "ui/help_window.h"
#include "ui/result_window.h"
#include "ui/title_window.h"
#include "ui/colours.h"
#include "ui/fonts.h"
#include "ui/reward_window.h"

using Log = std::vector<std::string>;

namespace {

// The search goes through all levels, so controls inside the client widget are found from the
// window too. The warning puts the missing name in the test output, which a null pointer alone
// would not tell.
QWidget* child(QWidget* window, const QString& name) {
  auto* widget = window->findChild<QWidget*>(name);
  if (!widget) qWarning("no control named %s", qPrintable(name));
  return widget;
}

// Other kinds of widget, such as the client area, give an empty string, which is what their rows
// in controls_data() expect.
QString textOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  return {};
}

// Client-area pixel of a window, as painted.
QColor pixel(QWidget* client, int x, int y) { return client->grab().toImage().pixelColor(x, y); }

// Runs `step` every few milliseconds while a nested event loop is open.
QTimer* every(QObject* owner, std::function<void()> step) {
  // The owner is both parent and context, so the timer and its calls end with the owner. Callers
  // therefore don't have to stop it.
  auto* timer = new QTimer(owner);
  QObject::connect(timer, &QTimer::timeout, owner, std::move(step));
  timer->start(2);
  return timer;
}

// Counts the timeouts of its own timer, which is set up here but not started. The connection
// refers to this object, so it has to stay where it was built; the QTimer member rules out
// copying.
struct Counter {
  QTimer timer;
  int events = 0;
  Counter(int ms) {
    timer.setInterval(ms);
    QObject::connect(&timer, &QTimer::timeout, [this] { ++events; });
  }
};

// Music commands and the start of play go into one log, so that their order can be checked as
// well. The window keeps a reference to it, so the log has to be declared before the window and
// outlive it.
std::unique_ptr<ui::TitleWindow> makeTitle(Log& log) {
  return std::make_unique<ui::TitleWindow>([&log](std::string_view c) { log.emplace_back(c); },
                                           [&log] { log.emplace_back("start main"); });
}

}  // namespace

// Most tests are table-driven: a _data slot names a window by its object name, makeWindow() builds
// it, and the test compares one property. The title, help and result windows also have tests of
// their own for focus, keys and timers, which need them shown or run with exec().
class WindowsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // The record file lies in the temporary directory, which is removed with its contents when the
  // test object goes. verdict() prepares the same file that makeResult() hands to the window.
  QString hiscorePath() const { return dir_.filePath("nup.dat"); }
  // Puts the scores into the game's globals before the window is built, because its constructor
  // already forms the texts and the verdict from them. The values must fit 16 bits: 32767 is the
  // highest score a test can ask for.
  std::unique_ptr<ui::ResultWindow> makeResult(int score, int hiscore, Log* log = nullptr) {
    game::SCORE = static_cast<std::int16_t>(score);
    game::HISCORE = static_cast<std::int16_t>(hiscore);
    return std::make_unique<ui::ResultWindow>(
        [log] {
          if (log) log->emplace_back("release sheet");
        },
        nullptr, hiscorePath());
  }
  // Builds a window from the object name used in the tables. A name not listed here yields the
  // result window for 0 against 0, which is how "frmend" is made; the object name check in
  // controls() catches a misspelt one.
  std::unique_ptr<QWidget> makeWindow(const QString& name) {
    if (name == "About") {
      // Static because the returned window goes on referring to the log after this function has
      // ended.
      static Log ignored;
      return makeTitle(ignored);
    }
    if (name == "HHelp") return std::make_unique<ui::HelpWindow>([] {});
    if (name == "Houbi") return std::make_unique<ui::RewardWindow>();
    return makeResult(0, 0);
  }

 private slots:
  void initTestCase();
  void fontsMapToInstalledFaces_data();
  void fontsMapToInstalledFaces();
  void controls_data();
  void controls();
  void controlFontsAndColours_data();
  void controlFontsAndColours();
  void windowFrames_data();
  void windowFrames();
  void backgroundsAndBorders_data();
  void backgroundsAndBorders();
  void titleLoadMakesProgramDirCurrentAndStartsTitleMusic();
  void titleTabOrder();
  void titleKeysPressOk_data();
  void titleKeysPressOk();
  void helpKeysPressButton_data();
  void helpKeysPressButton();
  void pausingWindowsStopOnlyTheFrameTimer_data();
  void pausingWindowsStopOnlyTheFrameTimer();
  void verdict_data();
  void verdict();
  void resultFocusAndKeys();
  void resultResizesWithoutMovingControls();
  void rewardButton_data();
  void rewardButton();
};

// Runs once before the tests, and a failure here skips them all. Without the substitutions the
// Windows font names in the tables would not lead to the installed faces.
void WindowsTest::initTestCase() {
  QVERIFY(dir_.isValid());
  ui::installFontSubstitutions();
}

// Pixels are points at 96 dots per inch, points * 96 / 72: 9 gives 12, 11.25 gives 15 and 48 gives
// 64. The last column is the face that has to be installed for the test to pass.
void WindowsTest::fontsMapToInstalledFaces_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<double>("points");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<QString>("face");
  QTest::newRow("P Gothic 9") << ui::kPGothic << 9.0 << 12 << "IPAPGothic";
  QTest::newRow("P Gothic 11.25") << ui::kPGothic << 11.25 << 15 << "IPAPGothic";
  QTest::newRow("P Gothic 48") << ui::kPGothic << 48.0 << 64 << "IPAPGothic";
  QTest::newRow("Mincho 12") << ui::kMincho << 12.0 << 16 << "IPAMincho";
  QTest::newRow("pop face 18") << ui::kPopFace << 18.0 << 24 << "Reggae One";
}

void WindowsTest::fontsMapToInstalledFaces() {
  QFETCH(QString, family);
  QFETCH(double, points);
  QFETCH(int, pixels);
  QFETCH(QString, face);
  const QFont font = ui::pointFont(family, points);
  // QFont reports what was asked for, QFontInfo what the system found for it. Checking both shows
  // that the substitution works without the requested name being changed.
  QCOMPARE(font.family(), family);  // asked for by its own name
  QCOMPARE(font.pixelSize(), pixels);
  QCOMPARE(QFontInfo(font).family(), face);
  QCOMPARE(QFontInfo(font).pixelSize(), pixels);
}

// Boxes are relative to the control's parent, in pixels. The texts are those of a newly built
// window, before anything is shown or pressed.
void WindowsTest::controls_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("box");
  QTest::addColumn<QString>("text");
  const QString about = "About", help = "HHelp", result = "frmend";
  // The client area is the window less its frame: 3 pixels on each side here, 424 - 6 = 418 by 228
  // - 6 = 222, and 2 pixels for the help window, 321 - 4 = 317 by 111 - 4 = 107.
  QTest::newRow("About client") << about << "client" << QRect(3, 3, 418, 222) << "";
  QTest::newRow("About lblmein") << about << "lblmein" << QRect(98, 14, 207, 24) << "ヌポロ的空中飛行";
  QTest::newRow("About Label1") << about << "Label1" << QRect(175, 49, 58, 12) << "ヌポロ工房";
  QTest::newRow("About Label2") << about << "Label2" << QRect(21, 70, 382, 16)
                                << "ホームページに来て、掲示板に何か書き込んでくれ～";
  QTest::newRow("About Label3") << about << "Label3" << QRect(77, 105, 69, 12) << "ホームページ";
  QTest::newRow("About Text1") << about << "Text1" << QRect(154, 105, 183, 18) << "https://nuporo.example/";
  QTest::newRow("About Label4") << about << "Label4" << QRect(112, 133, 33, 12) << "メール";
  QTest::newRow("About Text2") << about << "Text2" << QRect(154, 133, 183, 18) << "nuporo@example.com";
  QTest::newRow("About Label5") << about << "Label5" << QRect(63, 168, 294, 12)
                                << "この他にも、各種ゴミみたいなソフトを取り扱っております。";
  QTest::newRow("About Command1") << about << "Command1" << QRect(161, 189, 92, 22) << "OK";
  // The four lines close a rectangle from (70, 91) to (350, 161). The title music test reads the
  // colours at points on these same lines, so the two have to be changed together.
  QTest::newRow("About Line3") << about << "Line3" << QRect(70, 91, 280, 1) << "";
  QTest::newRow("About Line4") << about << "Line4" << QRect(70, 91, 1, 70) << "";
  QTest::newRow("About Line1") << about << "Line1" << QRect(70, 161, 281, 1) << "";
  QTest::newRow("About Line2") << about << "Line2" << QRect(350, 91, 1, 71) << "";
  QTest::newRow("HHelp client") << help << "client" << QRect(2, 2, 317, 107) << "";
  QTest::newRow("HHelp Label1") << help << "Label1" << QRect(133, 7, 48, 24) << "説明";
  QTest::newRow("HHelp Label2") << help << "Label2" << QRect(7, 42, 299, 12)
                                << "「Z」キーで裸ミサイルを打ちまくれ！後はかわしまくるのみ。";
  QTest::newRow("HHelp Help") << help << "Help" << QRect(133, 63, 50, 29) << "以上";
  // makeWindow() builds this window with 0 against 0, hence the zeros in the texts. An equal score
  // is no record, so Label3 holds the verdict for a miss.
  QTest::newRow("frmend Label1") << result << "Label1" << QRect(56, 21, 216, 16) << "今回の得点は0点でした。";
  QTest::newRow("frmend Label2") << result << "Label2" << QRect(42, 49, 233, 15) << "今までのハイスコアは0点です。";
  QTest::newRow("frmend Label3") << result << "Label3" << QRect(42, 77, 239, 16) << "だめだめね。";
  QTest::newRow("frmend Command1") << result << "Command1" << QRect(49, 105, 85, 36) << "終わる";
  QTest::newRow("frmend Command2") << result << "Command2" << QRect(161, 105, 99, 36) << "御褒美";
  // The slot machine is larger than its window of 440 by 418, so 2 pixels on the right and 3 at
  // the bottom are cut off.
  QTest::newRow("Houbi slot1") << "Houbi" << "slot1" << QRect(0, 0, 442, 421) << "";
}

void WindowsTest::controls() {
  QFETCH(QString, window);
  QFETCH(QString, name);
  QFETCH(QRect, box);
  QFETCH(QString, text);
  auto w = makeWindow(window);
  // Confirms that makeWindow() built the window the row names and did not fall through to the
  // result window.
  QCOMPARE(w->objectName(), window);
  QWidget* control = child(w.get(), name);
  QVERIFY(control);
  QCOMPARE(control->geometry(), box);
  QCOMPARE(textOf(control), text);
}

// Sizes are in pixels, as the fonts are set. Label3 of the result window is the one italic control
// in the table.
void WindowsTest::controlFontsAndColours_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<bool>("italic");
  QTest::addColumn<QColor>("colour");
  const QColor black(0, 0, 0), darkRed(192, 0, 0);
  QTest::newRow("About lblmein") << "About" << "lblmein" << ui::kPopFace << 24 << false << false << darkRed;
  QTest::newRow("About Label1") << "About" << "Label1" << ui::kPGothic << 12 << false << false << black;
  QTest::newRow("About Label2") << "About" << "Label2" << ui::kPGothic << 16 << true << false << black;
  QTest::newRow("About Label5") << "About" << "Label5" << ui::kPGothic << 12 << false << false << darkRed;
  QTest::newRow("HHelp Label1") << "HHelp" << "Label1" << ui::kPGothic << 24 << false << false << black;
  QTest::newRow("HHelp Label2") << "HHelp" << "Label2" << ui::kPGothic << 12 << false << false << black;
  QTest::newRow("frmend Label1") << "frmend" << "Label1" << ui::kMincho << 16 << true << false << QColor(255, 0, 0);
  QTest::newRow("frmend Label2") << "frmend" << "Label2" << ui::kPGothic << 15 << true << false
                                 << QColor(128, 255, 255);
  QTest::newRow("frmend Label3") << "frmend" << "Label3" << ui::kPGothic << 16 << true << true
                                 << QColor(255, 255, 255);
}

void WindowsTest::controlFontsAndColours() {
  QFETCH(QString, window);
  QFETCH(QString, name);
  QFETCH(QString, family);
  QFETCH(int, pixels);
  QFETCH(bool, bold);
  QFETCH(bool, italic);
  QFETCH(QColor, colour);
  auto w = makeWindow(window);
  QWidget* control = child(w.get(), name);
  QVERIFY(control);
  const QFont font = control->font();
  QCOMPARE(font.family(), family);
  // pixelSize() is -1 for a font set in points, so this also requires the window to fix its fonts
  // in pixels, independent of the screen's resolution.
  QCOMPARE(font.pixelSize(), pixels);
  QCOMPARE(font.bold(), bold);
  QCOMPARE(font.italic(), italic);
  QCOMPARE(control->palette().color(QPalette::WindowText), colour);
  QVERIFY(!control->autoFillBackground());  // transparent
}

// The closeBox column counts only where titleBar is true; for the two frameless windows it is not
// looked at. The result window is the one that can be resized.
void WindowsTest::windowFrames_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("fixed");
  QTest::addColumn<bool>("titleBar");
  QTest::addColumn<bool>("closeBox");
  QTest::newRow("About") << "About" << "" << QSize(424, 228) << true << false << false;
  QTest::newRow("HHelp") << "HHelp" << "" << QSize(321, 111) << true << false << false;
  QTest::newRow("frmend") << "frmend" << "残念…" << QSize(312, 155) << false << true << false;
  QTest::newRow("Houbi") << "Houbi" << "御褒美？！" << QSize(440, 418) << true << true << true;
}

void WindowsTest::windowFrames() {
  QFETCH(QString, window);
  QFETCH(QString, caption);
  QFETCH(QSize, size);
  QFETCH(bool, fixed);
  QFETCH(bool, titleBar);
  QFETCH(bool, closeBox);
  auto w = makeWindow(window);
  QCOMPARE(w->windowTitle(), caption);
  QCOMPARE(w->size(), size);
  // A window of fixed size has equal minimum and maximum sizes. Comparing the outcome with the
  // column also fails a resizable window that has become fixed.
  QCOMPARE(w->minimumSize() == w->maximumSize(), fixed);
  const Qt::WindowFlags flags = w->windowFlags();
  QCOMPARE(!(flags & Qt::FramelessWindowHint), titleBar);
  if (titleBar) {
    QVERIFY(flags & Qt::CustomizeWindowHint);  // only the buttons asked for
    QCOMPARE(bool(flags & Qt::WindowCloseButtonHint), closeBox);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  }
}

// The frame column is the width in pixels of the border the window draws itself. The result window
// has 0, as it has a title bar instead.
void WindowsTest::backgroundsAndBorders_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QColor>("background");
  QTest::addColumn<int>("frame");
  QTest::newRow("About light cyan, dialog frame") << "About" << QColor(128, 255, 255) << 3;
  QTest::newRow("HHelp pink, thin frame") << "HHelp" << QColor(255, 128, 255) << 2;
  QTest::newRow("frmend button-text black") << "frmend" << QColor(0, 0, 0) << 0;
}

void WindowsTest::backgroundsAndBorders() {
  QFETCH(QString, window);
  QFETCH(QColor, background);
  QFETCH(int, frame);
  auto w = makeWindow(window);
  // grab() paints the window into a pixmap without it being shown, so no focus or activation is
  // needed here.
  const QImage image = w->grab().toImage();
  // Two opposite corners just inside the frame. For the title window of 424 by 228 with frame 3
  // they are (4, 4) and (419, 223); for the result window of 312 by 155 with frame 0, (1, 1) and
  // (310, 153).
  QCOMPARE(image.pixelColor(frame + 1, frame + 1), background);
  QCOMPARE(image.pixelColor(image.width() - frame - 2, image.height() - frame - 2), background);
  if (frame == 0) return;
  // Raised: light on the top and left, dark on the bottom and right.
  const int right = image.width() - 1, bottom = image.height() - 1;
  // The outermost ring of the frame is read first, at its top and left; 10 pixels along the edge
  // keeps clear of the corners, where light and dark meet.
  QCOMPARE(image.pixelColor(10, 0), ui::syscolor::ButtonLight);
  QCOMPARE(image.pixelColor(0, 10), ui::syscolor::ButtonLight);
  QCOMPARE(image.pixelColor(10, 1), ui::syscolor::ButtonHighlight);
  QCOMPARE(image.pixelColor(10, bottom), ui::syscolor::ButtonDarkShadow);
  QCOMPARE(image.pixelColor(right, 10), ui::syscolor::ButtonDarkShadow);
  QCOMPARE(image.pixelColor(right - 1, 10), ui::syscolor::ButtonShadow);
  // The third ring exists in the 3-pixel frame alone. In the help window's 2-pixel frame, row 2 is
  // already the client area.
  if (frame == 3) QCOMPARE(image.pixelColor(10, 2), ui::syscolor::ButtonFace);
}

void WindowsTest::titleLoadMakesProgramDirCurrentAndStartsTitleMusic() {
  // The test starts in another directory, so the comparison below can hold only if building the
  // window changed it.
  QDir::setCurrent(dir_.path());
  Log log;
  auto w = makeTitle(log);
  // Both sides are made canonical so that a symbolic link in either path doesn't matter.
  QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
           QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
  // Nothing has been shown yet: the constructor alone closes what was playing, then opens and
  // plays the title music.
  QCOMPARE(log, (Log{"close all", "open s1.mid", "play s1.mid"}));
  // Lines are drawn in the frame colours.
  QWidget* client = child(w.get(), "client");
  // One point on each line: (200, 91) on Line3, (70, 120) on Line4, (200, 161) on Line1 and (350,
  // 120) on Line2. Top and left share one colour, bottom and right the other.
  QCOMPARE(pixel(client, 200, 91), ui::syscolor::ActiveBorder);
  QCOMPARE(pixel(client, 70, 120), ui::syscolor::ActiveBorder);
  QCOMPARE(pixel(client, 200, 161), ui::syscolor::WindowText);
  QCOMPARE(pixel(client, 350, 120), ui::syscolor::WindowText);
  QCOMPARE(child(w.get(), "Command1")->palette().color(QPalette::Button), QColor(0, 255, 255));
}

void WindowsTest::titleTabOrder() {
  Log log;
  auto w = makeTitle(log);
  w->show();
  // There is no focus widget until the window is active, so the focus checks have to wait for it.
  QVERIFY(QTest::qWaitForWindowActive(w.get()));
  QCOMPARE(QApplication::focusWidget(), child(w.get(), "Command1"));
  // The third Tab must come back to the button, which shows that these three controls are the
  // whole ring.
  for (const char* next : {"Text1", "Text2", "Command1"}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child(w.get(), next));
  }
  // The addresses can be selected for copying but not changed.
  auto* text1 = qobject_cast<QLineEdit*>(child(w.get(), "Text1"));
  QVERIFY(text1->isReadOnly());
  text1->selectAll();
  QCOMPARE(text1->selectedText(), QString("https://nuporo.example/"));
}

// With modal false the window is opened by show(), as at program start; with true by exec(), as
// the version window. Return and the keypad's Enter are different keys to Qt and each has its row.
void WindowsTest::titleKeysPressOk_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("modal");
  QTest::newRow("Enter, first window") << int(Qt::Key_Return) << false;
  QTest::newRow("keypad Enter, first window") << int(Qt::Key_Enter) << false;
  QTest::newRow("Space, first window") << int(Qt::Key_Space) << false;
  QTest::newRow("Escape, first window") << int(Qt::Key_Escape) << false;
  QTest::newRow("Enter, version window") << int(Qt::Key_Return) << true;
  QTest::newRow("Space, version window") << int(Qt::Key_Space) << true;
}

void WindowsTest::titleKeysPressOk() {
  QFETCH(int, key);
  QFETCH(bool, modal);
  Log log;
  // Becomes null when the window is destroyed. The window is made with new and not deleted here,
  // because it has to dispose of itself.
  QPointer<ui::TitleWindow> alive;
  // The title is gone from the screen before the main window comes (whose
  // setup may stop the run with an error box).
  auto* w = new ui::TitleWindow([&log](std::string_view c) { log.emplace_back(c); },
                                [&log, &alive] { log.emplace_back(alive && alive->isVisible() ? "start main over title"
                                                                                             : "start main"); });
  // The start callback refers to this pointer, not to a copy, so it sees the window although the
  // pointer was still null when the callback was made.
  alive = w;
  // The key goes to whatever has the focus, as a real one would, so the test covers the way from
  // focus to button too.
  const auto press = [w, key] { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
  if (modal) {
    // exec() blocks until the window closes, so the key press must be queued beforehand; it runs
    // in the nested event loop.
    QTimer::singleShot(0, w, [w, press] {
      QVERIFY(QTest::qWaitForWindowActive(w));
      press();
    });
    w->exec();
  } else {
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    press();
  }
  // Three entries from the constructor, then those the key causes: play is started first, and
  // after that the game's music takes over.
  QCOMPARE(log, (Log{"close all", "open s1.mid", "play s1.mid", "start main", "close all", "open Bg.mid",
                     "play Bg.mid"}));
  // A deferred delete is carried out by an event loop, and the test runs outside one. Sending it
  // by hand lets the check below see the window gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY2(!alive, "the title window is destroyed");
}

void WindowsTest::helpKeysPressButton_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Enter") << int(Qt::Key_Return);
  QTest::newRow("Space") << int(Qt::Key_Space);
  QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void WindowsTest::helpKeysPressButton() {
  QFETCH(int, key);
  int enabled = 0;
  // The callback counts its calls, so that a missing call and a doubled one both fail the
  // comparison with 1.
  auto* w = new ui::HelpWindow([&enabled] { ++enabled; });
  QPointer<ui::HelpWindow> alive(w);
  // Queued before exec(), which would otherwise wait for a key that nobody presses. The button
  // must have the focus from the start.
  QTimer::singleShot(0, w, [w, key] {
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), child(w, "Help"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
  });
  w->exec();
  QCOMPARE(enabled, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY2(!alive, "the help window is destroyed");
}

// Help and version window are each tried in normal play, with the frame timer running, and during
// the shrink, when another timer runs in its place.
void WindowsTest::pausingWindowsStopOnlyTheFrameTimer_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<bool>("shrinking");
  QTest::newRow("help") << "HHelp" << false;
  QTest::newRow("help during the game-over shrink") << "HHelp" << true;
  QTest::newRow("version") << "About" << false;
  QTest::newRow("version during the game-over shrink") << "About" << true;
}

// Stands in for the main window with three counting timers. While the window is open the frame
// timer must rest and the others go on; closing the window has to start the frame timer again
// through the callback.
void WindowsTest::pausingWindowsStopOnlyTheFrameTimer() {
  QFETCH(QString, window);
  QFETCH(bool, shrinking);
  Counter frame(1), level(5), shrink(1);
  level.timer.start();
  if (shrinking) shrink.timer.start();
  else frame.timer.start();

  // What the main window's menu item does: frame timer off, window modal.
  frame.timer.stop();
  const auto enableFrameTimer = [&frame] { frame.timer.start(); };
  Log music;
  // The cast gives both branches the common type QDialog*, which the conditional operator needs.
  QDialog* w = window == "HHelp" ? static_cast<QDialog*>(new ui::HelpWindow(enableFrameTimer))
                                 : new ui::TitleWindow([&music](std::string_view c) { music.emplace_back(c); },
                                                       enableFrameTimer);
  QPointer<QDialog> alive(w);
  // Stays at -1 if the poll below never gets as far as pressing the button, so that case can't
  // pass for 0 frame events.
  int frameEventsWhileOpen = -1;
  int shrinkAtOpen = shrink.events;
  int levelAtOpen = level.events;
  // Waits for three more level ticks, about 15 ms, and in the shrinking rows for three shrink
  // ticks too. That proves that these timers run under the modal window, and a frame timer of 1 ms
  // left running would have ticked by then.
  every(w, [&, w] {
    if (level.events - levelAtOpen < 3 || (shrinking && shrink.events - shrinkAtOpen < 3)) return;
    // Has to be read before the click, because closing the window starts the frame timer again.
    // The expected count is 0: no event loop ran between the timer's start and its stop above.
    frameEventsWhileOpen = frame.events;
    qobject_cast<QPushButton*>(child(w, window == "HHelp" ? "Help" : "Command1"))->click();
  });
  w->exec();

  QCOMPARE(frameEventsWhileOpen, 0);
  // Holds in the shrinking rows as well, although the frame timer was not running there before:
  // the callback starts it regardless.
  QVERIFY(frame.timer.isActive());
  QVERIFY(level.timer.isActive());
  QCOMPARE(shrink.timer.isActive(), shrinking);
  // Unlike in the key tests, no deferred delete is sent by hand here: the window must already be
  // gone when exec() returns.
  QVERIFY2(!alive, "exec() destroys the window");
  if (window == "About")
    QCOMPARE(music, (Log{"close all", "open s1.mid", "play s1.mid", "close all", "open Bg.mid", "play Bg.mid"}));
  // Active is not yet ticking: this runs the event loop until the first frame event arrives or the
  // wait times out.
  QTRY_VERIFY(frame.events > 0);
}

// hiscore is the record in memory, stored what the file holds beforehand and after what it must
// hold once the window is built. The file keeps the number as text with a CR LF ending.
void WindowsTest::verdict_data() {
  QTest::addColumn<int>("score");
  QTest::addColumn<int>("hiscore");
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<QString>("label3");
  QTest::addColumn<QByteArray>("after");
  QTest::newRow("0 and 0") << 0 << 0 << QByteArray("0\r\n") << "だめだめね。" << QByteArray("0\r\n");
  // A record must be beaten, not just reached: 24 against 24 is a miss, 25 against 24 a record.
  QTest::newRow("equal") << 24 << 24 << QByteArray("24\r\n") << "だめだめね。" << QByteArray("24\r\n");
  QTest::newRow("below") << 3 << 24 << QByteArray("24\r\n") << "だめだめね。" << QByteArray("24\r\n");
  QTest::newRow("25 against 24") << 25 << 24 << QByteArray("24\r\n") << "新記録樹立!!" << QByteArray("25\r\n");
  QTest::newRow("0 against a hand-edited -5") << 0 << -5 << QByteArray("-5\r\n") << "新記録樹立!!"
                                               << QByteArray("0\r\n");
  // The verdict goes by the record in memory, not by the file: 57 beats 12 and replaces the 1234
  // on disk, although that is higher.
  QTest::newRow("57 over 1234 stored by another run") << 57 << 12 << QByteArray("1234\r\n") << "新記録樹立!!"
                                                      << QByteArray("57\r\n");
}

void WindowsTest::verdict() {
  QFETCH(int, score);
  QFETCH(int, hiscore);
  QFETCH(QByteArray, stored);
  QFETCH(QString, label3);
  QFETCH(QByteArray, after);
  {
    QFile file(hiscorePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(stored);
    file.close();
    // An old time stamp shows whether the file was written again at all.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Set on a second opening, after the contents have been written and closed, so that the write
    // can't replace the old time. setFileTime() needs an open file.
    QVERIFY(file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
  }
  // Read back rather than taken from the constant above, as a file system may store times more
  // coarsely.
  const QDateTime before = QFileInfo(hiscorePath()).lastModified();

  // Building the window is enough to judge and write the record; it isn't shown in this test.
  auto w = makeResult(score, hiscore);
  QCOMPARE(textOf(child(w.get(), "Label1")), QString("今回の得点は%1点でした。").arg(score));
  QCOMPARE(textOf(child(w.get(), "Label2")), QString("今までのハイスコアは%1点です。").arg(hiscore));
  QCOMPARE(textOf(child(w.get(), "Label3")), label3);

  QFile file(hiscorePath());
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), after);
  // Rewriting the same bytes would not show in the contents, so the time stamp tells whether a
  // miss left the file alone.
  if (stored == after) QCOMPARE(QFileInfo(hiscorePath()).lastModified(), before);
  QCOMPARE(game::HISCORE, std::int16_t(hiscore));  // the old record stays in memory
}

void WindowsTest::resultFocusAndKeys() {
  auto w = makeResult(0, 0);
  w->show();
  QVERIFY(QTest::qWaitForWindowActive(w.get()));
  QCOMPARE(QApplication::focusWidget(), child(w.get(), "Command1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), child(w.get(), "Command2"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), child(w.get(), "Command1"));
  // Escape and a close request lead nowhere: only "終わる" ends the run.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(w->isVisible());
  // close() returns false when the window refuses the close event.
  QVERIFY(!w->close());
  QVERIFY(w->isVisible());
}

void WindowsTest::resultResizesWithoutMovingControls() {
  auto w = makeResult(0, 0);
  w->show();
  // The window can be resized, but its controls have no layout that follows: they must keep the
  // boxes given in controls_data().
  w->resize(500, 300);
  QCOMPARE(w->size(), QSize(500, 300));
  QCOMPARE(child(w.get(), "Label1")->geometry(), QRect(56, 21, 216, 16));
  QCOMPARE(child(w.get(), "Command2")->geometry(), QRect(161, 105, 99, 36));
}

// 299 and 300 lie on either side of the limit. 300 against 500 shows that the score alone counts,
// not a new record, and 32767 is the top of the 16-bit range.
void WindowsTest::rewardButton_data() {
  QTest::addColumn<int>("score");
  QTest::addColumn<int>("hiscore");
  QTest::addColumn<bool>("reward");
  QTest::newRow("0") << 0 << 0 << false;
  QTest::newRow("299") << 299 << 299 << false;
  QTest::newRow("300 below a higher record") << 300 << 500 << true;
  QTest::newRow("32767") << 32767 << 32767 << true;
}

void WindowsTest::rewardButton() {
  QFETCH(int, score);
  QFETCH(int, hiscore);
  QFETCH(bool, reward);
  auto w = makeResult(score, hiscore);
  w->show();
  auto* Command2 = qobject_cast<QPushButton*>(child(w.get(), "Command2"));

  // Each press opens its window afresh; closing it leads back to the result.
  QList<QPointer<QWidget>> opened;
  QStringList seen;
  // Each click() below returns only after the window it opens has closed, so this poll has to note
  // and close that window from inside the nested loop.
  every(w.get(), [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // Passes over the moments without a modal window, and the result window itself should it be
    // the modal one.
    if (!modal || modal == w.get()) return;
    opened << modal;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen << QString("box %1 %2 %3").arg(box->windowTitle()).arg(box->icon()).arg(box->text());
      box->done(QMessageBox::Ok);
    } else {
      QWidget* slot1 = child(modal, "slot1");
      // The comparison enters the text as 1 or 0, so the closing 1 in the expected string means
      // that the slot machine was found.
      seen << QString("%1 %2 %3").arg(modal->objectName(), modal->windowTitle()).arg(slot1 != nullptr);
      modal->close();
    }
  });
  // Two presses, so that a button that works once but not again is caught.
  for (int press = 0; press < 2; ++press) {
    Command2->click();
    QVERIFY(w->isVisible());
  }

  const QString expected =
      reward ? QString("Houbi 御褒美？！ 1")
             : QString("box Nuporo %1 御褒美は、300点以上のハイスコアを出したときにご利用いただくことができます。")
                   .arg(QMessageBox::Information);
  QCOMPARE(seen, (QStringList{expected, expected}));
  // One window per press. The QPointers are null below because both windows were destroyed, not
  // merely hidden.
  QCOMPARE(opened.size(), 2);
  QVERIFY(!opened[0] && !opened[1]);  // both gone again
}

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
