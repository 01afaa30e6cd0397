#include "ui/placement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

// How long after the first show the window manager may take to frame the
// window; a window that has no frame by then keeps its place.
constexpr int kFramingMs = 2000;
constexpr int kPollMs = 10;

// Moves the window so that a frame of its size is centred; returns that size.
QSize centreFrame(QWidget* window) {
  const QSize size = window->frameGeometry().size();
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return size;
  QRect frame(QPoint(0, 0), size);
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
  return size;
}

// Centres the window again when its frame, as the window manager drew it,
// turns out to have another size than the one it was centred by.
class FrameCentring : public QObject {
 public:
  explicit FrameCentring(QWidget* window) : QObject(window), window_(window), centredBy_(centreFrame(window)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && !poll_.isActive()) {
      window_->removeEventFilter(this);
      since_.start();
      connect(&poll_, &QTimer::timeout, this, [this] { check(); });
      poll_.start(kPollMs);
    }
    return false;
  }

 private:
  void check() {
    if (window_->frameGeometry().size() != centredBy_) {
      centreFrame(window_);
      deleteLater();  // framed and centred: the window's place is the player's from now on
    } else if (since_.elapsed() > kFramingMs) {
      deleteLater();
    }
  }

  QWidget* window_;
  QSize centredBy_;
  QTimer poll_;
  QElapsedTimer since_;
};

}  // namespace

void centreOnScreen(QWidget* window) { new FrameCentring(window); }

}  // namespace ui
