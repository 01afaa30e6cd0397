// Keys held before a window had the keyboard, on the offscreen platform: a
// window of buttons whose arrows move the focus, with the key events sent to
// its window as the window system delivers them.
#include "desktop/held_keys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

// Two buttons; Right moves the focus from the first to the second.
struct Buttons {
  explicit Buttons(bool gated) {
    window.resize(200, 60);
    first = new QPushButton("first", &window);
    second = new QPushButton("second", &window);
    first->setGeometry(0, 0, 100, 60);
    second->setGeometry(100, 0, 100, 60);
    if (gated) desktop::ignoreKeysHeldBefore(&window);
    window.show();
    window.activateWindow();
    first->setFocus();
  }
  void key(QEvent::Type type, bool repeat = false, Qt::Key key = Qt::Key_Right) {
    QKeyEvent event(type, key, Qt::NoModifier, 0, 0, 0, QString(), repeat);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  }
  bool moved() const { return second->hasFocus(); }
  QDialog window;
  QPushButton* first;
  QPushButton* second;
};

}  // namespace

class HeldKeysTest : public QObject {
  Q_OBJECT

 private slots:
  // A key pressed in the window acts there, repeats and all.
  void aKeyPressedThereActs() {
    Buttons b(true);
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.key(QEvent::KeyPress);
    QVERIFY(b.moved());
  }

  // A key pressed elsewhere and still held: its repeats do nothing here,
  // nor its release; pressed again, it acts.
  void aKeyHeldFromElsewhereWaitsForItsNextPress() {
    Buttons elsewhere(false);
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere.window));
    elsewhere.key(QEvent::KeyPress);  // goes down in the other window
    Buttons b(true);
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.key(QEvent::KeyRelease, true);
    b.key(QEvent::KeyPress, true);
    QVERIFY2(!b.moved(), "a repeat of a key held from elsewhere moved the focus");
    b.key(QEvent::KeyRelease);
    QVERIFY(!b.moved());
    b.key(QEvent::KeyPress);
    QVERIFY2(b.moved(), "a new press after the release does nothing");
  }

  // Without the rule, the same repeat moves the focus: what the test above
  // sees is the rule's doing.
  void withoutTheRuleTheRepeatActs() {
    Buttons elsewhere(false);
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere.window));
    elsewhere.key(QEvent::KeyPress);
    Buttons b(false);
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.key(QEvent::KeyPress, true);
    QVERIFY(b.moved());
  }

  // Other keys are not held back by one that is.
  void anotherKeyActs() {
    Buttons elsewhere(false);
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere.window));
    elsewhere.key(QEvent::KeyPress, false, Qt::Key_Left);
    Buttons b(true);
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.key(QEvent::KeyPress);
    QVERIFY(b.moved());
  }
};

QTEST_MAIN(HeldKeysTest)
#include "held_keys_test.moc"
