// The system colours, as the classic desktop scheme paints them, and giving a
// widget a solid background.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace ui {

namespace syscolor {
inline const QColor ButtonFace{212, 208, 200};
inline const QColor ButtonText{0, 0, 0};
inline const QColor Highlight{10, 36, 106};
inline const QColor HighlightText{255, 255, 255};
inline const QColor ActiveBorder{212, 208, 200};
inline const QColor WindowText{0, 0, 0};
inline const QColor ButtonHighlight{255, 255, 255};  // 3-D highlight
inline const QColor ButtonLight{212, 208, 200};      // 3-D light
inline const QColor ButtonShadow{128, 128, 128};     // 3-D shadow
inline const QColor ButtonDarkShadow{64, 64, 64};    // 3-D dark shadow
}  // namespace syscolor

// The application palette drawn from the colours above, for the classic style.
QPalette classicPalette();

// Gives a widget a solid background colour.
void setBackground(QWidget* widget, const QColor& colour);

}  // namespace ui
