// The result window on the offscreen platform: texts, places, fonts, frames,
// focus and keys, the verdict with its write, and the reward button.
#include "ui/result_window.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "game/state.h"
#include "look/fonts.h"
#include "ui/hiscore_file.h"
#include "window_checks.h"

using namespace test;

// Builds the result window from a score and a high score, then checks its texts, layout, keys,
// reward button and effect on the record file. makeResult puts both numbers into the game's
// globals and points the window at a nup.dat in dir_, which the tests share. The verdict is
// reached and the record written during construction, so verdict() prepares the file first and
// examines it without showing the window. The replay test builds its window directly, without that
// path, to show that the player's own record is left alone.
class ResultWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString hiscorePath() const { return dir_.filePath("nup.dat"); }
  std::unique_ptr<ui::ResultWindow> makeResult(int score, int hiscore) {
    // The globals must be set before the window is built, since its constructor already uses them.
    game::SCORE = static_cast<std::int16_t>(score);
    game::HISCORE = static_cast<std::int16_t>(hiscore);
    return std::make_unique<ui::ResultWindow>([] {}, nullptr, hiscorePath().toStdString());
  }

 private slots:
  void initTestCase();
  void controls_data();
  void controls();
  void controlFontsAndColours_data();
  void controlFontsAndColours();
  void frameAndBackground();
  void verdict_data();
  void verdict();
  void focusAndKeys();
  void resizesWithoutMovingControls();
  void rewardButton_data();
  void rewardButton();
  void replayWritesNothing();
};

// Both steps come before any window: the record needs a valid folder, and the font names must be
// mapped before the font checks.
void ResultWindowTest::initTestCase() {
  QVERIFY(dir_.isValid());
  ui::installFontSubstitutions();
}

void ResultWindowTest::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("box");
  QTest::addColumn<QString>("text");
  QTest::newRow("frmend Label1") << "Label1" << QRect(56, 21, 216, 16) << "今回の得点は0点でした。";
  QTest::newRow("frmend Label2") << "Label2" << QRect(42, 49, 233, 15) << "今までのハイスコアは0点です。";
  QTest::newRow("frmend Label3") << "Label3" << QRect(42, 77, 239, 16) << "だめだめね。";
  QTest::newRow("frmend Command1") << "Command1" << QRect(49, 105, 85, 36) << "終わる";
  QTest::newRow("frmend Command2") << "Command2" << QRect(161, 105, 99, 36) << "御褒美";
}

void ResultWindowTest::controls() {
  QFETCH(QString, name);
  QFETCH(QRect, box);
  QFETCH(QString, text);
  auto w = makeResult(0, 0);
  QCOMPARE(w->objectName(), QString("frmend"));
  checkControl(w.get(), name, box, text);
}

void ResultWindowTest::controlFontsAndColours_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<bool>("italic");
  QTest::addColumn<QColor>("colour");
  QTest::newRow("frmend Label1") << "Label1" << ui::kMincho << 16 << false << QColor(255, 0, 0);
  QTest::newRow("frmend Label2") << "Label2" << ui::kPGothic << 15 << false << QColor(128, 255, 255);
  QTest::newRow("frmend Label3") << "Label3" << ui::kPGothic << 16 << true << QColor(255, 255, 255);
}

void ResultWindowTest::controlFontsAndColours() {
  QFETCH(QString, name);
  QFETCH(QString, family);
  QFETCH(int, pixels);
  QFETCH(bool, italic);
  QFETCH(QColor, colour);
  auto w = makeResult(0, 0);
  checkFontAndColour(w.get(), name, family, pixels, true, italic, colour);
}

void ResultWindowTest::frameAndBackground() {
  auto w = makeResult(0, 0);
  checkFrame(w.get(), "残念…", QSize(312, 155), false, true, false);
  checkBackground(w.get(), QColor(0, 0, 0), 0);  // the button-text colour
}

