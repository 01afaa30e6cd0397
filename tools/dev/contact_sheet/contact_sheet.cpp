// contact_sheet: the game's pictures and one composed frame, for people to
// look at.
//
//   contact_sheet <out-dir> [<pictures-dir>]
//
// Writes <out-dir>/contact_sheet.png, every picture at 4x (sprites through
// their masks over a checkerboard) with its name, and <out-dir>/frame.png, one
// frame of level 4 with every enemy in view and an explosion running, made by
// the game's own frame tick, at 1:1 and at 3:1. The pictures are read from
// <pictures-dir>, by default the committed assets/pictures.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdio>
#include <string>

#include "game/state.h"
#include "game/tick.h"
#include "gfx/sprite_sheet.h"
#include "ui/picture_loader.h"

namespace {

constexpr int kZoom = 4;
constexpr int kGap = 12;
constexpr int kLabel = 16;
constexpr int kSheetWidth = 1700;

gfx::PictureLoader folderLoader(const QString& dir) {
  return [dir](const gfx::PictureInfo& pic, int index) {
    const std::string file = gfx::pictureFileName(pic.id, index);
    const QString path = QDir(dir).filePath(QString::fromStdString(file));
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
      throw gfx::PictureError(path.toStdString(), "cannot be read: " + reader.errorString().toStdString());
    return ui::toSurface(image);
  };
}

QImage toImage(const gfx::Surface& s) {
  QImage img(s.ScaleWidth(), s.ScaleHeight(), QImage::Format_RGB32);
  for (int y = 0; y < s.ScaleHeight(); ++y)
    for (int x = 0; x < s.ScaleWidth(); ++x) img.setPixel(x, y, 0xFF000000u | s.at(x, y));
  return img;
}

QColor checker(int x, int y) { return ((x / 8 + y / 8) % 2) ? QColor(204, 204, 204) : QColor(153, 153, 153); }

// The picture at 4x; through its mask over a checkerboard when it has one.
QImage zoomed(const gfx::Surface& pic, const gfx::Surface* mask) {
  QImage out(pic.ScaleWidth() * kZoom, pic.ScaleHeight() * kZoom, QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const int px = x / kZoom, py = y / kZoom;
      if (mask && mask->at(px, py) != gfx::kBlack) out.setPixelColor(x, y, checker(x, y));
      else out.setPixel(x, y, 0xFF000000u | pic.at(px, py));
    }
  return out;
}

QImage contactSheet(gfx::SpriteSheet& sheet) {
  struct Cell {
    QString name;
    QImage image;
  };
  std::vector<Cell> cells;
  for (const gfx::PictureInfo& p : gfx::kCatalogue)
    for (int i = 0; i < p.count; ++i) {
      const gfx::Surface* m = p.mask ? &sheet(*p.mask, gfx::maskIndex(p.id, i)) : nullptr;
      QString name = p.name;
      if (p.count > 1) name += QStringLiteral("(%1)").arg(i);
      cells.push_back({name, zoomed(sheet(p.id, i), m)});
    }

  // Flow the cells into rows.
  std::vector<QPoint> at;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const Cell& c : cells) {
    if (x + c.image.width() + kGap > kSheetWidth && x > kGap) {
      x = kGap;
      y += rowHeight + kLabel + kGap;
      rowHeight = 0;
    }
    at.emplace_back(x, y);
    x += c.image.width() + kGap;
    rowHeight = std::max(rowHeight, c.image.height());
  }
  QImage sheetImage(kSheetWidth, y + rowHeight + kLabel + kGap, QImage::Format_RGB32);
  sheetImage.fill(QColor(64, 64, 72));
  QPainter painter(&sheetImage);
  QFont font = painter.font();
  font.setPixelSize(12);
  painter.setFont(font);
  painter.setPen(Qt::white);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    painter.drawImage(at[i], cells[i].image);
    painter.drawText(at[i].x(), at[i].y() + cells[i].image.height() + 13, cells[i].name);
  }
  return sheetImage;
}

// Level 4 with every kind in view, a few shots on their way and the
// explosion of a hit on HOU at its middle frame.
gfx::Surface composedFrame(gfx::SpriteSheet& sheet) {
  game::QuietOutside quiet;
  game::Game g(quiet, sheet);
  game::Form_Load(g);
  game::GameState& v = g.v;
  v.LEVEL = 4;
  v.NUPO_X = 190;
  v.NUPO_Y = 360;
  v.NUPO_FRAME = 0;
  v.SIMA_X = {280, 20, 150, 0};
  v.SIMA_Y = {150, 10, 260, 0};
  v.KUMO_X = 230;
  v.KUMO_Y = 250;
  v.HOU_X = 60;
  v.HOU_Y = 120;
  v.ZIZI_X = 250;
  v.ZIZI_Y = 40;
  v.WANI_X = 120;
  v.WANI_Y = 160;
  v.ONO_X = 330;
  v.ONO_Y = 140;
  const int shots[][2] = {{198, 320}, {198, 260}, {212, 200}};
  for (int i = 0; i < 3; ++i) {
    v.RO_X[std::size_t(i)] = shots[i][0];
    v.RO_Y[std::size_t(i)] = shots[i][1];
  }
  v.BAKU_STATE = 1;
  v.BAKU_FRAME1 = 1;
  v.SU_ONES = 18 * 7;
  v.SU_TENS = 18 * 4;
  v.DAMAGE = 30;
  game::TimerALL_Timer(g);
  return g.M[game::FIELD];
}

QImage frameImage(const gfx::Surface& field) {
  const QImage one = toImage(field);
  const QImage three = one.scaled(one.width() * 3, one.height() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QImage out(one.width() + three.width() + 3 * kGap, three.height() + 2 * kGap, QImage::Format_RGB32);
  out.fill(QColor(64, 64, 72));
  QPainter painter(&out);
  painter.drawImage(kGap, kGap, one);
  painter.drawImage(2 * kGap + one.width(), kGap, three);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.size() > 2) {
    std::fprintf(stderr, "usage: contact_sheet <out-dir> [<pictures-dir>]\n");
    return 2;
  }
  const QString outDir = args[0];
  const QString picturesDir = args.size() == 2 ? args[1] : QStringLiteral(NUPORO_PICTURES_DIR);
  QDir().mkpath(outDir);
  try {
    gfx::SpriteSheet sheet(folderLoader(picturesDir));
    sheet.load();
    const QString sheetPath = QDir(outDir).filePath("contact_sheet.png");
    const QString framePath = QDir(outDir).filePath("frame.png");
    if (!contactSheet(sheet).save(sheetPath)) {
      std::fprintf(stderr, "contact_sheet: %s: cannot write\n", qPrintable(sheetPath));
      return 1;
    }
    if (!frameImage(composedFrame(sheet)).save(framePath)) {
      std::fprintf(stderr, "contact_sheet: %s: cannot write\n", qPrintable(framePath));
      return 1;
    }
    std::printf("contact_sheet: wrote %s and %s\n", qPrintable(sheetPath), qPrintable(framePath));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contact_sheet: %s\n", e.what());
    return 1;
  }
  return 0;
}
