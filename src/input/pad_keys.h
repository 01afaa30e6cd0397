// What the game controllers' buttons and sticks mean as keys: the d-pad and
// the left stick are the four arrows, the south button is Z, Start and the
// shoulder buttons press and move between a window's buttons, and Back
// (Select) opens the help window as P does. Every pad that
// is plugged in adds to one shared set of held keys, and each held arrow and
// Z repeats at the desktop's keyboard rate, as a held key does (repeats.h).
// Plain logic: the clock and the pads come from outside.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "input/repeats.h"

namespace input {

// The pad buttons that mean something here.
enum class Button { Up, Down, Left, Right, South, Start, LeftShoulder, RightShoulder, Back };
constexpr int kButtons = 9;

enum class Axis { LeftX, LeftY };

// What the pads ask for once merged. Up to Fire they stand for keyboard keys.
enum class Key { Up, Down, Left, Right, Fire, Start, PreviousButton, NextButton, Help };
constexpr int kKeys = 9;

enum class Stroke { Press, Repeat, Release };

struct KeyEvent {
  Key key;
  Stroke stroke;
  bool operator==(const KeyEvent&) const = default;
};

// A stick must lean this far to press its direction, and come back inside
// the smaller bound to release it, so a stick resting near the edge of the
// dead zone does not chatter.
constexpr int kStickPress = 16384;   // half way
constexpr int kStickRelease = 8192;  // a quarter

class PadKeys {
 public:
  using Events = std::vector<KeyEvent>;

  explicit PadKeys(RepeatTiming timing);

  // A pad's button went down or up.
  Events button(int pad, Button which, bool down, Clock::time_point now);
  // A pad's stick axis moved; SDL's range, -32768 to 32767, negative is left or up.
  Events axis(int pad, Axis which, int value, Clock::time_point now);
  // A pad went away: whatever it held is let go.
  Events removed(int pad, Clock::time_point now);
  // The repeats that are due by `now`.
  Events repeats(Clock::time_point now);

  bool anyHeld() const;

 private:
  struct Pad {
    std::array<bool, kButtons> buttons{};
    int stickX = 0;  // -1, 0 or 1 after the dead zone
    int stickY = 0;
  };

  // Compares what the pads hold now with what was held and reports the change.
  Events settle(Clock::time_point now);
  std::array<bool, kKeys> wanted() const;

  RepeatTiming timing_;
  std::map<int, Pad> pads_;
  std::array<bool, kKeys> held_{};
  Repeats repeats_;
};

// Whether a held key repeats: the arrows and Z do, the window keys do not.
constexpr bool repeats(Key key) { return key <= Key::Fire; }

// The stick's direction after the dead zone with hysteresis: `current` is
// -1, 0 or 1, and so is the result.
int stickDirection(int current, int value);

}  // namespace input
