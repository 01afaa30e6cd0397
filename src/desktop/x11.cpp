/*
 * Talks to the X server over Qt's own xcb connection: questions wait for the server's reply,
 * changes are queued and flushed at once. Functions fetch the connection at each call and give an
 * empty, zero or null answer without one, so callers need no platform check. Names become numbers
 * through atom(), and property() reads the lists from which the window manager's name, its
 * features, the gravity and part of the focus answer are worked out. The state that lasts between
 * calls is an event filter in Qt's event stream, which pairs a focus change with the key map sent
 * after it. A build without xcb gets stubs with the same empty answers.
 */
#include "desktop/x11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif
#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define NUPORO_HAVE_XCB 1
#endif

namespace desktop::x11 {

#ifdef NUPORO_HAVE_XCB

// Null before the application object exists as well as on another platform. Qt owns the
// connection, so nobody here may close it.
xcb_connection_t* connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

namespace {

// The root of the first screen in the server's setup data; `c` must not be null.
xcb_window_t root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

}  // namespace

bool available() { return connection() != nullptr; }

// Each call is a round trip to the server. The 0 passed for only-if-exists makes the server create
// a name it does not know yet, so a result of 0 means no connection or a failed request. xcb hands
// replies over as malloc'ed memory, hence the free, which a null reply passes through harmlessly.
std::uint32_t atom(const char* name) {
  xcb_connection_t* c = connection();
  if (!c) return 0;
  auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const std::uint32_t a = reply ? reply->atom : 0;
  std::free(reply);
  return a;
}

std::vector<std::uint32_t> property(WId window, const char* name) {
  std::vector<std::uint32_t> items;
  xcb_connection_t* c = connection();
  const std::uint32_t a = atom(name);
  if (!c || !a || !window) return items;
  auto* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, xcb_window_t(window), a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
  // Items of 8 or 16 bits are not taken, so such a property reads as empty. The request's 1024
  // counts four-byte units, so a longer list is cut there; the value's length comes in bytes, so
  // 12 bytes give 3 items.
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    items.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return items;
}

// The old list is lost, so a caller that wants to keep entries must read them with property()
// first and pass them back in.
void setAtoms(WId window, const char* name, const std::vector<std::uint32_t>& atoms) {
  xcb_connection_t* c = connection();
  const std::uint32_t a = atom(name);
  if (!c || !a || !window) return;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window), a, XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()),
                      atoms.data());
  // xcb only buffers a request; without the flush it could sit there until something else sends
  // the buffer.
  xcb_flush(c);
}

void setItems(WId window, const char* name, const char* type, const std::vector<std::uint32_t>& items) {
  xcb_connection_t* c = connection();
  const std::uint32_t a = atom(name);
  const std::uint32_t t = atom(type);
  if (!c || !a || !t || !window) return;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window), a, t, 32, std::uint32_t(items.size()),
                      items.data());
  xcb_flush(c);
}

QByteArray windowManagerName() {
  xcb_connection_t* c = connection();
  if (!c) return {};
  const auto check = property(WId(root(c)), "_NET_SUPPORTING_WM_CHECK");
  const std::uint32_t name = atom("_NET_WM_NAME");
  // The root's property names a small window that the window manager keeps, and the name is read
  // from that window, not from the root.
  if (check.empty() || !check[0] || !name) return {};
  auto* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, check[0], name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
  QByteArray text;
  if (reply && reply->format == 8)
    text = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  std::free(reply);
  return text;
}

bool windowManagerSupports(const char* feature) {
  xcb_connection_t* c = connection();
  const std::uint32_t wanted = atom(feature);
  if (!c || !wanted) return false;
  for (std::uint32_t a : property(WId(root(c)), "_NET_SUPPORTED"))
    if (a == wanted) return true;
  return false;
}

