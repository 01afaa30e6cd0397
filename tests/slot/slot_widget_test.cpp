// The slot machine control on the offscreen platform, played through its
// buttons and keys with a clock the test moves by hand.
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <limits>
#include <memory>

#include "slot/slot_machine.h"

using slot::Role;
using slot::SlotMachine;
using slot::Symbol;
using Phase = slot::SlotGame::Phase;

namespace {

// A machine on a hand-moved clock.
struct Rig {
  // The machine reads the time through this lambda, which holds the Rig's own address, so a Rig
  // must stay where it was built. With a parent, the machine belongs to both the parent and the
  // unique_ptr, so the Rig has to be destroyed before the parent.
  explicit Rig(std::uint32_t seed, QWidget* parent = nullptr)
      : machine(std::make_unique<SlotMachine>(
            seed, [this] { return ms; }, parent)) {}
  // Time moves in one jump followed by one tick: wait(1500) shows the machine a single step of
  // 1500 ms, not a run of frames. A test that needs the moments in between has to call it
  // repeatedly with small steps.
  void wait(int millis) {
    ms += millis;
    machine->tick();
  }
  QPushButton* button(const char* name) const { return machine->findChild<QPushButton*>(name); }
  // A failed QVERIFY2 returns from this helper only. The failure is recorded, but the calling test
  // carries on with its next line.
  void click(const char* name) {
    QPushButton* b = button(name);
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  const slot::SlotGame& game() const { return machine->game(); }

  // Declared before the machine because members are initialised in this order, so the clock
  // already reads 1000 if the constructor asks for it.
  std::int64_t ms = 1000;
  std::unique_ptr<SlotMachine> machine;
};

// An exact comparison without tolerance: 7.0 passes and 6.9999 does not, so a reel has to be set
// on its symbol, not just come near it.
bool whole(double x) { return x == std::round(x); }

// Converting to ARGB32 first makes the digest independent of the format the picture came in. At
// four bytes a pixel the rows have no padding, so no undefined bytes enter the hash. Width and
// height are not hashed.
QByteArray digest(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(argb.constBits()), argb.sizeInBytes()),
                                  QCryptographicHash::Md5)
      .toHex();
}

// Text as the machine letters it, to tell whether this machine renders type
// as the one that recorded the pictures below.
QImage lettering() {
  QImage image(240, 60, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Starts from the font a plain widget gets, so the substitution made in initTestCase() applies
  // here too. Both sizes are drawn because type can match at one pixel size and differ at another.
  QFont f = QWidget().font();
  f.setPixelSize(16);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 240, 30), Qt::AlignCenter, "ぬぽろスロット 配当 0123");
  f.setPixelSize(11);
  p.setFont(f);
  p.drawText(QRect(0, 30, 240, 30), Qt::AlignCenter, "ストップ Z / 1 ★ －");
  return image;
}

