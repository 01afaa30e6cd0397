// The font names the windows ask for reach installed Japanese faces, at
// their sizes in points of a 96-dpi screen. Without those faces installed
// there is nothing to check, and the test says it is skipped (status 77).
#include "look/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>
#include <cstdio>

class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::installFontSubstitutions(); }
  void fontsMapToInstalledFaces_data();
  void fontsMapToInstalledFaces();
  void fittedTextStaysInItsBox_data();
  void fittedTextStaysInItsBox();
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

// Whatever face a name comes to, the fitted word's ink and advance stay in
// the box, at the height asked for when the face can be narrowed.
void FontsTest::fittedTextStaysInItsBox_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("width");
  for (const char* family : {"IPAPGothic", "IPAGothic", "IPAMincho", "Reggae One", "DejaVu Sans", "No Such Face"}) {
    QTest::newRow(qPrintable(QStringLiteral("%1, 345").arg(family))) << family << 345;
    QTest::newRow(qPrintable(QStringLiteral("%1, 120").arg(family))) << family << 120;
  }
}

void FontsTest::fittedTextStaysInItsBox() {
  QFETCH(QString, family);
  QFETCH(int, width);
  const QString text = QStringLiteral("GAMEOVER!");
  QFont asked(family);
  asked.setPixelSize(64);
  const QFont font = ui::fittedFont(asked, text, width);
  const QFontMetricsF metrics(font);
  QVERIFY(metrics.boundingRect(text).left() >= 0);
  QVERIFY(metrics.boundingRect(text).right() <= width);
  QVERIFY(metrics.horizontalAdvance(text) <= width);
  if (QFontMetricsF(asked).horizontalAdvance(text) <= width) QCOMPARE(font, asked);  // nothing to fit
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList installed = QFontDatabase::families();
  QStringList missing;
  for (const char* family : {"IPAPGothic", "IPAGothic", "IPAMincho", "Reggae One"})
    if (!installed.contains(QString::fromLatin1(family))) missing << QString::fromLatin1(family);
  if (!missing.isEmpty()) {
    std::printf("skipped: the faces %s are not installed (fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-reggae)\n",
                qPrintable(missing.join(", ")));
    return 77;
  }
  FontsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "fonts_test.moc"
