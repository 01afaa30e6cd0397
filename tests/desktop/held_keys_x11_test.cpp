// Keys held before a window had the keyboard, on a real X display without a
// window manager (the test runs through tests/e2e/on_desktop.sh none): the X
// server itself tells a window which keys are down as the keyboard comes to
// it (the offscreen tests cannot, as there is no server there). A window of
// two buttons, whose Right moves the focus from the first to the second; the
// key is held on the server through XTEST while another window has the
// keyboard.
//
// Qt marks a press as a repeat only when it saw the repeat's release just
// before it, so a press of a key held from before may come as a new one (a
// repeat whose release went elsewhere, or a press another program sends).
// Here it is a key press sent to the window (SendEvent) while the key is
// held: Qt takes it like any other and does not mark it as a repeat. The
// server's own repeats are off, so that none of them comes in between and
// makes Qt take the press for one.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>

#include "desktop/held_keys.h"
#include "desktop/x11.h"

namespace {

constexpr int kWaitMs = 20000;              // generous: the machine may be busy
constexpr xcb_keysym_t kRightSym = 0xff53;  // XK_Right

// The test's own connection to the X server: its keyboard.
class Keyboard {
 public:
  Keyboard() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    const xcb_setup_t* setup = xcb_get_setup(c_);
    root_ = xcb_setup_roots_iterator(setup).data->root;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* map = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, std::uint8_t(count)), nullptr);
    if (map) {
      const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
      for (int i = 0; i < count && !right_; ++i)
        if (syms[i * map->keysyms_per_keycode] == kRightSym) right_ = std::uint8_t(setup->min_keycode + i);
    }
    std::free(map);
    // No repeats of their own while a key is held.
    const std::uint32_t off = XCB_AUTO_REPEAT_MODE_OFF;
    xcb_change_keyboard_control(c_, XCB_KB_AUTO_REPEAT_MODE, &off);
    sync();
  }
  ~Keyboard() {
    if (!ready()) {
      xcb_disconnect(c_);
      return;
    }
    for (std::uint8_t code : std::set<std::uint8_t>(held_)) release(code);
    const std::uint32_t on = XCB_AUTO_REPEAT_MODE_DEFAULT;
    xcb_change_keyboard_control(c_, XCB_KB_AUTO_REPEAT_MODE, &on);
    sync();
    xcb_disconnect(c_);
  }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  bool ready() const { return !xcb_connection_has_error(c_) && right_; }
  bool repeatsOff() {
    auto* reply = xcb_get_keyboard_control_reply(c_, xcb_get_keyboard_control(c_), nullptr);
    const bool off = reply && reply->global_auto_repeat == XCB_AUTO_REPEAT_MODE_OFF;
    std::free(reply);
    return off;
  }
  std::uint8_t right() const { return right_; }

  // Down or up on the server, as the keyboard would: done once this returns.
  void press(std::uint8_t code) {
    held_.insert(code);
    xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
    sync();
  }
  void release(std::uint8_t code) {
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
    sync();
    held_.erase(code);
  }

  // A key press sent to the window, not made by the keyboard: the key's
  // state on the server stays as it is.
  void sendPress(WId window, std::uint8_t code) {
    xcb_key_press_event_t event{};
    event.response_type = XCB_KEY_PRESS;
    event.detail = code;
    event.time = XCB_CURRENT_TIME;
    event.root = root_;
    event.event = xcb_window_t(window);
    event.child = XCB_NONE;
    event.same_screen = 1;
    xcb_send_event(c_, 0, xcb_window_t(window), XCB_EVENT_MASK_KEY_PRESS, reinterpret_cast<const char*>(&event));
    sync();
  }

  // The window that has the keyboard, as the server says.
  xcb_window_t focus() {
    auto* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    const xcb_window_t w = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return w;
  }

 private:
  // One round trip: the server has done all that was asked before.
  void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  xcb_connection_t* c_;
  xcb_window_t root_ = 0;
  std::uint8_t right_ = 0;
  std::set<std::uint8_t> held_;
};

// The key events of one key as they reach a window, before the window's
// own filters or widgets see them (and before the rule does).
class KeySeen : public QObject {
 public:
  KeySeen(QWindow* window, std::uint32_t code) : window_(window), code_(code) {
    qApp->installEventFilter(this);  // the latest filter is asked first
  }
  ~KeySeen() override { qApp->removeEventFilter(this); }
  int presses = 0;
  int releases = 0;
  bool anyRepeat = false;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (receiver != window_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->nativeScanCode() != code_) return false;
    ++(event->type() == QEvent::KeyPress ? presses : releases);
    anyRepeat = anyRepeat || key->isAutoRepeat();
    return false;
  }

 private:
  QWindow* window_;
  std::uint32_t code_;
};