// The whole machine, children included, in the moments a player sees: a
// fixed seed and fixed presses play the same games every time.
std::vector<std::pair<QString, QImage>> scenes() {
  // The pictures depend on the seed and on every click and wait below. Changing a wait or adding a
  // press moves all later scenes and makes their recorded digests stale.
  std::vector<std::pair<QString, QImage>> shots;
  Rig rig(3);
  auto shoot = [&](const char* name) { shots.emplace_back(name, rig.machine->grab().toImage()); };
  shoot("welcome");
  rig.click("betButton");
  rig.click("startButton");
  rig.wait(120);
  shoot("spinning up");
  rig.wait(500);
  shoot("spinning");
  rig.click("stopButton1");
  rig.wait(60);
  shoot("first reel braking");
  rig.click("stopButton2");
  rig.click("stopButton3");
  rig.wait(1500);
  shoot("after the first game");

  bool win = false, freeGames = false, lamp = false, bonus = false;
  // The cap of 5000 games only keeps the loop from running forever; it should end when the credits
  // run out. The four flags let each kind of scene be shot once, in the game where it first turns
  // up.
  for (int n = 0; n < 5000 && rig.game().phase() != Phase::GameOver; ++n) {
    rig.click("startButton");
    for (const char* stop : {"stopButton1", "stopButton2", "stopButton3"}) {
      // The wait before each stop runs from 350 ms at n = 0 to 918 ms at n = 8, then starts again
      // at 350, so successive games stop their reels at different moments.
      rig.wait(350 + 71 * (n % 9));
      rig.click(stop);
    }
    // Steps of 16 ms find the end of the spin to within one step, so the shots below come at a
    // settled time after it: 50 ms for the first, and 170 ms more for the second win picture. One
    // long wait would lose that moment. The cap of 200 steps gives up after 3200 ms.
    for (int w = 0; w < 200 && rig.game().phase() == Phase::Spinning; ++w) rig.wait(16);
    rig.wait(50);
    if (!win && rig.game().lastPayout() > 0) {
      win = true;
      shoot("a win flashing");
      rig.wait(170);
      shoot("a win flashing, later");
    }
    if (!freeGames && rig.game().freeGames() > 0) {
      freeGames = true;
      shoot("free games");
    }
    if (!bonus && rig.game().lastRole() == Role::ThreeNupo) {
      bonus = true;
      shoot("the bonus lined up");
    }
    if (!lamp && rig.game().bonusLamp()) {
      lamp = true;
      shoot("bonus lamp");
    }
    rig.wait(3000);
  }
  // Every scene is reached; a scene missing shows as a shorter list.
  if (!(win && freeGames && lamp && bonus)) return shots;
  // If the cap was reached with credits left, the list stops at 10 pictures instead of 12, and the
  // size check in paintsTheRecordedPictures() fails.
  if (rig.game().phase() != Phase::GameOver) return shots;
  shoot("out of credits");
  rig.click("resetButton");
  // One short tick catches the credit meter on its way up; a long wait would show it already full.
  rig.wait(16);
  shoot("fresh purse dropping in");
  return shots;
}

}  // namespace

class SlotWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the other tests. The substitution holds for the whole process,
  // so it reaches the machines built later as well as lettering().
  void initTestCase() {
    // As the program does at start.
    QFont::insertSubstitution("ＭＳ Ｐゴシック", "IPAPGothic");
  }

  void isTheSelfContainedControlOfTheRewardWindow() {
    Rig rig(1);
    SlotMachine& m = *rig.machine;
    QCOMPARE(m.objectName(), QString("slot1"));
    // Equal minimum and maximum sizes fix the control at 442 by 421, so a layout or a parent
    // cannot stretch it.
    QCOMPARE(m.size(), QSize(442, 421));
    QCOMPARE(m.minimumSize(), QSize(442, 421));
    QCOMPARE(m.maximumSize(), QSize(442, 421));
    QVERIFY(m.focusPolicy() & Qt::TabFocus);

    const std::vector<std::pair<const char*, const char*>> buttons{
        {"startButton", "スタート"}, {"stopButton1", "ストップ"}, {"stopButton2", "ストップ"},
        {"stopButton3", "ストップ"}, {"betButton", "ベット"},     {"resetButton", "リセット"}};
    for (const auto& [name, text] : buttons) {
      QPushButton* b = rig.button(name);
      QVERIFY2(b, name);
      // Looks for the word inside the label instead of comparing the whole, since a button may
      // carry more text than its name.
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

    // Plays until both outcomes have been seen three times, at most 300 games. A game counts as a
    // loss whenever it pays nothing, even if its role grants free games.
    int wins = 0, losses = 0;
    for (int n = 0; n < 300 && (wins < 3 || losses < 3); ++n) {
      // A reset also puts the bet back to 1, so the credits, free games and bet are read after it
      // and before the start that changes them.
      if (rig.game().phase() == Phase::GameOver) rig.click("resetButton");
      const int credits = rig.game().credits();
      const int freeGames = rig.game().freeGames();
      const int bet = rig.game().bet();
      rig.click("startButton");
      QCOMPARE(rig.game().phase(), Phase::Spinning);
      // The bet is taken at the start, not at the stop, and a free game takes none: with 50
      // credits and a bet of 2 the count goes to 48, or stays at 50 when a free game was waiting.
      QCOMPARE(rig.game().credits(), freeGames > 0 ? credits : credits - bet);
      QVERIFY(!rig.button("startButton")->isEnabled());
      QVERIFY(!rig.button("betButton")->isEnabled());

      for (int r = 0; r < slot::kReels; ++r) {
        const char* name = r == 0 ? "stopButton1" : r == 1 ? "stopButton2" : "stopButton3";
        // The waits vary with game and reel so that the stops fall at different points of the
        // strip: game 0 waits 400, 537 and 674 ms, game 4 waits 948, 400 and 537.
        rig.wait(400 + 137 * ((n + r) % 5));
        // Mid-spin the reels scroll through fractions of a symbol.
        QVERIFY(rig.game().reel(r).speed(rig.game().now()) > 0);
        rig.click(name);
        // No tick has passed since the click, so the button has to go dead at once, while its reel
        // is still braking.
        QVERIFY(!rig.button(name)->isEnabled());
      }
      rig.wait(1500);
      QVERIFY(rig.game().phase() != Phase::Spinning);
      for (int r = 0; r < slot::kReels; ++r) QVERIFY(whole(rig.game().reelPosition(r)));
      // Works the result out again from the symbols on the line instead of asking the game for its
      // role, so the payout is checked against what the reels show. With 50 credits, a bet of 2
      // and a role worth 10, the payout is 20 and the credits end at 68.
      const Role role = slot::roleOf(rig.game().lineSymbol(0), rig.game().lineSymbol(1), rig.game().lineSymbol(2));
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

  // Each row the cabinet paints against the rules themselves: every line it
  // shows wins its role (a dash: any symbol the row does not show), and its
  // text is what that role pays or grants.
  void payTableShowsWhatTheRulesPay() {
    Rig rig(1);
    const std::vector<slot::PayRow>& rows = rig.machine->payRows();
    std::vector<Role> shown;
    // Starts at the largest int so that the first row passes the order check whatever it pays.
    int lastPay = std::numeric_limits<int>::max();
    for (const slot::PayRow& row : rows) {
      const QString role = QString::number(int(row.role));
      int lines = 0;
      for (int a = 0; a < slot::kSymbolCount; ++a)
        for (int b = 0; b < slot::kSymbolCount; ++b)
          for (int c = 0; c < slot::kSymbolCount; ++c) {
            const std::array<Symbol, 3> line{Symbol(a), Symbol(b), Symbol(c)};
            bool fits = true;
            for (int k = 0; k < 3; ++k) {
              const auto& place = row.line[std::size_t(k)];
              // A named place needs exactly its symbol. An empty place takes only symbols the row
              // does not name: a row of HOU, HOU and a dash fits HOU HOU RO but not HOU HOU HOU,
              // which may be another role. An empty place never equals a symbol in the search, so
              // it excludes nothing.
              fits =
                  fits && (place ? *place == line[std::size_t(k)]
                                 : std::find(row.line.begin(), row.line.end(), line[std::size_t(k)]) == row.line.end());
            }
            if (!fits) continue;
            ++lines;
            QVERIFY2(slot::roleOf(line[0], line[1], line[2]) == row.role,
                     qPrintable(role + ": " + slot::symbolName(line[0]) + " " + slot::symbolName(line[1]) + " " +
                                slot::symbolName(line[2])));
          }
      // A row that no line fits would otherwise pass unnoticed, because the check inside the loops
      // would never run.
      QVERIFY2(lines > 0, qPrintable(role));

      const int pay = slot::payFor(row.role);
      const int free = slot::freeGamesFor(row.role);
      QString text = row.text;
      text.remove("★");
      // The star is taken off first so that only the amount is compared. A role worth 10 must read
      // "10"; one that pays nothing and grants 3 games must read "もう3回". A role that does both
      // shows only its pay.
      QCOMPARE(text, pay > 0 ? QString::number(pay) : QString("もう%1回").arg(free));
      QCOMPARE(row.text.contains("★"), row.role == Role::ThreeNupo);
      // Equal pays may stand side by side. Rows that only grant free games pay 0, so they have to
      // come last.
      QVERIFY2(pay <= lastPay, qPrintable(role));  // biggest pay first
      lastPay = pay;
      shown.push_back(row.role);
    }
    // Every role that gives anything, once.
    std::vector<Role> giving;
    for (int r = 0; r < slot::kRoleCount; ++r) {
      if (slot::payFor(Role(r)) > 0 || slot::freeGamesFor(Role(r)) > 0) giving.push_back(Role(r));
    }
    // The table is ordered by pay and the list of giving roles by role number, so the first is
    // sorted before the two are compared. A role shown twice or left out makes the lists differ.
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, giving);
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
    // Betting is closed during a spin, so B must leave the bet at 2.
    QTest::keyClick(m, Qt::Key_B);
    QCOMPARE(rig.game().bet(), 2);
    rig.wait(600);
    // X stands for the middle reel, index 1. Stopping it first leaves reel 0 as the leftmost
    // running one, which the Return below has to find. hasTarget() turns true with the key press,
    // before any tick.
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

    // Enter on the number pad is a different key code from Return and has to start a game too.
    QTest::keyClick(m, Qt::Key_Enter);
    QCOMPARE(rig.game().phase(), Phase::Spinning);
    rig.wait(600);
    QTest::keyClick(m, Qt::Key_1);
    QTest::keyClick(m, Qt::Key_2);
    QTest::keyClick(m, Qt::Key_C);
    for (int r = 0; r < slot::kReels; ++r) QVERIFY(rig.game().reel(r).hasTarget());

    // Built by hand because QTest::keyClick() gives no access to its event. A key event begins as
    // accepted, so the flag is clear afterwards only if the machine ignored the key.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m, &escape);
    QVERIFY(!escape.isAccepted());
  }

  // The reward window is a dialog: its Enter must reach the machine, and
  // Escape must still close it.
  void enterAndSpaceStayWithTheMachineInsideADialog() {
    QDialog dialog;
    dialog.resize(440, 418);
    // Declared after the dialog, so it is destroyed first: the machine then takes itself off its
    // parent, and the dialog does not delete it a second time.
    Rig rig(9, &dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    rig.machine->setFocus();
    QCOMPARE(QApplication::focusWidget(), rig.machine.get());

    // An Enter that reaches a QDialog clicks its default button, and push buttons inside a dialog
    // can become that by themselves. The machine therefore has to accept the key and not let it
    // travel up.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(rig.game().phase(), Phase::Spinning);
    QVERIFY(dialog.isVisible());
    rig.wait(500);
    // A mouse click must not move the focus to the button, or the Space that follows would press
    // that button instead of stopping reel 0.
    rig.click("stopButton2");
    QCOMPARE(QApplication::focusWidget(), rig.machine.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(rig.game().reel(0).hasTarget());
    QVERIFY(dialog.isVisible());

    // The machine ignores Escape, so Qt passes the event on to the parent, and the dialog rejects
    // itself and hides.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
  }

  void runsOutOfCreditsAndResets() {
    Rig rig(555);
    rig.click("betButton");
    rig.click("betButton");
    QCOMPARE(rig.game().bet(), 3);
    // A bet of 3 drains the purse faster than a bet of 1. The checks below rely on the loop ending
    // at game over and not at the cap of 5000.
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
    // Space neither starts a game nor resets the purse once the credits are gone; only the reset
    // button does that here.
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

  // QFETCH finds a value by column name and type, so both must match the variables in the test
  // below. The symbol travels as an int, which needs no meta type registration.
  void symbolsAreSpritesThroughTheirMasks_data() {
    QTest::addColumn<int>("symbol");
    QTest::addColumn<QString>("spriteFile");
    QTest::addColumn<QString>("maskFile");
    QTest::addColumn<QString>("maskKind");  // good, none, small
    QTest::newRow("HOU") << int(Symbol::HOU) << "HOU.png"
                         << "HOUM.png"
                         << "good";
    QTest::newRow("NUPO frame 0") << int(Symbol::NUPO) << "NUPO_0.png"
                                  << "NUPOM_0.png"
                                  << "good";
    // The sprite's name carries a frame number and the mask's does not.
    QTest::newRow("RO has one mask") << int(Symbol::RO) << "RO_0.png"
                                     << "ROM.png"
                                     << "good";
    QTest::newRow("BAKU frame 2") << int(Symbol::BAKU) << "BAKU_2.png"
                                  << "BAKUM_2.png"
                                  << "good";
    QTest::newRow("no mask") << int(Symbol::WANI) << "WANI_0.png"
                             << "WANIM_0.png"
                             << "none";
    QTest::newRow("mask of another size") << int(Symbol::ONO) << "ONO.png"
                                          << "ONOM.png"
                                          << "small";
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
    // One white pixel in the transparent half. With no usable mask it has to come out white and
    // opaque, which shows that white in a sprite is not itself taken as transparent.
    sprite.setPixelColor(3, 1, Qt::white);
    QVERIFY(sprite.save(folder + spriteFile));
    // The small mask is 2 by 2, so the loop below turns it entirely black. It must be ignored as a
    // whole, not applied to the part it covers.
    QImage mask(maskKind == "small" ? 2 : 4, 2, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < std::min(2, mask.width()); ++x) mask.setPixelColor(x, y, Qt::black);
    if (maskKind != "none") QVERIFY(mask.save(folder + maskFile));

    const QImage pic = slot::symbolPicture(Symbol(symbol), folder);
    QCOMPARE(pic.size(), QSize(4, 2));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        // Only a mask of the sprite's own size hides anything: columns 0 and 1 are opaque and 2
        // and 3 clear. In the other two cases all four are opaque.
        const bool drawn = maskKind != "good" || x < 2;
        QCOMPARE(qAlpha(pic.pixel(x, y)), drawn ? 255 : 0);
        if (drawn) QCOMPARE(QColor(pic.pixel(x, y)), sprite.pixelColor(x, y));
      }
  }

  // Every pixel of the machine in the scenes above, as recorded with the
  // Debian 12 Qt and fonts. Where type renders otherwise the recording does
  // not apply and the test says so and skips; a picture that differs is saved
  // beside the temporary files for a look.
  void paintsTheRecordedPictures() {
    // In the order scenes() takes them, as names are compared by position. The free games stand
    // before the first win because they came in an earlier game; within one game the win would be
    // shot first.
    const std::vector<std::pair<QString, QByteArray>> recorded{
        {"welcome", "c5be8b86d544a66a6fd5992c839a72ad"},
        {"spinning up", "9622e19e3b3119a6954ee3e676faad64"},
        {"spinning", "3bd4c4dcdd92de099a776887046536d0"},
        {"first reel braking", "fc4ffc0877403261f77954165a95fcbe"},
        {"after the first game", "1ebda977c81aec4fd4adf75820ac6d61"},
        {"free games", "de9ed1d8dde9774c0c4c7147e3af28e5"},
        {"a win flashing", "7143e2f11d077dfeeadb2966496a0968"},
        {"a win flashing, later", "e36b04c81ba24feb7885d1b4d9324b42"},
        {"bonus lamp", "3423250f63af4756e900637f4a1a2904"},
        {"the bonus lined up", "2cb49348cd26c24a83612d65133d7375"},
        {"out of credits", "91ef7e97216c2f8eb85bd2a642feff47"},
        {"fresh purse dropping in", "e1d7a3c49bd874e8f7fa4f84f7e9cde9"},
    };
    if (digest(lettering()) != "c14dcbb1646229689b1d8ef0dd763376") {
      QSKIP("type renders differently here from where the pictures were recorded");
    }
    const auto shots = scenes();
    QCOMPARE(shots.size(), recorded.size());
    for (std::size_t i = 0; i < shots.size(); ++i) {
      const auto& [name, image] = shots[i];
      QCOMPARE(name, recorded[i].first);
      const QByteArray got = digest(image);
      if (got != recorded[i].second) {
        // The digest in the file name keeps different pictures from overwriting each other. The
        // image is saved before QFAIL, which leaves the test, so later scenes go unchecked after
        // the first difference.
        const QString file = QDir(QDir::tempPath()).filePath("slot_scene_" + got + ".png");
        image.save(file);
        QFAIL(qPrintable(QString("%1 paints %2, saved as %3").arg(name, QString(got), file)));
      }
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

// Creates the QApplication that widgets need, then runs the private slots in the order they are
// declared. The moc file follows because the Q_OBJECT class lives in this source file.
QTEST_MAIN(SlotWidgetTest)
#include "slot_widget_test.moc"
