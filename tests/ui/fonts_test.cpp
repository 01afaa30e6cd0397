// The font names the windows ask for reach installed Japanese faces, at
// their sizes in points of a 96-dpi screen.
#include <QFontInfo>
#include <QTest>

#include "ui/fonts.h"

class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::installFontSubstitutions(); }
  void fontsMapToInstalledFaces_data();
  void fontsMapToInstalledFaces();
};

void FontsTest::fontsMapToInstalledFaces_data() {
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

void FontsTest::fontsMapToInstalledFaces() {
  QFETCH(QString, family);
  QFETCH(double, points);
  QFETCH(int, pixels);
  QFETCH(QString, face);
  const QFont font = ui::pointFont(family, points);
  QCOMPARE(font.family(), family);  // asked for by its own name
  QCOMPARE(font.pixelSize(), pixels);
  QCOMPARE(QFontInfo(font).family(), face);
  QCOMPARE(QFontInfo(font).pixelSize(), pixels);
}

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
