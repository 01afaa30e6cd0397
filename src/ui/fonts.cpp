#include "ui/fonts.h"

#include <QStringList>

namespace ui {

void installFontSubstitutions() {
  // fontconfig alone maps none of these names to a Japanese face, so name the
  // Debian fonts ourselves, best first.
  QFont::insertSubstitutions(kPGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                        QStringLiteral("Noto Sans CJK JP")});
  QFont::insertSubstitutions(kMincho, {QStringLiteral("IPAMincho"), QStringLiteral("IPAPMincho"),
                                       QStringLiteral("Noto Serif CJK JP")});
  QFont::insertSubstitutions(kPopFace, {QStringLiteral("Reggae One"), QStringLiteral("IPAPGothic")});
}

QFont pointFont(const QString& family, double points, bool bold, bool italic) {
  QFont font(family);
  font.setPixelSize(qRound(points * 96.0 / 72.0));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QFont defaultWindowFont() { return pointFont(kPGothic, 9); }

}  // namespace ui
