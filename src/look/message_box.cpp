#include "look/message_box.h"

#include "desktop/held_keys.h"
#include "look/fonts.h"

namespace ui {

void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, QStringLiteral("Nuporo"), text, QMessageBox::Ok, parent);
  // One Japanese face for the whole text, not a per-glyph mixture.
  box.setFont(defaultWindowFont());
  desktop::ignoreKeysHeldBefore(&box);
  box.exec();
}

}  // namespace ui
