/*
 * Builds a pink window with a heading, one line of instructions and a default button, and resumes
 * the frame timer through the callback it was given. The button and reject() both end in
 * Help_Click().
 */
#include "ui/help_window.h"

#include <QLabel>
#include <QPushButton>

#include "look/colours.h"
#include "look/controls.h"
#include "look/fonts.h"

namespace ui {

namespace {
constexpr QSize kClientSize{317, 107};
const QColor kPink{255, 128, 255};
}  // namespace

HelpWindow::HelpWindow(std::function<void()> enableFrameTimer, QWidget* parent)
    : FramedWindow(QStringLiteral("HHelp"), kClientSize, false, kPink, parent),
      enableFrameTimer_(std::move(enableFrameTimer)) {
  QWidget* client = this->client();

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
}

void HelpWindow::Help_Click() {
  // A reject() or second click after the first stops here, so the callback runs at most once.
  if (clicked_) return;
  clicked_ = true;
  // Copied to a local, so that the call after dismiss() reads no member of the window.
  const auto enableFrameTimer = enableFrameTimer_;
  dismiss();
  enableFrameTimer();
}

void HelpWindow::reject() { Help_Click(); }

}  // namespace ui
