#include "desktop/placement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <optional>
#include <thread>

#include "desktop/pace_timer.h"
#include "desktop/report.h"
#include "desktop/x11.h"

namespace desktop {

namespace {

// How long the window manager may take to answer about an unmapped window's
// frame, and to frame the window once mapped; a window not framed by then
// keeps its place.
constexpr int kExtentsWaitMs = 200;
constexpr int kFramingMs = 2000;
constexpr int kPollMs = 10;
constexpr int kExtentsPollMs = 2;

// The frame around the window's client area as the window manager reports
// it, in the X server's pixels. Qt's own frame geometry lags behind the
// window manager while it reparents the window, so this reads the property.
std::optional<QMargins> frameExtents(WId window) {
  const auto e = x11::property(window, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  if (e.size() != 4) return std::nullopt;
  return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

bool managed(WId window) {
  const auto state = x11::property(window, "WM_STATE");
  return !state.empty() && state[0] == 1;  // NormalState
}

// Screen pixels per window pixel: --scale and the desktop's own scale.
qreal scaleOf(QWidget* window) {
  return window->windowHandle() ? window->windowHandle()->devicePixelRatio() : window->devicePixelRatioF();
}

QScreen* screenOf(QWidget* window) { return window->screen() ? window->screen() : QGuiApplication::primaryScreen(); }

// Where the top-left corner of a frame of that size goes to centre it; both
// in screen pixels.
QPoint centredCorner(QWidget* window, QSize frame) {
  QScreen* screen = screenOf(window);
  if (!screen) return {};
  const qreal s = scaleOf(window);
  const QRectF area = screen->availableGeometry().toRectF();
  const QPointF centre(area.x() * s + area.width() * s / 2, area.y() * s + area.height() * s / 2);
  return (centre - QPointF(frame.width(), frame.height()) / 2).toPoint();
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
// window manager says it will draw, and once it is framed, checks where the
// frame was drawn and moves it if need be.
class FrameCentring : public QObject {
 public:
  explicit FrameCentring(QWidget* window) : QObject(window), window_(window) {
    QRect r(QPoint(0, 0), window->size());
    if (QScreen* screen = screenOf(window)) r.moveCenter(screen->availableGeometry().center());
    window->move(r.topLeft());
    window->installEventFilter(this);
  }
  ~FrameCentring() override {
    if (report::on()) report::say("placed %s", qPrintable(window_->objectName()));
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && !poll_.isActive()) {
      window_->removeEventFilter(this);
      // Shown full screen, the window has its place; a move would end that.
      if (window_->isFullScreen()) {
        deleteLater();
        return false;
      }
      placeBeforeMapping();
      since_.start();
      // Each look waits for the X server: taken at a quiet moment of the
      // frame timer, one at a time.
      connect(&poll_, &QTimer::timeout, this, [this] {
        if (looking_) return;
        looking_ = true;
        PaceTimer::atQuietMoment(this, [this] {
          looking_ = false;
          checkFramed();
        });
      });
      poll_.start(kPollMs);
    }
    return false;
  }

 private:
  QSize clientSize(WId id) const { return x11::size(id).value_or(window_->size() * scaleOf(window_)); }

  void placeBeforeMapping() {
    const WId id = window_->internalWinId();
    if (!id || !x11::windowManagerSupports("_NET_REQUEST_FRAME_EXTENTS")) return;
    x11::tellWindowManager(id, "_NET_REQUEST_FRAME_EXTENTS", {});
    const std::optional<QMargins> extents = awaitFrameExtents(id);
    if (!extents) return;
    // Unmapped, the window has no frame for Qt yet, so Qt passes the
    // position on as it is, for the window manager to read by the gravity.
    const QPoint request = requestFor(id, centredCorner(window_, clientSize(id).grownBy(*extents)), *extents);
    window_->move((QPointF(request) / scaleOf(window_)).toPoint());
  }

  // Waits for the window manager's answer on the thread, without an event
  // loop: a loop of its own would serve the game's timers, and a frame tick
  // would run inside the show of a window that is not on the screen yet (the
  // main window's first). A timer that falls due meanwhile fires once the
  // show has returned; the player's keys and clicks wait in the queue.
  static std::optional<QMargins> awaitFrameExtents(WId id) {
    QElapsedTimer waited;
    waited.start();
    std::optional<QMargins> extents = frameExtents(id);
    while (!extents && waited.elapsed() < kExtentsWaitMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kExtentsPollMs));
      extents = frameExtents(id);
    }
    return extents;
  }

  void checkFramed() {
    const WId id = window_->internalWinId();
    const auto extents = frameExtents(id);
    const auto client = x11::screenPosition(id);
    if (extents && client && managed(id) && window_->windowHandle() && window_->windowHandle()->isExposed()) {
      const QPoint corner = *client - QPoint(extents->left(), extents->top());
      const QPoint wanted = centredCorner(window_, clientSize(id).grownBy(*extents));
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
  bool looking_ = false;
};

}  // namespace

void centreOnScreen(QWidget* window) { new FrameCentring(window); }

}  // namespace desktop
