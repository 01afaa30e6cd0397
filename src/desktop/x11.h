// The few X11 requests the window services make themselves, on Qt's own
// connection: atoms, a window's 32-bit properties, a message to the window
// manager, where a window lies on the screen, who has the keyboard and which
// keys are down; and that connection itself for the play field's shared
// memory. Off X11 (another Qt platform) every call
// does nothing and reports nothing.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace desktop::x11 {

// Qt's own connection to the X server; null off X11.
xcb_connection_t* connection();
bool available();
// 0 when there is no such atom or no X11.
std::uint32_t atom(const char* name);
// The 32-bit items of a window's property; empty when it is not there.
std::vector<std::uint32_t> property(WId window, const char* name);
// Replaces a window's property with a list of atoms.
void setAtoms(WId window, const char* name, const std::vector<std::uint32_t>& atoms);
// Replaces a window's property with 32-bit items of the type named `type`.
void setItems(WId window, const char* name, const char* type, const std::vector<std::uint32_t>& items);
// Whether a window manager runs that lists the EWMH feature as supported.
bool windowManagerSupports(const char* feature);
// The name the running window manager gives itself (_NET_WM_NAME on its
// check window: "Openbox", "IceWM ...", "Xfwm4"); empty when none says.
QByteArray windowManagerName();
// A client message about `window` to the window manager, through the root window.
void tellWindowManager(WId window, const char* message, const std::array<std::uint32_t, 5>& data);
// The ICCCM window gravity the window's size hints give, NorthWest (1) when
// they give none; Static (10) means a position requested is the client's,
// any other the frame's.
constexpr std::uint32_t kStaticGravity = 10;
std::uint32_t gravity(WId window);
// Asks for the window to be moved to `position`, read as its gravity says.
void requestPosition(WId window, QPoint position);
// The window's size in the X server's own pixels.
std::optional<QSize> size(WId window);
// Where the window's top-left pixel lies on the screen.
std::optional<QPoint> screenPosition(WId window);

// Waits until the X server has carried out every request sent so far on
// our connection (what the play field put is then on the screen).
void sync();

// Who holds the keyboard now, as the X server says (Qt's own idea of the
// focus can lag behind, or miss a window manager's own window taking it).
enum class Holder {
  Us,       // a window of this program
  Nobody,   // no window, the root, or a window of the window manager's own
  Other,    // another program's window
  Unknown,  // not X11
};
struct Focus {
  Holder holder = Holder::Unknown;
  WId window = 0;  // the window that has it, when it is ours
};
Focus keyboardFocus();
// Gives one of this program's windows the keyboard at once, without the
// window manager: for a window of ours that has it to pass it on.
void giveKeyboard(WId window);
// A window of ours that nobody sees and no window manager manages (input
// only, mapped off the screen), which can hold the keyboard; 0 off X11.
WId createKeyboardHolder();
void destroyWindow(WId window);
// The X key codes (Qt's native scan codes on X11) of the keys held down now;
// empty off X11.
std::vector<std::uint32_t> keysDown();

// Calls `handler` each time the keyboard comes to `window`, with the keys
// that were down at that very moment, as the X server reports them with the
// focus (KeymapNotify); asking afterwards would also count a key pressed
// just after. Off X11 it is never called.
using KeysOnFocus = std::function<void(const std::vector<std::uint32_t>& keys)>;
void watchKeysOnFocus(WId window, KeysOnFocus handler);

}  // namespace desktop::x11
