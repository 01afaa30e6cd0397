// The play field's inside where the X server shows it from the shared memory:
// a native child window that Qt never paints, filled by the server from the
// segment at each frame and whenever it is uncovered.
#pragma once

#include <QRect>
#include <QWidget>

#include "desktop/shared_field.h"
#include "gfx/surfaces.h"

namespace desktop {

class FieldWindow : public QWidget {
 public:
  // `field` must lie in `shared` (SharedField::holds) and outlive the window.
  FieldWindow(const gfx::Surface& field, const SharedField& shared, QWidget* parent);
  // Whether the server takes our pixels as they are in this window.
  bool suits();
  // Puts `parts` of the field at the same places in the window.
  void show(const QList<QRect>& parts);
  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const gfx::Surface& field_;
  const SharedField& shared_;
};

}  // namespace desktop
