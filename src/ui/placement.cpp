#include "ui/placement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

#include "ui/x11.h"

namespace ui {

namespace {

// How long the window manager may take to ask about an unmapped window's
// frame, and to frame the window once mapped; a window not framed by then
// keeps its place.
constexpr int kExtentsWaitMs = 200;
constexpr int kFramingMs = 2000;
constexpr int kPollMs = 10;

// The frame around the window's client area as the window manager reports
// it. Qt's own frame geometry lags behind the window manager while it
// reparents the window, so the window services read the X property.
std::optional<QMargins> frameExtents(WId window) {
  const auto e = x11::property(window, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  if (e.size() != 4) return std::nullopt;
  return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

bool managed(WId window) {
  const auto state = x11::property(window, "WM_STATE");
  return !state.empty() && state[0] == 1;  // NormalState
}

// Where the top-left corner of a frame of that size goes to centre it.
QPoint centredCorner(QWidget* window, QSize frame) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  QRect r(QPoint(0, 0), frame);
  if (screen) r.moveCenter(screen->availableGeometry().center());
  return r.topLeft();
}

// The position to ask for so that the frame's corner lands there: the
// client's own position where the window's gravity is Static (as Qt sets it
// for some windows), the frame's otherwise.
QPoint requestFor(WId window, QPoint frameCorner, const QMargins& extents) {
  return x11::gravity(window) == x11::kStaticGravity ? frameCorner + QPoint(extents.left(), extents.top())
                                                     : frameCorner;
}

// Places the window by its frame: first by its client size (right for the
// windows without a frame), then, just before it is mapped, by the frame the
// window manager says it will draw, and once it is framed, checks the frame
// where it was drawn and moves it there if need be.
class FrameCentring : public QObject {
 public:
  explicit FrameCentring(QWidget* window) : QObject(window), window_(window) {
    window->move(centredCorner(window, window->size()));
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && !poll_.isActive()) {
      window_->removeEventFilter(this);
      placeBeforeMapping();
      since_.start();
      connect(&poll_, &QTimer::timeout, this, [this] { checkFramed(); });
      poll_.start(kPollMs);
    }
    return false;
  }

 private:
  void placeBeforeMapping() {
    const WId id = window_->internalWinId();
    if (!id || !x11::windowManagerSupports("_NET_REQUEST_FRAME_EXTENTS")) return;
    x11::tellWindowManager(id, "_NET_REQUEST_FRAME_EXTENTS", {});
    QElapsedTimer waited;
    waited.start();
    std::optional<QMargins> extents;
    while (!(extents = frameExtents(id)) && waited.elapsed() < kExtentsWaitMs) QThread::msleep(2);
    // Unmapped, the window has no frame for Qt yet, so Qt passes the
    // position on as it is, for the window manager to read by the gravity.
    if (extents) window_->move(requestFor(id, centredCorner(window_, window_->size().grownBy(*extents)), *extents));
  }

  void checkFramed() {
    const WId id = window_->internalWinId();
    const auto extents = frameExtents(id);
    const auto client = x11::screenPosition(id);
    if (extents && client && managed(id) && window_->windowHandle() && window_->windowHandle()->isExposed()) {
      const QPoint corner = *client - QPoint(extents->left(), extents->top());
      const QPoint wanted = centredCorner(window_, window_->size().grownBy(*extents));
      // Asked for directly: Qt's idea of the frame may not have caught up.
      if (corner != wanted) x11::requestPosition(id, requestFor(id, wanted, *extents));
      deleteLater();  // framed and centred: the window's place is the player's from now on
    } else if (since_.elapsed() > kFramingMs) {
      deleteLater();
    }
  }

  QWidget* window_;
  QTimer poll_;
  QElapsedTimer since_;
};

}  // namespace

void centreOnScreen(QWidget* window) { new FrameCentring(window); }

}  // namespace ui
