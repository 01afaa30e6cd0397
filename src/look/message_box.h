// The game's message boxes: modal, captioned "Nuporo", one OK button and an
// icon; timers go on firing while one is open.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace ui {

// Returns when the box has been dismissed.
void showMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon);

}  // namespace ui
