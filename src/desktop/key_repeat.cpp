#include "desktop/key_repeat.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtGlobal>
#include <cstdlib>
#include <optional>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif
#if __has_include(<xcb/xkb.h>)
#include <xcb/xcb.h>
// xkb.h names a struct member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#define NUPORO_HAVE_XKB 1
#endif

namespace desktop {

namespace {

using std::chrono::milliseconds;

#if defined(NUPORO_HAVE_XKB) && QT_CONFIG(xcb)
// Whether the X server speaks XKB to us: asked once per connection.
bool xkbUsable(xcb_connection_t* c) {
  static xcb_connection_t* asked = nullptr;
  static bool usable = false;
  if (asked == c) return usable;
  asked = c;
  usable = false;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xkb_id);
  if (!ext || !ext->present) return usable;
  if (auto* use = xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr)) {
    usable = use->supported;
    std::free(use);
  }
  return usable;
}

std::optional<KeyRepeat> xServerRepeat() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || !xkbUsable(c)) return std::nullopt;
  // Read at each press: both questions go out before either answer is
  // awaited, so the press waits for one round trip.
  const auto controlsAsked = xcb_xkb_get_controls(c, XCB_XKB_ID_USE_CORE_KBD);
  const auto coreAsked = xcb_get_keyboard_control(c);
  auto* controls = xcb_xkb_get_controls_reply(c, controlsAsked, nullptr);
  auto* core = xcb_get_keyboard_control_reply(c, coreAsked, nullptr);
  std::optional<KeyRepeat> t;
  if (controls) {
    t.emplace();
    t->enabled = (controls->enabledControls & XCB_XKB_BOOL_CTRL_REPEAT_KEYS) != 0;
    t->delay = milliseconds(controls->repeatDelay);
    t->interval = milliseconds(controls->repeatInterval);
    // "xset r off" switches the core protocol's global repeat off.
    if (core && core->global_auto_repeat == XCB_AUTO_REPEAT_MODE_OFF) t->enabled = false;
  }
  std::free(controls);
  std::free(core);
  return t;
}
#else
std::optional<KeyRepeat> xServerRepeat() { return std::nullopt; }
#endif

KeyRepeat styleHintRepeat() {
  KeyRepeat t;
  const QStyleHints* hints = QGuiApplication::styleHints();
  const int rate = hints ? hints->keyboardAutoRepeatRate() : 0;  // repeats per second
  t.enabled = rate > 0;
  if (rate > 0) t.interval = milliseconds(1000 / rate);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  if (hints) t.delay = milliseconds(hints->keyboardAutoRepeatDelay());
#else
  t.delay = milliseconds(500);  // Qt says nothing of the delay before 6.5
#endif
  return t;
}

}  // namespace

KeyRepeat keyRepeat() {
  if (auto fromX = xServerRepeat()) return *fromX;
  return styleHintRepeat();
}

}  // namespace desktop
