/*
 * Turns pad input into key strokes by recomputing the whole state: button, axis and removed only
 * update what is kept per pad, then settle compares the keys that wanted derives from it with
 * held_ and returns the differences. Repeats come separately, when the caller polls repeats with
 * the same clock.
 */
#include "input/pad_keys.h"

#include <algorithm>

namespace input {

namespace {

constexpr int index(Button b) { return int(b); }
constexpr int index(Key k) { return int(k); }

}  // namespace

// With the bounds 16384 and 8192, a stick read at 16384, 10000 and 8192 in turn gives 1, 1, 0: the
// release bound itself already lets go. A swing from 1 straight to -20000 falls through to the
// press tests and gives -1.
int stickDirection(int current, int value) {
  if (current < 0 && value < -kStickRelease) return -1;
  if (current > 0 && value > kStickRelease) return 1;
  if (value <= -kStickPress) return -1;
  if (value >= kStickPress) return 1;
  return 0;
}

PadKeys::PadKeys(RepeatTiming timing) : timing_(timing) {}

PadKeys::Events PadKeys::button(int pad, Button which, bool down, Clock::time_point now) {
  // The first event from a pad creates its entry here, with nothing held.
  pads_[pad].buttons[index(which)] = down;
  return settle(now);
}

PadKeys::Events PadKeys::axis(int pad, Axis which, int value, Clock::time_point now) {
  Pad& p = pads_[pad];
  int& direction = which == Axis::LeftX ? p.stickX : p.stickY;
  direction = stickDirection(direction, value);
  return settle(now);
}

PadKeys::Events PadKeys::removed(int pad, Clock::time_point now) {
  pads_.erase(pad);
  return settle(now);
}

std::array<bool, kKeys> PadKeys::wanted() const {
  std::array<bool, kKeys> w{};
  // ORs over the pads, so a key stays wanted until the last pad holding it lets go.
  auto want = [&w](Key k, bool on) { w[index(k)] = w[index(k)] || on; };
  for (const auto& [id, p] : pads_) {
    const auto& b = p.buttons;
    want(Key::Up, b[index(Button::Up)] || p.stickY < 0);
    want(Key::Down, b[index(Button::Down)] || p.stickY > 0);
    want(Key::Left, b[index(Button::Left)] || p.stickX < 0);
    want(Key::Right, b[index(Button::Right)] || p.stickX > 0);
    want(Key::Fire, b[index(Button::South)]);
    want(Key::Start, b[index(Button::Start)]);
    want(Key::PreviousButton, b[index(Button::LeftShoulder)]);
    want(Key::NextButton, b[index(Button::RightShoulder)]);
    want(Key::Help, b[index(Button::Back)]);
  }
  return w;
}

PadKeys::Events PadKeys::settle(Clock::time_point now) {
  const auto w = wanted();
  Events events;
  // Releases first: a key-up stops every movement, so a press reported
  // before it in the same change would be lost at once.
  for (int k = 0; k < kKeys; ++k) {
    if (held_[k] && !w[k]) {
      held_[k] = false;
      repeats_.release(k);
      events.push_back({Key(k), Stroke::Release});
    }
  }
  for (int k = 0; k < kKeys; ++k) {
    if (!held_[k] && w[k]) {
      held_[k] = true;
      // Qualified because the member repeats(now) hides the free function.
      if (input::repeats(Key(k))) repeats_.press(k, timing_, now);
      events.push_back({Key(k), Stroke::Press});
    }
  }
  return events;
}

PadKeys::Events PadKeys::repeats(Clock::time_point now) {
  Events events;
  for (const int k : repeats_.due(now)) events.push_back({Key(k), Stroke::Repeat});
  return events;
}

bool PadKeys::anyHeld() const {
  return std::any_of(held_.begin(), held_.end(), [](bool down) { return down; });
}

}  // namespace input
