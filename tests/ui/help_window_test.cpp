// The help window on the offscreen platform: its controls, frame and keys.
// Pausing the game while it is open is tested with the main window.
#include "ui/help_window.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "look/fonts.h"
#include "window_checks.h"

using namespace test;

// Builds the help window and compares its controls, fonts, frame and background with fixed values,
// then closes it by keyboard. The layout tests use a window on the stack that is never run. The
// key test runs a heap window modally, because it also checks that the callback is called and that
// the window destroys itself.
class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::installFontSubstitutions(); }
  void controls_data();
  void controls();
  void controlFontsAndColours_data();
  void controlFontsAndColours();
  void frameAndBackground();
  void keysPressButton_data();
  void keysPressButton();
};

void HelpWindowTest::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("box");
  QTest::addColumn<QString>("text");
  // The 321 x 111 window less a frame of 2 on each side: 321 - 4 = 317 and 111 - 4 = 107.
  QTest::newRow("HHelp client") << "client" << QRect(2, 2, 317, 107) << "";
  QTest::newRow("HHelp Label1") << "Label1" << QRect(133, 7, 48, 24) << "説明";
  QTest::newRow("HHelp Label2") << "Label2" << QRect(7, 42, 299, 12)
                                << "「Z」キーで裸ミサイルを打ちまくれ！後はかわしまくるのみ。";
  QTest::newRow("HHelp Help") << "Help" << QRect(133, 63, 50, 29) << "以上";
}

void HelpWindowTest::controls() {
  QFETCH(QString, name);
  QFETCH(QRect, box);
  QFETCH(QString, text);
  ui::HelpWindow w([] {});
  QCOMPARE(w.objectName(), QString("HHelp"));
  checkControl(&w, name, box, text);
}

void HelpWindowTest::controlFontsAndColours_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("pixels");
  QTest::newRow("HHelp Label1") << "Label1" << 24;
  QTest::newRow("HHelp Label2") << "Label2" << 12;
}

void HelpWindowTest::controlFontsAndColours() {
  QFETCH(QString, name);
  QFETCH(int, pixels);
  ui::HelpWindow w([] {});
  checkFontAndColour(&w, name, ui::kPGothic, pixels, false, false, QColor(0, 0, 0));
}

void HelpWindowTest::frameAndBackground() {
  ui::HelpWindow w([] {});
  checkFrame(&w, "", QSize(321, 111), true, false, false);
  checkBackground(&w, QColor(255, 128, 255), 2);  // pink, thin frame
}

void HelpWindowTest::keysPressButton_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Enter") << int(Qt::Key_Return);
  QTest::newRow("Space") << int(Qt::Key_Space);
  QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void HelpWindowTest::keysPressButton() {
  QFETCH(int, key);
  int enabled = 0;
  // Not deleted here: the window has to dispose of itself once closed, and the QPointer turns null
  // when it has.
  auto* w = new ui::HelpWindow([&enabled] { ++enabled; });
  QPointer<ui::HelpWindow> alive(w);
  // Queued before exec(), which blocks until the window closes; the zero timer fires inside its
  // event loop.
  QTimer::singleShot(0, w, [w, key] {
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), child(w, "Help"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
  });
  w->exec();
  QCOMPARE(enabled, 1);
  // No event loop runs at this point, so a pending deleteLater() would not be carried out without
  // this call.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY2(!alive, "the help window is destroyed");
}

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
