/*
 * Makes fixed-position text labels and paints 3-D edges as nested rings, each one pixel wide. Both
 * edge functions hand a rectangle to bevelRing(), shrink it by a pixel on each side and draw the
 * next ring inside, so the painting stays within the given rectangle. Raised and sunken edges
 * differ in which sides get the light colours.
 */
#include "look/controls.h"

#include <QLabel>
#include <QPainter>
#include <QRect>

#include "look/colours.h"

namespace ui {

QLabel* addLabel(QWidget* parent, const QString& name, const QRect& box, const QString& text, const QFont& font,
                 const QColor& colour, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(box);
  label->setFont(font);
  label->setAlignment(alignment);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setAutoFillBackground(false);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

namespace {

// One pixel ring of a 3-D edge: the top and left in one colour, the bottom
// and right (corners included) in the other.
void bevelRing(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  // A tiny box can shrink to nothing between rings: 2 by 2 leaves 0 by 0 for the second.
  if (r.width() <= 0 || r.height() <= 0) return;
  // The top and left stop a pixel short of the shared corners: on a 4 by 4 ring the top covers
  // columns 0 to 2, and the right side fills column 3.
  painter.fillRect(r.left(), r.top(), r.width() - 1, 1, topLeft);
  painter.fillRect(r.left(), r.top(), 1, r.height() - 1, topLeft);
  painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
  painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
}

}  // namespace

void drawRaisedFrame(QPainter& painter, const QRect& outer, bool dialogFrame) {
  QRect r = outer;
  bevelRing(painter, r, syscolor::ButtonLight, syscolor::ButtonDarkShadow);
  r.adjust(1, 1, -1, -1);
  bevelRing(painter, r, syscolor::ButtonHighlight, syscolor::ButtonShadow);
  if (dialogFrame) {
    r.adjust(1, 1, -1, -1);
    bevelRing(painter, r, syscolor::ButtonFace, syscolor::ButtonFace);
  }
}

void drawSunkenEdge(QPainter& painter, const QRect& outer) {
  QRect r = outer;
  bevelRing(painter, r, syscolor::ButtonShadow, syscolor::ButtonHighlight);
  r.adjust(1, 1, -1, -1);
  bevelRing(painter, r, syscolor::ButtonDarkShadow, syscolor::ButtonLight);
}

}  // namespace ui
