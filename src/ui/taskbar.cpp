#include "ui/taskbar.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif
#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define NUPORO_HAVE_XCB 1
#endif

#include "ui/activation.h"

namespace ui {

#ifdef NUPORO_HAVE_XCB
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace
#endif

namespace {

// Adds _NET_WM_STATE_SKIP_TASKBAR to the states of a window not yet mapped.
void addSkipTaskbarState(WId window) {
#if defined(NUPORO_HAVE_XCB) && QT_CONFIG(xcb)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !window) return;
  xcb_connection_t* connection = x11->connection();
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window);
  const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;

  // Keep whatever states are already there; Qt merges its own into them on show.
  std::vector<xcb_atom_t> atoms;
  const auto cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
    if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
      const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
  }
  for (xcb_atom_t a : atoms)
    if (a == skip) return;
  atoms.push_back(skip);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(atoms.size()), atoms.data());
  xcb_flush(connection);
#else
  (void)window;
#endif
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

}  // namespace

void setSkipTaskbar(QWidget* window) {
  if (!window) return;
  if (window->internalWinId()) addSkipTaskbarState(window->internalWinId());
  new SkipTaskbar(window);
}

namespace {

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
    activate(modal ? modal : window);
  }
};

}  // namespace

void restoreWhenMinimised(QWidget* window) { new Unminimiser(window); }

}  // namespace ui
