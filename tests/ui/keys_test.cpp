// The classic key codes the game's key handlers take, from Qt's keys: by the
// key's symbol, or by its place on the keyboard where the symbol is not Latin.
#include "ui/keys.h"

#include <QTest>

namespace {

// X11 key codes of a few keys (evdev numbering).
constexpr std::uint32_t kKeyQ = 24, kKeyA = 38, kKeyS = 39, kKeyZ = 52, kKeyM = 58;

}  // namespace

class KeysTest : public QObject {
  Q_OBJECT

 private slots:
  void classicKeyCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<int>("code");
    QTest::newRow("left") << int(Qt::Key_Left) << 113u << 37;
    QTest::newRow("up") << int(Qt::Key_Up) << 111u << 38;
    QTest::newRow("right") << int(Qt::Key_Right) << 114u << 39;
    QTest::newRow("down") << int(Qt::Key_Down) << 116u << 40;
    QTest::newRow("Z") << int(Qt::Key_Z) << uint(kKeyZ) << 90;
    QTest::newRow("Z, place unknown") << int(Qt::Key_Z) << 0u << 90;
    QTest::newRow("shift") << int(Qt::Key_Shift) << 50u << 16;
    QTest::newRow("space") << int(Qt::Key_Space) << 65u << 32;
    // The function keys, 112 for F1 on to 123 for F12; none past it.
    QTest::newRow("F1") << int(Qt::Key_F1) << 67u << 112;
    QTest::newRow("F2") << int(Qt::Key_F2) << 68u << 113;
    QTest::newRow("F5") << int(Qt::Key_F5) << 71u << 116;
    QTest::newRow("F12") << int(Qt::Key_F12) << 96u << 123;
    QTest::newRow("F13") << int(Qt::Key_F13) << 191u << 255;
    // Latin layouts go by the letter, wherever the key is (AZERTY: A on Q's place).
    QTest::newRow("AZERTY A") << int(Qt::Key_A) << uint(kKeyQ) << 65;
    QTest::newRow("AZERTY comma on M's place") << int(Qt::Key_Comma) << uint(kKeyM) << 255;
    QTest::newRow("é") << int(Qt::Key_Eacute) << 19u << 255;
    // Other scripts go by the key's place.
    QTest::newRow("Greek zeta") << 0x0396 << uint(kKeyZ) << 90;
    QTest::newRow("Greek sigma") << 0x03A3 << uint(kKeyS) << 83;
    QTest::newRow("Russian ya") << 0x042F << uint(kKeyZ) << 90;
    QTest::newRow("Russian ef") << 0x0424 << uint(kKeyA) << 65;
    QTest::newRow("Greek zeta, place unknown") << 0x0396 << 0u << 255;
    QTest::newRow("Greek zeta, not a letter key") << 0x0396 << 10u << 255;
  }

  void classicKeyCodes() {
    QFETCH(int, key);
    QFETCH(uint, scanCode);
    QFETCH(int, code);
    QCOMPARE(int(ui::classicKeyCode(key, scanCode)), code);
  }

  void windowKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<int>("meaning");  // ui::WindowKey
    const int none = int(ui::WindowKey::None), pause = int(ui::WindowKey::Pause), mute = int(ui::WindowKey::Mute);
    QTest::newRow("P") << int(Qt::Key_P) << 33u << pause;
    QTest::newRow("Pause") << int(Qt::Key_Pause) << 127u << pause;
    QTest::newRow("M") << int(Qt::Key_M) << uint(kKeyM) << mute;
    QTest::newRow("M by its place on a Russian layout") << 0x042C << uint(kKeyM) << mute;
    QTest::newRow("Z") << int(Qt::Key_Z) << uint(kKeyZ) << none;
    QTest::newRow("an arrow") << int(Qt::Key_Left) << 113u << none;
    QTest::newRow("AZERTY comma on M's place") << int(Qt::Key_Comma) << uint(kKeyM) << none;
  }
  void windowKeys() {
    QFETCH(int, key);
    QFETCH(uint, scanCode);
    QFETCH(int, meaning);
    QCOMPARE(int(ui::windowKey(key, scanCode)), meaning);
  }
};

QTEST_APPLESS_MAIN(KeysTest)
#include "keys_test.moc"