void tellWindowManager(WId window, const char* message, const std::array<std::uint32_t, 5>& data) {
  xcb_connection_t* c = connection();
  const std::uint32_t type = atom(message);
  if (!c || !type || !window) return;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = xcb_window_t(window);
  event.type = type;
  for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
  // The event goes to the root with these two masks because that is where a window manager listens
  // for requests, as EWMH lays down.
  xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

std::uint32_t gravity(WId window) {
  // WM_NORMAL_HINTS: flags first, the gravity 18th; PWinGravity is flag 0x200.
  const auto hints = property(window, "WM_NORMAL_HINTS");
  // The 18th item has index 17; a shorter list, or one without the flag, falls back to NorthWest.
  return hints.size() >= 18 && (hints[0] & 0x200) ? hints[17] : 1;
}

void requestPosition(WId window, QPoint position) {
  xcb_connection_t* c = connection();
  if (!c || !window) return;
  // A negative coordinate wraps to a large unsigned value, which the server reads back as signed,
  // so -10 stays -10.
  const std::uint32_t values[] = {std::uint32_t(position.x()), std::uint32_t(position.y())};
  xcb_configure_window(c, xcb_window_t(window), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(c);
}

std::optional<QSize> size(WId window) {
  xcb_connection_t* c = connection();
  if (!c || !window) return std::nullopt;
  auto* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window)), nullptr);
  if (!reply) return std::nullopt;
  const QSize s(reply->width, reply->height);
  std::free(reply);
  return s;
}

// Translates the window's own (0, 0) into root coordinates, so a frame the window manager put
// around the window is already counted in.
std::optional<QPoint> screenPosition(WId window) {
  xcb_connection_t* c = connection();
  if (!c || !window) return std::nullopt;
  auto* reply =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, xcb_window_t(window), root(c), 0, 0), nullptr);
  if (!reply) return std::nullopt;
  const QPoint p(reply->dst_x, reply->dst_y);
  std::free(reply);
  return p;
}

Focus keyboardFocus() {
  xcb_connection_t* c = connection();
  if (!c) return {};
  auto* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  if (!reply) return {};
  const xcb_window_t w = reply->focus;
  std::free(reply);
  if (w == XCB_NONE || w == XCB_INPUT_FOCUS_POINTER_ROOT || w == root(c)) return {Holder::Nobody, 0};
  // Every window a client makes carries its client's id in the bits the
  // server's mask leaves out.
  const xcb_setup_t* setup = xcb_get_setup(c);
  // Clears the bits a client numbers its own windows with. With mask 0x1fffff, window 0x2600007
  // gives 0x2600000, which is ours if that is our id base.
  const auto client = [setup](xcb_window_t x) { return x & ~setup->resource_id_mask; };
  if (client(w) == setup->resource_id_base) return {Holder::Us, WId(w)};
  const auto check = property(WId(root(c)), "_NET_SUPPORTING_WM_CHECK");
  // The window manager's check window reveals its client id, so any other window of that client
  // counts as nobody's too.
  if (!check.empty() && check[0] && client(w) == client(check[0])) return {Holder::Nobody, 0};
  return {Holder::Other, 0};
}

void sync() {
  xcb_connection_t* c = connection();
  if (!c) return;
  // The server handles a connection's requests in order, so this reply cannot come before the
  // earlier ones are done. The answer itself is thrown away.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void giveKeyboard(WId window) {
  xcb_connection_t* c = connection();
  if (!c || !window) return;
  // Should the window stop being viewable, the focus passes to its parent. The current-time value
  // stands for the server's own time, so the request is not dropped as older than the last focus
  // change.
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window), XCB_CURRENT_TIME);
  xcb_flush(c);
}

WId createKeyboardHolder() {
  xcb_connection_t* c = connection();
  if (!c) return 0;
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t overrideRedirect = 1;
  // Override-redirect keeps the window manager from taking the window on. It is mapped all the
  // same, since X gives the focus only to a viewable window; one pixel at (-10, -10) lies outside
  // the screen. The caller ends it with destroyWindow().
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root(c), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
  xcb_map_window(c, w);
  xcb_flush(c);
  return WId(w);
}

void destroyWindow(WId window) {
  xcb_connection_t* c = connection();
  if (!c || !window) return;
  xcb_destroy_window(c, xcb_window_t(window));
  xcb_flush(c);
}

std::vector<std::uint32_t> keysDown() {
  std::vector<std::uint32_t> keys;
  xcb_connection_t* c = connection();
  if (!c) return keys;
  auto* reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
  if (!reply) return keys;
  // One bit for each key code: code 38 is byte 4, bit 6.
  for (std::uint32_t code = 0; code < 256; ++code)
    if (reply->keys[code / 8] & (1u << (code % 8))) keys.push_back(code);
  std::free(reply);
  return keys;
}

