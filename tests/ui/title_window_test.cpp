// The title (and version) window on the offscreen platform: its controls,
// fonts and frame, the music it starts, its tab order and keys. Pausing the
// game while it is open as the version window is tested with the main window.
#include "ui/title_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "look/fonts.h"
#include "ui/program.h"
#include "window_checks.h"

using namespace test;

namespace {

// Both callbacks append to the same log, so one comparison checks the music commands, the start of
// play and their order. The log is held by reference and must outlive the window.
std::unique_ptr<ui::TitleWindow> makeTitle(Log& log) {
  return std::make_unique<ui::TitleWindow>([&log](std::string_view c) { log.emplace_back(c); },
                                           [&log] { log.emplace_back("start main"); });
}

}  // namespace

// Qt Test runs the private slots in order and calls a test once per row of its _data slot. The
// tests build their own window, so no row depends on what an earlier one left behind.
class TitleWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Takes the entries of tests that don't look at them. As a member it outlives the windows that
  // refer to it.
  Log ignored_;

 private slots:
  void initTestCase();
  void controls_data();
  void controls();
  void controlFontsAndColours_data();
  void controlFontsAndColours();
  void frameAndBackground();
  void loadMakesProgramDirCurrentAndStartsTitleMusic();
  void tabOrder();
  void keysPressOk_data();
  void keysPressOk();
};

// Runs once before the tests; if it fails, Qt Test skips them all. The substitutions are set here
// so that they are in place before the first window asks for a font.
void TitleWindowTest::initTestCase() {
  QVERIFY(dir_.isValid());
  ui::installFontSubstitutions();
}

// Boxes are relative to the control's parent. The client leaves the 3-pixel frame free on both
// sides: 3 + 418 + 3 = 424 wide and 3 + 222 + 3 = 228 high, the size frameAndBackground() expects.
void TitleWindowTest::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("box");
  QTest::addColumn<QString>("text");
  QTest::newRow("About client") << "client" << QRect(3, 3, 418, 222) << "";
  QTest::newRow("About lblmein") << "lblmein" << QRect(98, 14, 207, 24) << "ヌポロ的空中飛行";
  QTest::newRow("About Label1") << "Label1" << QRect(175, 49, 58, 12) << "ヌポロ工房";
  QTest::newRow("About Label2") << "Label2" << QRect(21, 70, 382, 16)
                                << "ホームページに来て、掲示板に何か書き込んでくれ～";
  QTest::newRow("About Label3") << "Label3" << QRect(77, 105, 69, 12) << "ホームページ";
  QTest::newRow("About Text1") << "Text1" << QRect(154, 105, 183, 18) << "https://nuporo.example/";
  QTest::newRow("About Label4") << "Label4" << QRect(112, 133, 33, 12) << "メール";
  QTest::newRow("About Text2") << "Text2" << QRect(154, 133, 183, 18) << "nuporo@example.com";
  QTest::newRow("About Label5") << "Label5" << QRect(63, 168, 294, 12)
                                << "この他にも、各種ゴミみたいなソフトを取り扱っております。";
  QTest::newRow("About Command1") << "Command1" << QRect(161, 189, 92, 22) << "OK";
  // Four one-pixel lines close a rectangle from (70, 91) to (350, 161). Line3 ends at x = 349, so
  // the top right corner belongs to Line2.
  QTest::newRow("About Line3") << "Line3" << QRect(70, 91, 280, 1) << "";
  QTest::newRow("About Line4") << "Line4" << QRect(70, 91, 1, 70) << "";
  QTest::newRow("About Line1") << "Line1" << QRect(70, 161, 281, 1) << "";
  QTest::newRow("About Line2") << "Line2" << QRect(350, 91, 1, 71) << "";
}

void TitleWindowTest::controls() {
  QFETCH(QString, name);
  QFETCH(QRect, box);
  QFETCH(QString, text);
  auto w = makeTitle(ignored_);
  QCOMPARE(w->objectName(), QString("About"));
  checkControl(w.get(), name, box, text);
}

void TitleWindowTest::controlFontsAndColours_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<QColor>("colour");
  const QColor black(0, 0, 0), darkRed(192, 0, 0);
  QTest::newRow("About lblmein") << "lblmein" << ui::kPopFace << 24 << false << darkRed;
  QTest::newRow("About Label1") << "Label1" << ui::kPGothic << 12 << false << black;
  QTest::newRow("About Label2") << "Label2" << ui::kPGothic << 16 << true << black;
  QTest::newRow("About Label5") << "Label5" << ui::kPGothic << 12 << false << darkRed;
}

