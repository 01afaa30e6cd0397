/*
 * Builds a resource path from a picture's id and index, decodes the image there and copies it into
 * a surface pixel by pixel.
 */
#include "ui/picture_loader.h"

#include <QFile>
#include <QImageReader>

namespace ui {

gfx::Surface toSurface(const QImage& image) {
  // The cast to QRgb below needs 32 bits a pixel, whatever format was decoded.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  gfx::Surface s(rgb.width(), rgb.height(), gfx::kBlack);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    // Format_RGB32 holds 0xFF in the top byte, so 0xFF102030 is stored as 0x00102030.
    for (int x = 0; x < rgb.width(); ++x) s.set(x, y, line[x] & 0x00FFFFFF);
  }
  return s;
}

gfx::PictureLoader resourcePictureLoader() {
  return [](const gfx::PictureInfo& pic, int index) {
    const std::string file = gfx::pictureFileName(pic.id, index);
    const QString path = QStringLiteral(":/pictures/") + QString::fromStdString(file);
    // Tested before reading, so an absent file is reported apart from one that fails to decode.
    if (!QFile::exists(path)) throw gfx::PictureError(file, "is missing from the program");
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) throw gfx::PictureError(file, "cannot be read: " + reader.errorString().toStdString());
    return toSurface(image);
  };
}

}  // namespace ui
