// The windows under a scale factor (QT_SCALE_FACTOR, which --scale sets),
// on the offscreen platform: the play field's pixels become blocks of whole
// screen pixels, nearest neighbour and never blended, and each window and
// its texts come out at the scaled size. ctest runs this at 1.5, 2 and 3.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "game/damage.h"
#include "game/state.h"
#include "look/colours.h"
#include "look/fonts.h"
#include "quiet_main.h"
#include "test_pictures.h"
#include "ui/main_window.h"
#include "ui/result_window.h"
#include "ui/title_window.h"

namespace {

QRgb rgb(gfx::Pixel p) { return p & 0xFFFFFF; }

}  // namespace

class ScaleTest : public QObject {
  Q_OBJECT

  qreal scale_ = 1;
  gfx::SpriteSheet sheet_{test::standInPicture};

 private slots:
  void initTestCase() {
    ui::installFontSubstitutions();
    scale_ = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    QVERIFY(scale_ >= 1);
  }

  // A game frame under a whole scale N: each field pixel is an N x N block
  // of exactly its colour.
  void gameFrameInWholeBlocks() {
    if (scale_ != std::floor(scale_)) QSKIP("a whole scale only; fractions are checked with a pattern");
    const int n = int(scale_);
    auto w = test::makeQuietMain(sheet_);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->windowHandle()->devicePixelRatio(), scale_);
    w->TimerALL_Timer();
    const gfx::Surface& frame = w->game().M[game::FIELD];
    const QImage shot = w->playField()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(game::kFieldOuter * n, game::kFieldOuter * n));
    int wrong = 0;
    for (int y = 0; y < game::kField; ++y)
      for (int x = 0; x < game::kField; ++x)
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i) {
            const int dx = (x + game::kFieldBorder) * n + i, dy = (y + game::kFieldBorder) * n + j;
            if ((shot.pixel(dx, dy) & 0xFFFFFF) != rgb(frame.at(x, y)) && ++wrong <= 5)
              qWarning("screen pixel (%d, %d) is not field pixel (%d, %d)", dx, dy, x, y);
          }
    QCOMPARE(wrong, 0);
  }

  // A pattern whose every neighbouring pixel differs shows each block: along
  // every row and column there are exactly 417 blocks, each floor(s) or
  // ceil(s) screen pixels long (one or two at 1.5), and no blended colour.
  void fieldBlocksAreNearestNeighbour() {
    auto w = test::makeQuietMain(sheet_);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const gfx::Pixel colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    gfx::Surface& field = w->game().M[game::FIELD];  // the pixels the play field shows
    for (int y = 0; y < game::kField; ++y)
      for (int x = 0; x < game::kField; ++x) field.set(x, y, colours[(x & 1) + 2 * (y & 1)]);
    w->playField()->showFrame();
    const QImage shot = w->playField()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int edge = int(std::ceil(game::kFieldBorder * scale_));  // the sunken edge, left and top
    const int inner = int(std::floor(game::kField * scale_));

    const std::set<int> allowed{int(std::floor(scale_)), int(std::ceil(scale_))};
    auto runs = [&](auto pixel) {  // the lengths of the runs of one colour along a line
      std::vector<int> lengths;
      int length = 0;
      for (int d = 0; d < inner; ++d) {
        const QRgb c = pixel(edge + d);
        if (d > 0 && c != pixel(edge + d - 1)) {
          lengths.push_back(length);
          length = 0;
        }
        ++length;
      }
      lengths.push_back(length);
      return lengths;
    };
    auto check = [&](const std::vector<int>& lengths, const char* what, int at) {
      if (int(lengths.size()) != game::kField) return QString("%1 %2: %3 blocks").arg(what).arg(at).arg(lengths.size());
      for (std::size_t i = 1; i + 1 < lengths.size(); ++i)  // the end blocks may be cut by the edge
        if (!allowed.count(lengths[i])) return QString("%1 %2: a block %3 long").arg(what).arg(at).arg(lengths[i]);
      return QString();
    };
    for (int d = 0; d < inner; ++d) {
      const QString row = check(runs([&](int x) { return shot.pixel(x, edge + d) & 0xFFFFFF; }), "row", d);
      QVERIFY2(row.isEmpty(), qPrintable(row));
      const QString column = check(runs([&](int y) { return shot.pixel(edge + d, y) & 0xFFFFFF; }), "column", d);
      QVERIFY2(column.isEmpty(), qPrintable(column));
      for (int x = 0; x < inner; ++x) {
        const QRgb c = shot.pixel(edge + x, edge + d) & 0xFFFFFF;
        QVERIFY2(std::find(std::begin(colours), std::end(colours), c) != std::end(colours),
                 qPrintable(QString("a blended colour %1 at (%2, %3)").arg(c, 6, 16).arg(x).arg(d)));
      }
    }
  }

  // Windows keep their sizes in window units and come out scaled on the
  // screen; the main window stays fixed at its scaled size.
  void windowsScaleAsAWhole() {
    auto main = test::makeQuietMain(sheet_);
    ui::TitleWindow title([](std::string_view) {}, [] {});
    ui::ResultWindow result({}, nullptr, QDir::temp().filePath("nuporo-scale-test-unused").toStdString());
    for (QWidget* w :
         {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(&title), static_cast<QWidget*>(&result)}) {
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w));
      const QImage image = w->grab().toImage();
      QCOMPARE(image.size(), QSize(std::lround(w->width() * scale_), std::lround(w->height() * scale_)));
    }
    QCOMPARE(title.size(), QSize(424, 228));
    QCOMPARE(main->centralWidget()->size(), QSize(423, 423));
    QCOMPARE(main->minimumSize(), main->maximumSize());
  }

  // "GAMEOVER!" uncovered by the shrink is drawn at the scaled size: its
  // letters cover s times the width and height they cover at scale 1.
  void gameOverLabelAtScale() {
    auto w = test::makeQuietMain(sheet_);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    for (int i = 0; i < 45; ++i) w->Timer1_Timer();
    QCOMPARE(w->playField()->width(), 0);
    auto* label = w->findChild<QLabel*>("Label1");
    const QImage client = w->centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box(QPoint(std::lround(label->x() * scale_), std::lround(label->y() * scale_)),
                    QSize(std::lround(label->width() * scale_), std::lround(label->height() * scale_)));
    const QRgb highlight = QColor(ui::syscolor::Highlight).rgb() & 0xFFFFFF;
    QRect ink;
    for (int y = 0; y < client.height(); ++y)
      for (int x = 0; x < client.width(); ++x)
        if ((client.pixel(x, y) & 0xFFFFFF) == highlight) ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(box.contains(ink),
             qPrintable(QString("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    // The same label drawn at scale 1.
    QImage one(label->size(), QImage::Format_RGB32);
    one.setDevicePixelRatio(1);
    one.fill(Qt::black);
    label->render(&one);
    QRect ink1;
    for (int y = 0; y < one.height(); ++y)
      for (int x = 0; x < one.width(); ++x)
        if ((one.pixel(x, y) & 0xFFFFFF) == highlight) ink1 |= QRect(x, y, 1, 1);
    QVERIFY(!ink1.isEmpty());
    QVERIFY2(std::abs(ink.width() - ink1.width() * scale_) <= 2 * scale_ &&
                 std::abs(ink.height() - ink1.height() * scale_) <= 2 * scale_,
             qPrintable(QString("ink %1 x %2, at scale 1 %3 x %4")
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(ink1.width())
                            .arg(ink1.height())));
  }
};

QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