void ResultWindowTest::verdict_data() {
  QTest::addColumn<int>("score");
  QTest::addColumn<int>("hiscore");
  QTest::addColumn<QByteArray>("stored");
  QTest::addColumn<QString>("label3");
  QTest::addColumn<QByteArray>("after");
  // Only a score strictly above the high score is a record: 24 against 24 is none, 25 against 24
  // is one, and so is 0 against -5. The last row separates the two comparisons: 57 beats 12, so
  // the verdict is a record, but it does not beat the stored 1234, so the file stays.
  QTest::newRow("0 and 0") << 0 << 0 << QByteArray("0\r\n") << "だめだめね。" << QByteArray("0\r\n");
  QTest::newRow("equal") << 24 << 24 << QByteArray("24\r\n") << "だめだめね。" << QByteArray("24\r\n");
  QTest::newRow("below") << 3 << 24 << QByteArray("24\r\n") << "だめだめね。" << QByteArray("24\r\n");
  QTest::newRow("25 against 24") << 25 << 24 << QByteArray("24\r\n") << "新記録樹立!!" << QByteArray("25\r\n");
  QTest::newRow("0 against a hand-edited -5")
      << 0 << -5 << QByteArray("-5\r\n") << "新記録樹立!!" << QByteArray("0\r\n");
  // A higher record that another copy stored meanwhile is kept; this game
  // still beat the record it started against.
  QTest::newRow("57 against 12, 1234 stored by another run")
      << 57 << 12 << QByteArray("1234\r\n") << "新記録樹立!!" << QByteArray("1234\r\n");
}

void ResultWindowTest::verdict() {
  QFETCH(int, score);
  QFETCH(int, hiscore);
  QFETCH(QByteArray, stored);
  QFETCH(QString, label3);
  QFETCH(QByteArray, after);
  {
    QFile file(hiscorePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(stored);
    // Closed first so that the contents are flushed; a later flush would replace the time stamp
    // set below.
    file.close();
    // An old time stamp shows whether the file was written again at all.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
  }
  // Read back rather than taken from the value set, so the file system's time resolution does not
  // matter.
  const QDateTime before = QFileInfo(hiscorePath()).lastModified();

  auto w = makeResult(score, hiscore);
  QCOMPARE(textOf(child(w.get(), "Label1")), QString("今回の得点は%1点でした。").arg(score));
  QCOMPARE(textOf(child(w.get(), "Label2")), QString("今までのハイスコアは%1点です。").arg(hiscore));
  QCOMPARE(textOf(child(w.get(), "Label3")), label3);

  QFile file(hiscorePath());
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), after);
  // The same bytes are not enough: without a better score the file must not be rewritten, which
  // would move its time away from 2001.
  if (stored == after) QCOMPARE(QFileInfo(hiscorePath()).lastModified(), before);
  QCOMPARE(game::HISCORE, std::int16_t(hiscore));  // the old record stays in memory
}

void ResultWindowTest::focusAndKeys() {
  auto w = makeResult(0, 0);
  w->show();
  // Focus is reported only for an active window, so the checks below have to wait for this.
  QVERIFY(QTest::qWaitForWindowActive(w.get()));
  QCOMPARE(QApplication::focusWidget(), child(w.get(), "Command1"));
  // Two Tabs go round the whole cycle, Command1 to Command2 and back, so no other control takes
  // focus.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), child(w.get(), "Command2"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), child(w.get(), "Command1"));
  // Escape and a close request lead nowhere: only "終わる" ends the run.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(w->isVisible());
  // close() returns false when the window refuses the request.
  QVERIFY(!w->close());
  QVERIFY(w->isVisible());
}

void ResultWindowTest::resizesWithoutMovingControls() {
  auto w = makeResult(0, 0);
  w->show();
  // Larger than the initial 312 x 155; the controls must keep their coordinates instead of
  // following the new size.
  w->resize(500, 300);
  QCOMPARE(w->size(), QSize(500, 300));
  QCOMPARE(child(w.get(), "Label1")->geometry(), QRect(56, 21, 216, 16));
  QCOMPARE(child(w.get(), "Command2")->geometry(), QRect(161, 105, 99, 36));
}

