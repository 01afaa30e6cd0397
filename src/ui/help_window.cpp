#include "ui/help_window.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/window_services.h"

namespace ui {

namespace {
constexpr QSize kClientSize{317, 107};
const QColor kPink{255, 128, 255};
}  // namespace

HelpWindow::HelpWindow(std::function<void()> enableFrameTimer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), enableFrameTimer_(std::move(enableFrameTimer)) {
  setObjectName(QStringLiteral("HHelp"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(defaultWindowFont());
  setFixedSize(kClientSize.width() + 2 * kThinFrameWidth, kClientSize.height() + 2 * kThinFrameWidth);

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setGeometry(QRect(QPoint(kThinFrameWidth, kThinFrameWidth), kClientSize));
  setBackground(client, kPink);

  addLabel(client, QStringLiteral("Label1"), {133, 7, 48, 24}, QStringLiteral("説明"), pointFont(kPGothic, 18),
           syscolor::ButtonText);
  addLabel(client, QStringLiteral("Label2"), {7, 42, 299, 12},
           QStringLiteral("「Z」キーで裸ミサイルを打ちまくれ！後はかわしまくるのみ。"), defaultWindowFont(),
           syscolor::ButtonText);
  auto* Help = new QPushButton(QStringLiteral("以上"), client);
  Help->setObjectName(QStringLiteral("Help"));
  Help->setGeometry(133, 63, 50, 29);
  Help->setDefault(true);
  Help->setFocus();
  connect(Help, &QPushButton::clicked, this, &HelpWindow::Help_Click);

  setSkipTaskbar(this);
  centreOnScreen(this);
}

void HelpWindow::Help_Click() {
  if (clicked_) return;
  clicked_ = true;
  const auto enableFrameTimer = enableFrameTimer_;
  // exec() destroys a modal window on its return; a window shown normally
  // goes here.
  hide();
  if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
  enableFrameTimer();
}

void HelpWindow::reject() { Help_Click(); }

void HelpWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawRaisedFrame(painter, rect(), false);
}

}  // namespace ui
