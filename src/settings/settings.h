// The player's settings that last between runs: the scale, full screen, the
// two volumes, mute and the keys of the seven actions. Plain data and the key names the file
// writes; reading and writing the file is settings/file.h. No Qt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// What a key can be bound to, in the order the file and the window list them.
enum class Action { Left, Up, Right, Down, Fire, Pause, Mute };
inline constexpr std::size_t kActionCount = 7;

// The action's name in the file ("left", "fire", ...).
std::string_view actionName(Action action);

// Keys are the classic key codes of ui/keys.h: 37 to 40 the arrows, letters
// and digits as their upper-case characters, 112 to 123 F1 to F12.
using KeyCode = std::int16_t;
using Keys = std::array<KeyCode, kActionCount>;

// Today's keys: the arrows, Z (by its place on the keyboard), P and M.
Keys defaultKeys();

inline constexpr double kMinScale = 1.0;
inline constexpr double kMaxScale = 4.0;

struct Settings {
  double scale = 1.0;  // every window's size, from kMinScale to kMaxScale
  bool fullScreen = false;
  int musicVolume = 100;    // per cent
  int effectsVolume = 100;  // per cent
  bool mute = false;
  Keys keys = defaultKeys();
  bool operator==(const Settings&) const = default;
};

KeyCode& keyOf(Keys& keys, Action action);
KeyCode keyOf(const Keys& keys, Action action);

// The action bound to `code`, if any.
std::optional<Action> actionOf(const Keys& keys, KeyCode code);

// A key's name in the file and the window ("Left", "Z", "F5", "Space"), and
// back. Keys that may be bound have names; others give "".
std::string keyName(KeyCode code);
std::optional<KeyCode> keyByName(std::string_view name);

}  // namespace settings
