#include "desktop/taskbar.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "desktop/activation.h"
#include "desktop/x11.h"

namespace desktop {

namespace {

// Adds _NET_WM_STATE_SKIP_TASKBAR to the states of a window not yet mapped.
void addSkipTaskbarState(WId window) {
  const std::uint32_t skip = x11::atom("_NET_WM_STATE_SKIP_TASKBAR");
  if (!skip || !window) return;
  // Keep whatever states are already there; Qt merges its own into them on show.
  std::vector<std::uint32_t> states = x11::property(window, "_NET_WM_STATE");
  if (std::find(states.begin(), states.end(), skip) != states.end()) return;
  states.push_back(skip);
  x11::setAtoms(window, "_NET_WM_STATE", states);
}

// Sets the state at each show, when the native window exists and is not
// mapped yet. Asking for the window id earlier would do, but for a window
// with a parent Qt would then give every child of the parent a native
// window of its own.
class SkipTaskbar : public QObject {
 public:
  explicit SkipTaskbar(QWidget* window) : QObject(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) addSkipTaskbarState(static_cast<QWidget*>(watched)->internalWinId());
    return false;
  }
};

// Nothing on the screen would bring back a window without a taskbar button
// once it is minimised.
class Unminimiser : public QObject {
 public:
  explicit Unminimiser(QWidget* window) : QObject(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) {
      auto* window = static_cast<QWidget*>(watched);
      // After the state change has been handled; the window may be gone by then.
      if (window->isMinimized()) QTimer::singleShot(0, this, [w = QPointer<QWidget>(window)] { restore(w); });
    }
    return false;
  }

 private:
  static void restore(QWidget* window) {
    if (!window || !window->isMinimized() || !window->isVisible()) return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    QWidget* modal = QApplication::activeModalWidget();
    activate(modal ? modal : window, Reclaim::FromMinimising);
  }
};

}  // namespace

void setSkipTaskbar(QWidget* window) {
  if (!window) return;
  if (window->internalWinId()) addSkipTaskbarState(window->internalWinId());
  new SkipTaskbar(window);
  new Unminimiser(window);
}

}  // namespace desktop
