#include "desktop/field_window.h"

#include <QPaintEvent>

namespace desktop {

FieldWindow::FieldWindow(const gfx::Surface& field, const SharedField& shared, QWidget* parent)
    : QWidget(parent), field_(field), shared_(shared) {
  setAttribute(Qt::WA_NativeWindow);
  setAttribute(Qt::WA_DontCreateNativeAncestors);  // the rest of the window stays Qt's own
  setAttribute(Qt::WA_PaintOnScreen);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);  // a click gives the focus to M(0), beneath
}

bool FieldWindow::suits() { return shared_.suits(winId()); }

void FieldWindow::show(const QList<QRect>& parts) { shared_.put(winId(), field_, parts); }

void FieldWindow::paintEvent(QPaintEvent* event) {
  const QRegion& uncovered = event->region();
  show(QList<QRect>(uncovered.begin(), uncovered.end()));
}

}  // namespace desktop
