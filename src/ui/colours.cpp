/*
 * Fills a widget's background through its palette; child widgets paint it only with auto-fill on.
 */
#include "ui/colours.h"

#include <QPalette>
#include <QWidget>

namespace ui {

void setBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace ui
