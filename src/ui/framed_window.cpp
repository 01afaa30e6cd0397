/*
 * Builds a fixed-size frameless dialog whose client widget is inset by the frame width, leaving a
 * margin where paintEvent draws the raised frame.
 */
#include "ui/framed_window.h"

#include <QPainter>
#include <QRect>

#include "desktop/activation.h"
#include "desktop/held_keys.h"
#include "desktop/placement.h"
#include "desktop/taskbar.h"
#include "desktop/title_bar.h"
#include "look/colours.h"
#include "look/controls.h"
#include "look/fonts.h"

namespace ui {

FramedWindow::FramedWindow(const QString& name, QSize clientSize, bool dialogFrame, const QColor& background,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), dialogFrame_(dialogFrame) {
  setObjectName(name);
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(defaultWindowFont());
  const int frame = dialogFrame ? kDialogFrameWidth : kThinFrameWidth;
  // The frame counts on both sides: with a frame of 3, a client 100 wide needs a window 106 wide.
  setFixedSize(clientSize.width() + 2 * frame, clientSize.height() + 2 * frame);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  client_->setGeometry(QRect(QPoint(frame, frame), clientSize));
  setBackground(client_, background);
  desktop::setSkipTaskbar(this);
  desktop::setTitleBar(this, desktop::TitleBar::None);
  desktop::centreOnScreen(this);
  desktop::ignoreKeysHeldBefore(this);
}

void FramedWindow::dismiss() {
  if (QWidget* beneath = parentWidget()) desktop::handOverKeyboard(this, beneath->window());
  hide();
  // Hiding does not trigger WA_DeleteOnClose, so the deletion is requested here. deleteLater()
  // waits for the event loop, so a handler of this window that called dismiss() can still return.
  if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
}

void FramedWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawRaisedFrame(painter, rect(), dialogFrame_);
}

}  // namespace ui