void ResultWindowTest::rewardButton_data() {
  QTest::addColumn<int>("score");
  QTest::addColumn<int>("hiscore");
  QTest::addColumn<bool>("reward");
  QTest::newRow("0") << 0 << 0 << false;
  // The limit is 300 points in this game, whatever the record: 299 is refused though it equals the
  // high score, while 300 is granted below 500. No row's score beats its high score, so none of
  // them writes a record.
  QTest::newRow("299") << 299 << 299 << false;
  QTest::newRow("300 below a higher record") << 300 << 500 << true;
  QTest::newRow("32767") << 32767 << 32767 << true;
}

void ResultWindowTest::rewardButton() {
  QFETCH(int, score);
  QFETCH(int, hiscore);
  QFETCH(bool, reward);
  auto w = makeResult(score, hiscore);
  w->show();
  auto* Command2 = qobject_cast<QPushButton*>(child(w.get(), "Command2"));

  // Each press opens its window afresh; closing it leads back to the result.
  QList<QPointer<QWidget>> opened;
  QStringList seen;
  // Set up before the clicks, because click() does not return while the window it opened is
  // running modally. This callback is what closes that window.
  every(w.get(), [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // Nothing is open yet, or the modal widget is the result window itself, which must not be
    // closed here.
    if (!modal || modal == w.get()) return;
    // Kept as QPointers, which turn null on destruction, so the check at the end can tell a
    // destroyed window from a hidden one.
    opened << modal;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen << QString("box %1 %2 %3").arg(box->windowTitle()).arg(box->icon()).arg(box->text());
      box->done(QMessageBox::Ok);
    } else {
      QWidget* slot1 = child(modal, "slot1");
      // The last field is 1 when the window has a child named slot1, which the expected text asks
      // for.
      seen << QString("%1 %2 %3").arg(modal->objectName(), modal->windowTitle()).arg(slot1 != nullptr);
      modal->close();
    }
  });
  // Pressed twice to show that the button still works after the first window has closed, and with
  // the same result.
  for (int press = 0; press < 2; ++press) {
    Command2->click();
    QVERIFY(w->isVisible());
  }

  const QString expected =
      reward ? QString("Houbi 御褒美？！ 1")
             : QString("box Nuporo %1 御褒美は、300点以上のハイスコアを出したときにご利用いただくことができます。")
                   .arg(QMessageBox::Information);
  QCOMPARE(seen, (QStringList{expected, expected}));
  // Exactly one window for each press.
  QCOMPARE(opened.size(), 2);
  QVERIFY(!opened[0] && !opened[1]);  // both gone again
}

// The end of a replay: the recorded score, nothing about records, and the
// player's record neither read nor written, though the score beats it.
void ResultWindowTest::replayWritesNothing() {
  // The namespace is needed: a plain hiscorePath() would be this class's member, which names the
  // temporary file instead of the player's record.
  const QString record = QString::fromStdString(ui::hiscorePath());
  const bool existed = QFileInfo::exists(record);
  const QDateTime before = QFileInfo(record).lastModified();
  // 25 against 24 would be a new record in an ordinary game, so a replay treated as one would show
  // up here.
  game::SCORE = 25;
  game::HISCORE = 24;
  ui::ResultWindow w([] {}, ui::ResultWindow::Replayed{25});
  QCOMPARE(textOf(child(&w, "Label1")), QString("今回の得点は25点でした。"));
  QCOMPARE(textOf(child(&w, "Label2")), QString());
  QCOMPARE(textOf(child(&w, "Label3")), QString());
  // A missing record must not be created either. The time stamp says something only if the file
  // was there before.
  QCOMPARE(QFileInfo::exists(record), existed);
  if (existed) QCOMPARE(QFileInfo(record).lastModified(), before);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(ResultWindowTest)
#include "result_window_test.moc"
