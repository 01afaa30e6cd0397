#include "desktop/window_state.h"

#include <QWidget>
#include <algorithm>

#include "desktop/x11.h"

namespace desktop {

namespace {

// ICCCM WM_STATE: 0 withdrawn, 1 normal, 3 iconic; absent before a window
// manager took the window on or after it let it go.
std::optional<std::uint32_t> wmState(WId id) {
  const auto state = x11::property(id, "WM_STATE");
  if (state.empty()) return std::nullopt;
  return state[0];
}

}  // namespace

bool withdrawn(const QWidget* window) {
  const WId id = window->internalWinId();
  if (!x11::available() || !id) return true;
  const auto state = wmState(id);
  return !state || *state == 0;
}

std::optional<OnScreen> onScreen(const QWidget* window) {
  const WId id = window->internalWinId();
  if (!x11::available() || !id) return std::nullopt;
  const auto size = x11::size(id);
  const auto corner = x11::screenPosition(id);
  if (!size || !corner) return std::nullopt;
  OnScreen on;
  on.managed = wmState(id) == 1u;
  const auto states = x11::property(id, "_NET_WM_STATE");
  on.fullScreen = std::find(states.begin(), states.end(), x11::atom("_NET_WM_STATE_FULLSCREEN")) != states.end();
  on.client = QRect(*corner, *size);
  return on;
}

}  // namespace desktop
