// The whole scale full screen shows the client square at: the largest that
// fits the screen across and, with the menu bar above it, down; never below 1.
#include <QTest>

#include "ui/full_screen.h"

namespace {

constexpr int kClient = 423;
constexpr int kMenu = 20;

}  // namespace

class FullScreenScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void wholeScale_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("menu");
    QTest::addColumn<int>("scale");
    QTest::newRow("1024 x 768") << QSize(1024, 768) << kMenu << 1;
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << kMenu << 2;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << kMenu << 2;
    QTest::newRow("3840 x 2160") << QSize(3840, 2160) << kMenu << 4;
    QTest::newRow("smaller than the window") << QSize(400, 300) << kMenu << 1;
    // Which side decides: the width, or the height with the menu bar in it.
    QTest::newRow("narrow and tall") << QSize(900, 2000) << kMenu << 2;
    QTest::newRow("two squares high, no menu bar") << QSize(846, 846) << 0 << 2;
    QTest::newRow("two squares high, and a menu bar") << QSize(846, 846) << kMenu << 1;
  }

  void wholeScale() {
    QFETCH(QSize, screen);
    QFETCH(int, menu);
    QFETCH(int, scale);
    QCOMPARE(ui::wholeScaleFor(screen, kClient, menu), scale);
  }
};

QTEST_APPLESS_MAIN(FullScreenScaleTest)
#include "full_screen_scale_test.moc"
