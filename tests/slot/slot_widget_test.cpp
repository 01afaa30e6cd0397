// The slot machine control on the offscreen platform, played through its
// buttons and keys with a clock the test moves by hand.
#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "slot/slot_machine.h"

using slot::SlotMachine;
using slot::Role;
using slot::Symbol;
using Phase = slot::SlotGame::Phase;

namespace {

// A machine on a hand-moved clock.
struct Rig {
  explicit Rig(std::uint32_t seed, QWidget* parent = nullptr)
      : machine(std::make_unique<SlotMachine>(seed, [this] { return ms; }, parent)) {}
  void wait(int millis) {
    ms += millis;
    machine->tick();
  }
  QPushButton* button(const char* name) const {
    return machine->findChild<QPushButton*>(name);
  }
  void click(const char* name) {
    QPushButton* b = button(name);
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  const slot::SlotGame& game() const { return machine->game(); }

  std::int64_t ms = 1000;
  std::unique_ptr<SlotMachine> machine;
};

bool whole(double x) { return x == std::round(x); }

}  // namespace

class SlotWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // As the program does at start.
    QFont::insertSubstitution("ＭＳ Ｐゴシック", "IPAPGothic");
  }

  void isTheSelfContainedControlOfTheRewardWindow() {
    Rig rig(1);
    SlotMachine& m = *rig.machine;
    QCOMPARE(m.objectName(), QString("slot1"));
    QCOMPARE(m.size(), QSize(442, 421));
    QCOMPARE(m.minimumSize(), QSize(442, 421));
    QCOMPARE(m.maximumSize(), QSize(442, 421));
    QVERIFY(m.focusPolicy() & Qt::TabFocus);

    const std::vector<std::pair<const char*, const char*>> buttons{
        {"startButton", "スタート"},  {"stopButton1", "ストップ"}, {"stopButton2", "ストップ"},
        {"stopButton3", "ストップ"}, {"betButton", "ベット"},     {"resetButton", "リセット"}};
    for (const auto& [name, text] : buttons) {
      QPushButton* b = rig.button(name);
      QVERIFY2(b, name);
      QVERIFY2(b->text().contains(QString::fromUtf8(text)), name);
      // Inside the part of the control the reward window shows.
      QVERIFY2(QRect(0, 0, 440, 418).contains(b->geometry()), name);
      // The machine keeps the keyboard.
      QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }
    QVERIFY(rig.button("startButton")->isEnabled());
    QVERIFY(!rig.button("stopButton1")->isEnabled());
    QVERIFY(!rig.button("resetButton")->isEnabled());
    QCOMPARE(m.game().credits(), slot::kStartCredits);
  }

  void aSpinStartedAndStoppedByTheButtonsLandsOnWholeSymbolsAndPays() {
    Rig rig(20240);
    rig.machine->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.machine.get()));
    rig.click("betButton");
    QCOMPARE(rig.game().bet(), 2);

    int wins = 0, losses = 0;
    for (int n = 0; n < 300 && (wins < 3 || losses < 3); ++n) {
      if (rig.game().phase() == Phase::GameOver) rig.click("resetButton");
      const int credits = rig.game().credits();
      const int freeGames = rig.game().freeGames();
      const int bet = rig.game().bet();
      rig.click("startButton");
      QCOMPARE(rig.game().phase(), Phase::Spinning);
      QCOMPARE(rig.game().credits(), freeGames > 0 ? credits : credits - bet);
      QVERIFY(!rig.button("startButton")->isEnabled());
      QVERIFY(!rig.button("betButton")->isEnabled());

      for (int r = 0; r < slot::kReels; ++r) {
        const char* name = r == 0 ? "stopButton1" : r == 1 ? "stopButton2" : "stopButton3";
        rig.wait(400 + 137 * ((n + r) % 5));
        // Mid-spin the reels scroll through fractions of a symbol.
        QVERIFY(rig.game().reel(r).speed(rig.game().now()) > 0);
        rig.click(name);
        QVERIFY(!rig.button(name)->isEnabled());
      }
      rig.wait(1500);
      QVERIFY(rig.game().phase() != Phase::Spinning);
      for (int r = 0; r < slot::kReels; ++r) QVERIFY(whole(rig.game().reelPosition(r)));
      const Role role = slot::roleOf(rig.game().lineSymbol(0), rig.game().lineSymbol(1),
                                         rig.game().lineSymbol(2));
      const int pay = slot::payFor(role) * bet;
      QCOMPARE(rig.game().lastPayout(), pay);
      QCOMPARE(rig.game().credits(), (freeGames > 0 ? credits : credits - bet) + pay);
      (pay > 0 ? wins : losses)++;
      QCOMPARE(rig.button("startButton")->isEnabled(), rig.game().canStart());
    }
    QVERIFY(wins >= 3);
    QVERIFY(losses >= 3);
    // The credit meter catches up with the credits.
    rig.wait(30000);
    QCOMPARE(rig.machine->shownCredits(), rig.game().credits());
  }

  void keysPlayTheMachine() {
    Rig rig(7);
    SlotMachine* m = rig.machine.get();
    QTest::keyClick(m, Qt::Key_B);
    QCOMPARE(rig.game().bet(), 2);

    // A held key repeats; the repeats must not start or stop anything.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(m, &repeat);
    QCOMPARE(rig.game().phase(), Phase::Ready);

    QTest::keyClick(m, Qt::Key_Space);
    QCOMPARE(rig.game().phase(), Phase::Spinning);
    QTest::keyClick(m, Qt::Key_B);
    QCOMPARE(rig.game().bet(), 2);
    rig.wait(600);
    QTest::keyClick(m, Qt::Key_X);
    QVERIFY(rig.game().reel(1).hasTarget());
    QVERIFY(!rig.game().reel(0).hasTarget());
    QApplication::sendEvent(m, &repeat);
    QVERIFY(!rig.game().reel(0).hasTarget());
    // Start during a spin stops the leftmost running reel.
    QTest::keyClick(m, Qt::Key_Return);
    QVERIFY(rig.game().reel(0).hasTarget());
    QVERIFY(!rig.game().reel(2).hasTarget());
    QTest::keyClick(m, Qt::Key_3);
    QVERIFY(rig.game().reel(2).hasTarget());
    rig.wait(1500);
    QVERIFY(rig.game().phase() != Phase::Spinning);

    QTest::keyClick(m, Qt::Key_Enter);
    QCOMPARE(rig.game().phase(), Phase::Spinning);
    rig.wait(600);
    QTest::keyClick(m, Qt::Key_1);
    QTest::keyClick(m, Qt::Key_2);
    QTest::keyClick(m, Qt::Key_C);
    for (int r = 0; r < slot::kReels; ++r) QVERIFY(rig.game().reel(r).hasTarget());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m, &escape);
    QVERIFY(!escape.isAccepted());
  }

  // The reward window is a dialog: its Enter must reach the machine, and
  // Escape must still close it.
  void enterAndSpaceStayWithTheMachineInsideADialog() {
    QDialog dialog;
    dialog.resize(440, 418);
    Rig rig(9, &dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    rig.machine->setFocus();
    QCOMPARE(QApplication::focusWidget(), rig.machine.get());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(rig.game().phase(), Phase::Spinning);
    QVERIFY(dialog.isVisible());
    rig.wait(500);
    rig.click("stopButton2");
    QCOMPARE(QApplication::focusWidget(), rig.machine.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(rig.game().reel(0).hasTarget());
    QVERIFY(dialog.isVisible());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
  }

  void runsOutOfCreditsAndResets() {
    Rig rig(555);
    rig.click("betButton");
    rig.click("betButton");
    QCOMPARE(rig.game().bet(), 3);
    for (int n = 0; n < 5000 && rig.game().phase() != Phase::GameOver; ++n) {
      rig.click("startButton");
      for (const char* stop : {"stopButton1", "stopButton2", "stopButton3"}) {
        rig.wait(350 + 71 * (n % 9));
        rig.click(stop);
      }
      rig.wait(1500);
    }
    QCOMPARE(rig.game().phase(), Phase::GameOver);
    QCOMPARE(rig.game().credits(), 0);
    QVERIFY(!rig.button("startButton")->isEnabled());
    QVERIFY(!rig.button("betButton")->isEnabled());
    QVERIFY(rig.button("resetButton")->isEnabled());
    QTest::keyClick(rig.machine.get(), Qt::Key_Space);
    QCOMPARE(rig.game().phase(), Phase::GameOver);

    rig.click("resetButton");
    QCOMPARE(rig.game().phase(), Phase::Ready);
    QCOMPARE(rig.game().credits(), slot::kStartCredits);
    QCOMPARE(rig.game().bet(), 1);
    QVERIFY(rig.button("startButton")->isEnabled());
    QVERIFY(!rig.button("resetButton")->isEnabled());
    // The fresh purse drops into the meter.
    rig.wait(16);
    QVERIFY(rig.machine->shownCredits() < slot::kStartCredits);
    rig.wait(3000);
    QCOMPARE(rig.machine->shownCredits(), slot::kStartCredits);
  }

  void symbolsAreSpritesThroughTheirMasks_data() {
    QTest::addColumn<int>("symbol");
    QTest::addColumn<QString>("spriteFile");
    QTest::addColumn<QString>("maskFile");
    QTest::addColumn<QString>("maskKind");  // good, none, small
    QTest::newRow("HOU") << int(Symbol::HOU) << "HOU.png" << "HOUM.png" << "good";
    QTest::newRow("NUPO frame 0") << int(Symbol::NUPO) << "NUPO_0.png" << "NUPOM_0.png" << "good";
    QTest::newRow("RO has one mask") << int(Symbol::RO) << "RO_0.png" << "ROM.png" << "good";
    QTest::newRow("BAKU frame 2") << int(Symbol::BAKU) << "BAKU_2.png" << "BAKUM_2.png" << "good";
    QTest::newRow("no mask") << int(Symbol::WANI) << "WANI_0.png" << "WANIM_0.png" << "none";
    QTest::newRow("mask of another size") << int(Symbol::ONO) << "ONO.png" << "ONOM.png" << "small";
  }

  void symbolsAreSpritesThroughTheirMasks() {
    QFETCH(int, symbol);
    QFETCH(QString, spriteFile);
    QFETCH(QString, maskFile);
    QFETCH(QString, maskKind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + "/";

    // Left half drawn (mask black), right half transparent (mask white).
    QImage sprite(4, 2, QImage::Format_RGB32);
    sprite.fill(QColor(200, 40, 10));
    sprite.setPixelColor(3, 1, Qt::white);
    QVERIFY(sprite.save(folder + spriteFile));
    QImage mask(maskKind == "small" ? 2 : 4, 2, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < std::min(2, mask.width()); ++x) mask.setPixelColor(x, y, Qt::black);
    if (maskKind != "none") QVERIFY(mask.save(folder + maskFile));

    const QImage pic = slot::symbolPicture(Symbol(symbol), folder);
    QCOMPARE(pic.size(), QSize(4, 2));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool drawn = maskKind != "good" || x < 2;
        QCOMPARE(qAlpha(pic.pixel(x, y)), drawn ? 255 : 0);
        if (drawn) QCOMPARE(QColor(pic.pixel(x, y)), sprite.pixelColor(x, y));
      }
  }

  void missingOrBrokenPicturesGetStandIns() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + "/";
    QFile broken(folder + "ZIZI.png");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QImage white(8, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(white.save(folder + "SIMA.png"));
    QVERIFY(white.save(folder + "SIMAM.png"));  // hides the whole sprite
    for (Symbol s : {Symbol::ZIZI, Symbol::KUMO, Symbol::SIMA}) {
      const QImage pic = slot::symbolPicture(s, folder);
      QVERIFY(!pic.isNull());
      QCOMPARE(pic.size(), QSize(40, 40));
      // Something is drawn in the middle and the corners stay clear.
      QCOMPARE(qAlpha(pic.pixel(20, 20)), 255);
      QCOMPARE(qAlpha(pic.pixel(0, 0)), 0);
    }
    // The machine itself, built without the pictures, still paints.
    Rig rig(3);
    const QImage shot = rig.machine->grab().toImage();
    QCOMPARE(shot.size(), QSize(442, 421));
  }
};

QTEST_MAIN(SlotWidgetTest)
#include "slot_widget_test.moc"