// Two buttons; Right moves the focus from the first to the second.
struct Buttons {
  explicit Buttons(bool gated, int x) {
    window.setGeometry(x, 100, 200, 60);
    first = new QPushButton("first", &window);
    second = new QPushButton("second", &window);
    first->setGeometry(0, 0, 100, 60);
    second->setGeometry(100, 0, 100, 60);
    if (gated) desktop::ignoreKeysHeldBefore(&window);
    first->setFocus();
  }
  bool moved() const { return second->hasFocus(); }
  QDialog window;
  QPushButton* first;
  QPushButton* second;
};

// Gives the window the keyboard (with no window manager, Qt sets the X
// input focus itself) and waits until both the server and Qt say it has it.
bool giveKeyboard(Keyboard& keyboard, QWidget& window) {
  window.windowHandle()->requestActivate();
  return QTest::qWaitFor(
      [&] {
        return keyboard.focus() == xcb_window_t(window.winId()) &&
               QGuiApplication::focusWindow() == window.windowHandle();
      },
      kWaitMs);
}

}  // namespace

class HeldKeysX11Test : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(desktop::x11::available(), "needs an X display (QT_QPA_PLATFORM=xcb)"); }

  // Right held since another window had the keyboard, then a press of it
  // that Qt does not mark as a repeat: nothing moves.
  void aPressOfAKeyHeldBeforeDoesNothing() {
    const std::optional<bool> moved = pressWhileHeldMoves(true);
    QVERIFY2(moved.has_value(), "the press did not come as the test means it to");
    QVERIFY2(!*moved, "a press of a key held since before the window had the keyboard moved the focus");
  }

  // Without the rule, the same press moves the focus: what the test above
  // sees is the rule's doing, not a press that never arrived.
  void withoutTheRuleThePressActs() {
    const std::optional<bool> moved = pressWhileHeldMoves(false);
    QVERIFY2(moved.has_value(), "the press did not come as the test means it to");
    QVERIFY2(*moved, "the press did not move the focus in a window without the rule");
  }

  // Let go and pressed again in the window, the key acts.
  void letGoAndPressedAgainItActs() {
    Keyboard keyboard;
    QVERIFY(keyboard.ready());
    QVERIFY(keyboard.repeatsOff());
    QDialog elsewhere;
    elsewhere.setGeometry(400, 100, 100, 60);
    Buttons b(true, 100);
    elsewhere.show();
    b.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(&b.window, kWaitMs));
    QVERIFY(giveKeyboard(keyboard, elsewhere));
    keyboard.press(keyboard.right());
    QVERIFY(giveKeyboard(keyboard, b.window));
    QVERIFY(b.first->hasFocus());
    KeySeen seen(b.window.windowHandle(), keyboard.right());
    keyboard.release(keyboard.right());
    // Qt has the release on its own before the press comes: a release and a
    // press that come together are taken for a repeat.
    QVERIFY2(QTest::qWaitFor([&] { return seen.releases == 1; }, kWaitMs), "the release did not reach the window");
    QVERIFY(!b.moved());
    keyboard.press(keyboard.right());
    QVERIFY2(QTest::qWaitFor([&] { return seen.presses == 1; }, kWaitMs), "the new press did not reach the window");
    QVERIFY(!seen.anyRepeat);
    QVERIFY2(QTest::qWaitFor([&] { return b.moved(); }, kWaitMs), "a new press after the release does nothing");
    keyboard.release(keyboard.right());
  }

 private:
  // Whether the press moved the focus; std::nullopt (a failure) when the
  // press did not come as the test means it to.
  std::optional<bool> pressWhileHeldMoves(bool gated) {
    Keyboard keyboard;
    if (!keyboard.ready()) return fail("no X connection of the test's own, or no Right key");
    if (!keyboard.repeatsOff()) return fail("the X server's repeats are still on");
    QDialog elsewhere;
    elsewhere.setGeometry(400, 100, 100, 60);
    Buttons b(gated, 100);
    elsewhere.show();
    b.window.show();
    if (!QTest::qWaitForWindowExposed(&elsewhere, kWaitMs) || !QTest::qWaitForWindowExposed(&b.window, kWaitMs))
      return fail("the windows did not show");
    if (!giveKeyboard(keyboard, elsewhere)) return fail("the other window did not get the keyboard");
    keyboard.press(keyboard.right());  // goes down in the other window
    if (!giveKeyboard(keyboard, b.window)) return fail("the buttons' window did not get the keyboard");
    if (!b.first->hasFocus()) return fail("the first button does not have the focus");
    KeySeen seen(b.window.windowHandle(), keyboard.right());
    keyboard.sendPress(b.window.winId(), keyboard.right());
    if (!QTest::qWaitFor([&] { return seen.presses > 0; }, kWaitMs)) return fail("the press did not reach the window");
    if (seen.anyRepeat) return fail("Qt marked the press as a repeat");
    // The press has been through the window (the wait looks between events).
    const bool moved = b.moved();
    keyboard.release(keyboard.right());
    return moved;
  }

  static std::optional<bool> fail(const char* why) {
    qWarning("%s", why);
    return std::nullopt;
  }
};

QTEST_MAIN(HeldKeysX11Test)
#include "held_keys_x11_test.moc"
