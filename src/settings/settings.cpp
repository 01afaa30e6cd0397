#include "settings/settings.h"

#include <algorithm>

namespace settings {

namespace {

constexpr std::array<std::string_view, kActionCount> kActionNames{"left", "up",    "right", "down",
                                                                  "fire", "pause", "mute"};

// The named keys other than letters, digits and the function keys. Escape,
// Tab and F11 are the windows' own (leaving, moving the focus, full
// screen), so they are not here.
struct Named {
  KeyCode code;
  std::string_view name;
};
constexpr Named kNamed[] = {{37, "Left"},    {38, "Up"},  {39, "Right"}, {40, "Down"},   {16, "Shift"},
                            {17, "Control"}, {18, "Alt"}, {32, "Space"}, {13, "Return"}, {8, "Backspace"}};

bool isLetterOrDigit(KeyCode code) { return (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'); }
bool isFunctionKey(KeyCode code) { return code >= 112 && code <= 123 && code != 122; }

}  // namespace

std::string_view actionName(Action action) { return kActionNames[std::size_t(action)]; }

Keys defaultKeys() { return {37, 38, 39, 40, 'Z', 'P', 'M'}; }

KeyCode& keyOf(Keys& keys, Action action) { return keys[std::size_t(action)]; }
KeyCode keyOf(const Keys& keys, Action action) { return keys[std::size_t(action)]; }

std::optional<Action> actionOf(const Keys& keys, KeyCode code) {
  const auto it = std::ranges::find(keys, code);
  if (it == keys.end()) return std::nullopt;
  return Action(it - keys.begin());
}

std::string keyName(KeyCode code) {
  for (const Named& n : kNamed)
    if (n.code == code) return std::string(n.name);
  if (isLetterOrDigit(code)) return std::string(1, char(code));
  if (isFunctionKey(code)) {
    // Built in place: GCC 12 warns falsely (-Wrestrict) on "F" + a string.
    std::string name = std::to_string(code - 111);
    return name.insert(0, 1, 'F');
  }
  return "";
}

std::optional<KeyCode> keyByName(std::string_view name) {
  for (KeyCode code = 0; code < 256; ++code)
    if (const std::string n = keyName(code); !n.empty() && n == name) return code;
  return std::nullopt;
}

}  // namespace settings
