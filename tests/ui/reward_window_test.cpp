// The reward window on the offscreen platform: its frame and the slot
// machine it holds.
#include "ui/reward_window.h"

#include <QTest>

#include "look/fonts.h"
#include "window_checks.h"

using namespace test;

class RewardWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::installFontSubstitutions(); }

  void holdsTheSlotMachine() {
    ui::RewardWindow w;
    QCOMPARE(w.objectName(), QString("Houbi"));
    checkFrame(&w, "御褒美？！", QSize(440, 418), true, true, true);
    checkControl(&w, "slot1", QRect(0, 0, 442, 421), "");
  }
};

QTEST_MAIN(RewardWindowTest)
#include "reward_window_test.moc"