void TitleWindowTest::controlFontsAndColours() {
  QFETCH(QString, name);
  QFETCH(QString, family);
  QFETCH(int, pixels);
  QFETCH(bool, bold);
  QFETCH(QColor, colour);
  auto w = makeTitle(ignored_);
  // Italic is passed as a fixed false, since the rows here are all upright.
  checkFontAndColour(w.get(), name, family, pixels, bold, false, colour);
}

void TitleWindowTest::frameAndBackground() {
  auto w = makeTitle(ignored_);
  // Without a title bar checkFrame() doesn't look at the close box argument, so the last false has
  // no effect.
  checkFrame(w.get(), "", QSize(424, 228), true, false, false);
  // With a frame of 3 the background is probed just inside it, at (4, 4) and (419, 223).
  checkBackground(w.get(), QColor(128, 255, 255), 3);  // light cyan, dialog frame
}

void TitleWindowTest::loadMakesProgramDirCurrentAndStartsTitleMusic() {
  // Starting from another directory makes sure that it is the window's constructor that changes to
  // the data folder.
  QDir::setCurrent(dir_.path());
  // The data folder as the layout puts it beside the program (the program's
  // own in the folder layout, share/games/nuporo in the system layout).
  const QString data = ui::readable(ui::dataDir());
  QVERIFY(QDir().mkpath(data));
  Log log;
  auto w = makeTitle(log);
  // Canonical paths, so that a symbolic link on the way to the folder doesn't make equal places
  // look different.
  QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(data).canonicalFilePath());
  QCOMPARE(log, (Log{"close all", "open s1.mid", "play s1.mid"}));
  // Lines are drawn in the frame colours.
  QWidget* client = child(w.get(), "client");
  // One point on each line of the rectangle: Line3 and Line4 (top, left) in one colour, Line1 and
  // Line2 (bottom, right) in the other.
  QCOMPARE(pixel(client, 200, 91), ui::syscolor::ActiveBorder);
  QCOMPARE(pixel(client, 70, 120), ui::syscolor::ActiveBorder);
  QCOMPARE(pixel(client, 200, 161), ui::syscolor::WindowText);
  QCOMPARE(pixel(client, 350, 120), ui::syscolor::WindowText);
  QCOMPARE(child(w.get(), "Command1")->palette().color(QPalette::Button), QColor(0, 255, 255));
}

void TitleWindowTest::tabOrder() {
  Log log;
  auto w = makeTitle(log);
  w->show();
  // Without an active window focusWidget() is null and the checks below would have nothing to
  // compare.
  QVERIFY(QTest::qWaitForWindowActive(w.get()));
  QCOMPARE(QApplication::focusWidget(), child(w.get(), "Command1"));
  // Three Tabs go once round the ring and back to the button, so a further stop in the tab order
  // would show as a mismatch.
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

// A row with modal false opens the window with show(), as at program start; true runs it with
// exec(), as the version window. Qt has separate codes for Return and the keypad's Enter, hence a
// row for each.
void TitleWindowTest::keysPressOk_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("modal");
  QTest::newRow("Enter, first window") << int(Qt::Key_Return) << false;
  QTest::newRow("keypad Enter, first window") << int(Qt::Key_Enter) << false;
  QTest::newRow("Space, first window") << int(Qt::Key_Space) << false;
  QTest::newRow("Escape, first window") << int(Qt::Key_Escape) << false;
  QTest::newRow("Enter, version window") << int(Qt::Key_Return) << true;
  QTest::newRow("Space, version window") << int(Qt::Key_Space) << true;
}

void TitleWindowTest::keysPressOk() {
  QFETCH(int, key);
  QFETCH(bool, modal);
  Log log;
  QPointer<ui::TitleWindow> alive;
  // Either window is gone before play starts or resumes: before the main
  // window (or the error box of a missing record) opens.
  QWidget next;
  auto* w =
      new ui::TitleWindow([&log](std::string_view c) { log.emplace_back(c); },
                          [&log, &alive, &next] {
                            // A title still on screen is logged under a different text, which
                            // makes the comparison of the log below fail.
                            log.emplace_back(alive && alive->isVisible() ? "start main over title" : "start main");
                            next.show();
                            next.activateWindow();
                          });
  // The callback holds the pointer itself by reference, so it sees this value although it was made
  // before the window existed.
  alive = w;
  const auto press = [w, key] { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
  if (modal) {
    // exec() doesn't return until the window closes, so the key press is queued first and runs
    // inside the nested loop.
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
  // The first three entries come from construction, the rest from the key: the start callback runs
  // before the game's music replaces the title's.
  QCOMPARE(log,
           (Log{"close all", "open s1.mid", "play s1.mid", "start main", "close all", "open Bg.mid", "play Bg.mid"}));
  // A deferred delete waits for an event loop, and none is running here, so it is carried out by
  // hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY2(!alive, "the title window is destroyed");
}

QTEST_MAIN(TitleWindowTest)
#include "title_window_test.moc"
