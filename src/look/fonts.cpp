#include "look/fonts.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QStringList>
#include <algorithm>

namespace ui {

void installFontSubstitutions() {
  // fontconfig alone maps none of these names to a Japanese face, so name the
  // Debian fonts ourselves, best first.
  QFont::insertSubstitutions(
      kPGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  QFont::insertSubstitutions(
      kMincho, {QStringLiteral("IPAMincho"), QStringLiteral("IPAPMincho"), QStringLiteral("Noto Serif CJK JP")});
  QFont::insertSubstitutions(kPopFace, {QStringLiteral("Reggae One"), QStringLiteral("IPAPGothic")});
}

QFont pointFont(const QString& family, double points, bool bold, bool italic) {
  QFont font(family);
  font.setPixelSize(qRound(points * 96.0 / 72.0));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

namespace {

bool fits(const QFont& font, const QString& text, int width) {
  const QFontMetricsF metrics(font);
  const QRectF ink = metrics.boundingRect(text);
  return ink.left() >= 0 && ink.right() <= width && metrics.horizontalAdvance(text) <= width;
}

double widthOf(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  return std::max(metrics.boundingRect(text).right(), metrics.horizontalAdvance(text));
}

}  // namespace

QFont fittedFont(QFont font, const QString& text, int width) {
  if (fits(font, text, width)) return font;
  // A horizontal stretch keeps the height the window asked for.
  const double natural = widthOf(font, text);
  for (int stretch = std::min(99, int(100.0 * width / natural)); stretch >= 50; --stretch) {
    font.setStretch(stretch);
    if (fits(font, text, width)) return font;
  }
  // A face that takes no stretch: the largest size that fits.
  font.setStretch(QFont::Unstretched);
  while (font.pixelSize() > 1 && !fits(font, text, width)) font.setPixelSize(font.pixelSize() - 1);
  return font;
}

QFont defaultWindowFont() { return pointFont(kPGothic, 9); }

}  // namespace ui
