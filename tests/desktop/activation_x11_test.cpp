// The game never takes the keyboard from another program, on a real X
// display without a window manager (the test runs through
// tests/e2e/on_desktop.sh none): another X client's window has the keyboard
// when desktop::activate() is asked to make one of our windows active. With
// no window manager in between, a request of Qt's to activate a window sets
// the X input focus itself, so a request made would take the keyboard at once.
//
// Qt's request carries the time of the last event Qt saw, and the X server
// ignores a request older than the last change of the focus; so, as the
// pointer passing over the window would, our window sees an event after the
// other program took the keyboard (a property of its own changed), before the
// game is asked to activate it.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "desktop/activation.h"
#include "desktop/x11.h"

namespace {

constexpr int kWaitMs = 20000;  // generous: the machine may be busy

// Another program: a client of its own on the X server, with a window that
// takes the keyboard as a program would without a window manager.
class OtherProgram {
 public:
  OtherProgram() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    const std::uint32_t values[] = {screen->white_pixel};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 600, 400, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const char* name = "other program";
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(std::strlen(name)), name);
    xcb_map_window(c_, window_);
  }
  ~OtherProgram() { xcb_disconnect(c_); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  bool ready() const { return !xcb_connection_has_error(c_); }
  // Done once this returns (the window is mapped: the server has done the
  // requests in order).
  void takeKeyboard() {
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }
  // Whether its window has the keyboard, as the server says.
  bool hasKeyboard() {
    auto* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    const bool has = reply && reply->focus == window_;
    std::free(reply);
    return has;
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t window_ = 0;
};

// Changes a property of the window and waits until Qt has taken the event
// that tells of it: Qt's time is then no older than anything the server did
// before.
class PropertyChanged : public QAbstractNativeEventFilter {
 public:
  PropertyChanged(xcb_window_t window, std::uint32_t atom) : window_(window), atom_(atom) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    seen = seen || (notify->window == window_ && notify->atom == atom_);
    return false;
  }
  bool seen = false;

 private:
  xcb_window_t window_;
  std::uint32_t atom_;
};

bool qtHasSeenAnEventSince(QWidget& window) {
  const char* name = "NUPORO_TEST_TOUCHED";
  PropertyChanged changed(xcb_window_t(window.winId()), desktop::x11::atom(name));
  qApp->installNativeEventFilter(&changed);
  desktop::x11::setAtoms(window.winId(), name, {});
  const bool seen = QTest::qWaitFor([&] { return changed.seen; }, kWaitMs);
  qApp->removeNativeEventFilter(&changed);
  return seen;
}

bool activationRunning(QWidget& window) {
  return window.findChild<QObject*>(QStringLiteral("activation"), Qt::FindDirectChildrenOnly) != nullptr;
}

}  // namespace

class ActivationX11Test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(desktop::x11::available(), "needs an X display (QT_QPA_PLATFORM=xcb)"); }

  // Asked to activate our window while another program has the keyboard,
  // the game leaves it there, all through the activation's watch.
  void activateLeavesTheKeyboardWithAnotherProgram() {
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kWaitMs));
    OtherProgram other;
    QVERIFY(other.ready());
    other.takeKeyboard();
    QVERIFY(other.hasKeyboard());
    QCOMPARE(desktop::x11::keyboardFocus().holder, desktop::x11::Holder::Other);
    QVERIFY(qtHasSeenAnEventSince(window));

    desktop::activate(&window);
    QVERIFY(activationRunning(window));
    // The activation ends its watch by itself (after about a second at most).
    QVERIFY2(QTest::qWaitFor([&] { return !activationRunning(window); }, kWaitMs), "the activation never ended");
    // One round trip on Qt's connection: whatever Qt asked before, the server has done.
    const desktop::x11::Focus focus = desktop::x11::keyboardFocus();
    QVERIFY2(focus.holder == desktop::x11::Holder::Other, "the game took the keyboard from another program");
    QVERIFY(other.hasKeyboard());
  }

  // Here, a request to activate the window does take the keyboard from the
  // other program: what the test above sees is the rule's doing.
  void aRequestOfQtsWouldTakeIt() {
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kWaitMs));
    OtherProgram other;
    QVERIFY(other.ready());
    other.takeKeyboard();
    QVERIFY(other.hasKeyboard());
    QVERIFY(qtHasSeenAnEventSince(window));
    window.windowHandle()->requestActivate();
    QVERIFY2(QTest::qWaitFor([&] { return desktop::x11::keyboardFocus().holder == desktop::x11::Holder::Us; }, kWaitMs),
             "a request to activate the window did not take the keyboard");
    QVERIFY(!other.hasKeyboard());
  }
};

QTEST_MAIN(ActivationX11Test)
#include "activation_x11_test.moc"
