#include "ui/full_screen.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "desktop/activation.h"
#include "desktop/pace_timer.h"
#include "desktop/report.h"
#include "desktop/title_bar.h"
#include "desktop/window_state.h"
#include "look/colours.h"
#include "ui/play_field.h"

namespace ui {

namespace {

constexpr int kClient = 423;
// How often the window manager's doings are looked at during a switch, and
// how long it may take at most to let a hidden window go.
constexpr int kPollMs = 10;
constexpr int kLetGoMs = 10000;
const char* const kBaseFont = "nuporoBaseFont";
const char* const kBaseGeometry = "nuporoBaseGeometry";

// Scales a widget's own font from what it was at zoom 1, kept on it.
void zoomFont(QWidget* w, double zoom) {
  if (!w->property(kBaseFont).isValid()) w->setProperty(kBaseFont, w->font());
  QFont font = w->property(kBaseFont).value<QFont>();
  if (zoom != 1.0) {
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * zoom);
    else font.setPixelSize(int(font.pixelSize() * zoom + 0.5));
  }
  w->setFont(font);
}

void zoomGeometry(QWidget* w, double zoom) {
  if (!w->property(kBaseGeometry).isValid()) w->setProperty(kBaseGeometry, w->geometry());
  const QRect base = w->property(kBaseGeometry).toRect();
  w->setGeometry(QRectF(base.x() * zoom, base.y() * zoom, base.width() * zoom, base.height() * zoom).toRect());
}

}  // namespace

int wholeScaleFor(QSize screen, int client, int menu) {
  if (client <= 0) return 1;
  const int across = screen.width() / client;
  const int down = screen.height() / (client + std::max(menu, 0));
  return std::max(1, std::min(across, down));
}

FullScreen::FullScreen(Parts parts) : QObject(parts.window), parts_(parts) {
  poll_.setInterval(kPollMs);
  // Each look waits for the X server: taken at a quiet moment of the frame
  // timer, one at a time.
  connect(&poll_, &QTimer::timeout, this, [this] {
    if (looking_) return;
    looking_ = true;
    desktop::PaceTimer::atQuietMoment(this, [this] {
      looking_ = false;
      look();
    });
  });
}

bool FullScreen::key(int qtKey) {
  if (qtKey == Qt::Key_F11) {
    toggle();
    return true;
  }
  if (qtKey == Qt::Key_Escape && on_) {
    toggle();
    return true;
  }
  return false;
}

void FullScreen::toggle() {
  if (switching_) return;
  QMainWindow* w = parts_.window;
  want_ = !w->isFullScreen();
  if (want_) {
    place_ = w->geometry().topLeft();  // of the client area: the frame may not be back yet
    // A window of one fixed size may not be made larger by the window manager.
    w->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    desktop::allowFullScreen(w, desktop::TitleBar::CloseBoxOnly, true);
  }
  switching_ = true;
  // Shown afresh: a window manager may read what a window allows only as
  // it maps it (openbox), and may leave the keyboard with nobody after a
  // change of state (icewm); a window shown anew is given it as at the start.
  remapped_ = w->isVisible();
  if (!remapped_) {
    show();
    return;
  }
  // Shown again only once the window manager has let it go: one still at it
  // would take the window on anew with what it left behind (openbox drops
  // the full-screen state as it lets a window go).
  w->hide();
  hidden_ = true;
  since_.start();
  poll_.start();
}

void FullScreen::show() {
  QMainWindow* w = parts_.window;
  if (want_) {
    w->showFullScreen();
  } else {
    w->showNormal();
    // Asked again once shown: a window manager may have mapped it at the
    // size it had in full screen (icewm, on a busy machine).
    w->setGeometry(QRect(place_, w->minimumSize()));
  }
  watch();
}

void FullScreen::watch() {
  switching_ = true;
  seen_ = QRect();
  poll_.start();
}

void FullScreen::look() {
  if (!switching_) return;
  if (hidden_) {
    if (!desktop::withdrawn(parts_.window) && since_.elapsed() < kLetGoMs) return;
    hidden_ = false;
    show();
    return;
  }
  if (settled()) done();
}