namespace {

// Sees the X events as Qt takes them: a FocusIn on a watched window and the
// KeymapNotify the server sends right after it.
class FocusKeysFilter : public QAbstractNativeEventFilter {
 public:
  // Made and installed at the first watch, and kept from then on. The application object must
  // exist by then, which watchKeysOnFocus() ensures by asking for the connection first.
  static FocusKeysFilter& instance() {
    static FocusKeysFilter* filter = [] {
      auto* f = new FocusKeysFilter;
      qGuiApp->installNativeEventFilter(f);
      return f;
    }();
    return *filter;
  }
  // A second handler for the same window replaces the first.
  void watch(xcb_window_t window, KeysOnFocus handler) { handlers_[window] = std::move(handler); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off before
    // comparing.
    switch (event->response_type & 0x7f) {
      case XCB_FOCUS_IN: focused_ = reinterpret_cast<const xcb_focus_in_event_t*>(event)->event; break;
      case XCB_KEYMAP_NOTIFY: {
        // KeymapNotify names no window, so it belongs to the FocusIn just before it. The server
        // also sends one after the pointer enters a window; resetting to 0 keeps that one from
        // calling the handler again, as no window is watched under 0.
        const auto it = handlers_.find(std::exchange(focused_, 0));
        if (it == handlers_.end()) break;
        // The map leaves out its first byte (key codes 0 to 7, never keys).
        const auto* map = reinterpret_cast<const xcb_keymap_notify_event_t*>(event);
        std::vector<std::uint32_t> keys;
        // With the first byte missing, each index moves down by one: code 38 is byte 3, bit 6.
        for (std::uint32_t code = 8; code < 256; ++code)
          if (map->keys[code / 8 - 1] & (1u << (code % 8))) keys.push_back(code);
        it->second(keys);
        break;
      }
      case XCB_DESTROY_NOTIFY:
        // The server may give the id out again, and a handler left behind would then answer for a
        // different window.
        handlers_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        break;
      default: break;
    }
    // False lets Qt go on to handle the event as usual.
    return false;
  }

 private:
  std::map<xcb_window_t, KeysOnFocus> handlers_;
  xcb_window_t focused_ = 0;
};

}  // namespace

void watchKeysOnFocus(WId window, KeysOnFocus handler) {
  xcb_connection_t* c = connection();
  if (!c || !window) return;
  // Asked for on top of the events Qt asked for on its window.
  auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)), nullptr);
  if (!attributes) return;
  // Setting a mask replaces this client's whole mask on the window, so the old bits must go along
  // or Qt would stop getting its own events there.
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_KEYMAP_STATE;
  std::free(attributes);
  xcb_change_window_attributes(c, xcb_window_t(window), XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  FocusKeysFilter::instance().watch(xcb_window_t(window), std::move(handler));
}

#else

// These match what the xcb versions return without a connection, including NorthWest (1) for the
// gravity and an unknown holder for the focus.
void watchKeysOnFocus(WId, KeysOnFocus) {}
xcb_connection_t* connection() { return nullptr; }
Focus keyboardFocus() { return {}; }
void sync() {}
void giveKeyboard(WId) {}
WId createKeyboardHolder() { return 0; }
void destroyWindow(WId) {}
std::vector<std::uint32_t> keysDown() { return {}; }
bool available() { return false; }
std::uint32_t atom(const char*) { return 0; }
std::vector<std::uint32_t> property(WId, const char*) { return {}; }
void setAtoms(WId, const char*, const std::vector<std::uint32_t>&) {}
void setItems(WId, const char*, const char*, const std::vector<std::uint32_t>&) {}
bool windowManagerSupports(const char*) { return false; }
QByteArray windowManagerName() { return {}; }
void tellWindowManager(WId, const char*, const std::array<std::uint32_t, 5>&) {}
std::uint32_t gravity(WId) { return 1; }
void requestPosition(WId, QPoint) {}
std::optional<QSize> size(WId) { return std::nullopt; }
std::optional<QPoint> screenPosition(WId) { return std::nullopt; }

#endif

}  // namespace desktop::x11
