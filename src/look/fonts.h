// The fonts the windows ask for, by the names the game gives them, and the
// Debian faces behind those names; sizes in points of a 96-dpi screen.
#pragma once

#include <QFont>
#include <QString>

namespace ui {

inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kPopFace = QStringLiteral("HGP創英角ﾎﾟｯﾌﾟ体");

// Maps every name above to an installed font; call once the QApplication exists.
void installFontSubstitutions();
// A font sized in points of a 96-dpi screen, whatever the real screen says.
QFont pointFont(const QString& family, double points, bool bold = false, bool italic = false);
// `font`, narrowed as little as needed for the ink and the advance of `text`
// to fit within `width` pixels from the left edge; unchanged when they fit.
// The face behind a name may set a word wider than the box it was laid out
// for.
QFont fittedFont(QFont font, const QString& text, int width);
// The font a window uses where nothing else is asked for.
QFont defaultWindowFont();

}  // namespace ui