// Whether the window manager has the window as asked, on the screen; a
// window back from full screen and not at its size and place is asked for
// them again each time the window manager has put it somewhere else.
bool FullScreen::settled() {
  QMainWindow* w = parts_.window;
  const std::optional<desktop::OnScreen> now = desktop::onScreen(w);
  if (!now) return on_ == want_;  // no window manager to ask
  if (!now->managed || now->fullScreen != want_ || on_ != want_) return false;
  const double ratio = w->devicePixelRatioF();
  const QRect wanted = want_ ? QRect((QPointF(w->screen()->geometry().topLeft()) * ratio).toPoint(),
                                     (QSizeF(w->screen()->geometry().size()) * ratio).toSize())
                             : QRect((QPointF(place_) * ratio).toPoint(), (QSizeF(w->minimumSize()) * ratio).toSize());
  if (now->client == wanted) return true;
  if (!want_ && now->client != seen_) w->setGeometry(QRect(place_, w->minimumSize()));
  seen_ = now->client;
  return false;
}

void FullScreen::done() {
  poll_.stop();
  switching_ = false;
  if (remapped_) takeKeyboard();
  remapped_ = false;
  if (on_) desktop::report::say("fullscreen on %d", scale_);
  else desktop::report::say("fullscreen off");
}

// Shown again or resized: the play field keeps the keyboard, which some
// window managers hand elsewhere meanwhile.
void FullScreen::takeKeyboard() {
  parts_.field->setFocus();
  desktop::activate(parts_.window);
}

void FullScreen::stateChanged() {
  const bool full = parts_.window->isFullScreen();
  if (full == on_) return;
  if (full) enlarge();
  else restore();
  // The window manager's own request: done once it has done it.
  if (!switching_) {
    want_ = full;
    watch();
  }
}

void FullScreen::enlarge() {
  QMainWindow* w = parts_.window;
  on_ = true;
  w->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  w->setMinimumSize(0, 0);
  w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  menuHeight_ = w->menuBar()->sizeHint().height();
  // In the screen's own pixels, so that the scale comes out whole there
  // whatever --scale made of the window.
  const double ratio = w->devicePixelRatioF();
  const QScreen* screen = w->screen();
  const QSize pixels = (QSizeF(screen->geometry().size()) * ratio).toSize();
  const int k = wholeScaleFor(pixels, int(kClient * ratio + 0.5), int(menuHeight_ * ratio + 0.5));

  stage_ = new QWidget;
  stage_->setObjectName("stage");
  setBackground(stage_, Qt::black);
  // Whatever its square asks, the stage never makes the window larger: a
  // window resized by the program is no longer full screen.
  stage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  auto* centre = new QGridLayout(stage_);
  centre->setContentsMargins(0, 0, 0, 0);
  w->takeCentralWidget();
  centre->addWidget(parts_.client, 0, 0, Qt::AlignCenter);
  w->setCentralWidget(stage_);
  scale_ = k;
  setZoom(k / ratio);
}

void FullScreen::restore() {
  QMainWindow* w = parts_.window;
  on_ = false;
  setZoom(1.0);
  stage_->layout()->removeWidget(parts_.client);
  w->takeCentralWidget();
  w->setCentralWidget(parts_.client);  // out of the stage, which goes
  delete stage_;
  stage_ = nullptr;
  w->layout()->setSizeConstraint(QLayout::SetFixedSize);
  w->layout()->activate();
  w->setFixedSize(w->sizeHint());
  desktop::allowFullScreen(w, desktop::TitleBar::CloseBoxOnly, false);
  if (!place_.isNull()) w->setGeometry(QRect(place_, w->size()));
}

void FullScreen::setZoom(double zoom) {
  zoom_ = zoom;
  QMenuBar* bar = parts_.window->menuBar();
  zoomFont(bar, zoom);
  for (QMenu* menu : bar->findChildren<QMenu*>()) zoomFont(menu, zoom);
  const int side = int(kClient * zoom + 0.5);
  parts_.client->setFixedSize(side, side);
  zoomGeometry(parts_.label, zoom);
  zoomFont(parts_.label, zoom);
  parts_.field->setZoom(zoom);
}

}  // namespace ui
