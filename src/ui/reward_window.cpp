#include "ui/reward_window.h"

#include "desktop/held_keys.h"
#include "desktop/title_bar.h"
#include "look/fonts.h"
#include "slot/slot_machine.h"

namespace ui {

RewardWindow::RewardWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Houbi"));
  setWindowTitle(QStringLiteral("御褒美？！"));
  setFont(defaultWindowFont());
  setFixedSize(440, 418);
  // The control is a little larger than the client area, which clips its
  // right and bottom edges: the window was laid out around it that way.
  auto* slot1 = new slot::SlotMachine(this);
  slot1->setGeometry(0, 0, 442, 421);
  slot1->setFocus();
  desktop::ignoreKeysHeldBefore(this);
  desktop::setTitleBar(this, desktop::TitleBar::CloseBoxOnly);
}

void RewardWindow::showEvent(QShowEvent* event) {
  // Where the window first appears is the window manager's to choose;
  // QDialog's own handler would centre it over the result window.
  QWidget::showEvent(event);
}

}  // namespace ui
