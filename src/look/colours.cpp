/*
 * Fills a QPalette with the fixed system colours and gives a widget a solid background through its
 * own palette.
 */
#include "look/colours.h"

#include <QPalette>
#include <QWidget>

namespace ui {

QPalette classicPalette() {
  using namespace syscolor;
  // The arguments are window text, window, light, dark, mid, text and base, so the last one makes
  // entry fields white.
  QPalette p(ButtonText, ButtonFace, ButtonHighlight, ButtonShadow, ButtonShadow, WindowText, QColor(255, 255, 255));
  p.setColor(QPalette::Midlight, ButtonLight);
  p.setColor(QPalette::Shadow, ButtonDarkShadow);
  p.setColor(QPalette::Button, ButtonFace);
  p.setColor(QPalette::ButtonText, ButtonText);
  p.setColor(QPalette::Highlight, Highlight);
  p.setColor(QPalette::HighlightedText, HighlightText);
  // These come after the calls without a group, which set the disabled colours too.
  p.setColor(QPalette::Disabled, QPalette::WindowText, ButtonShadow);
  p.setColor(QPalette::Disabled, QPalette::Text, ButtonShadow);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, ButtonShadow);
  return p;
}

void setBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace ui
