// The pads' buttons and sticks as keys: presses and releases, the stick's
// dead zone and hysteresis, several pads at once, and the keyboard-like
// repeat of held keys.
#include "input/pad_keys.h"

#include <gtest/gtest.h>

using namespace input;
using namespace std::chrono_literals;

namespace {

const Clock::time_point t0{};
const RepeatTiming kTiming{true, 500ms, 40ms};

KeyEvent press(Key k) { return {k, Stroke::Press}; }
KeyEvent release(Key k) { return {k, Stroke::Release}; }
KeyEvent repeat(Key k) { return {k, Stroke::Repeat}; }
using Events = PadKeys::Events;

}  // namespace

struct StickCase {
  int current, value, want;
};

TEST(Stick, DeadZoneWithHysteresis) {
  const StickCase cases[] = {
      {0, 0, 0},    {0, 16383, 0}, {0, 16384, 1},   {0, -16384, -1}, {0, -32768, -1}, {0, 32767, 1},   {1, 16000, 1},
      {1, 8193, 1}, {1, 8192, 0},  {-1, -8193, -1}, {-1, -8192, 0},  {-1, 32767, 1},  {1, -32768, -1}, {-1, 12000, 0},
  };
  for (const StickCase& c : cases)
    EXPECT_EQ(stickDirection(c.current, c.value), c.want) << c.current << " at " << c.value;
}

TEST(PadKeys, DpadAndSouthPressAndReleaseTheirKeys) {
  PadKeys keys(kTiming);
  struct Step {
    Button button;
    bool down;
    Events want;
  };
  const Step steps[] = {
      {Button::Left, true, {press(Key::Left)}},
      {Button::South, true, {press(Key::Fire)}},
      {Button::Left, false, {release(Key::Left)}},
      {Button::South, false, {release(Key::Fire)}},
      {Button::Start, true, {press(Key::Start)}},
      {Button::RightShoulder, true, {press(Key::NextButton)}},
      {Button::LeftShoulder, true, {press(Key::PreviousButton)}},
      {Button::Back, true, {press(Key::Help)}},
      {Button::Back, false, {release(Key::Help)}},
  };
  for (const Step& s : steps) EXPECT_EQ(keys.button(1, s.button, s.down, t0), s.want);
  EXPECT_TRUE(keys.anyHeld());
}

TEST(PadKeys, StickPressesOnceAndReleasesWhenItComesBack) {
  PadKeys keys(kTiming);
  EXPECT_EQ(keys.axis(1, Axis::LeftX, -20000, t0), Events{press(Key::Left)});
  EXPECT_EQ(keys.axis(1, Axis::LeftX, -30000, t0), Events{});  // still the same direction
  EXPECT_EQ(keys.axis(1, Axis::LeftX, -12000, t0), Events{});  // inside the press bound, outside the release one
  EXPECT_EQ(keys.axis(1, Axis::LeftX, -4000, t0), Events{release(Key::Left)});
  EXPECT_EQ(keys.axis(1, Axis::LeftY, 30000, t0), Events{press(Key::Down)});
  EXPECT_EQ(keys.axis(1, Axis::LeftY, -30000, t0), (Events{release(Key::Down), press(Key::Up)}));
  EXPECT_TRUE(keys.anyHeld());
}

// A key-up stops all movement, so when the stick swings from one side to
// the other the release must come before the new press.
TEST(PadKeys, ReleaseComesBeforeTheNewPress) {
  PadKeys keys(kTiming);
  keys.axis(1, Axis::LeftX, 32767, t0);
  EXPECT_EQ(keys.axis(1, Axis::LeftX, -32768, t0), (Events{release(Key::Right), press(Key::Left)}));
}

TEST(PadKeys, DpadAndStickTogetherAreOneKey) {
  PadKeys keys(kTiming);
  EXPECT_EQ(keys.button(1, Button::Up, true, t0), Events{press(Key::Up)});
  EXPECT_EQ(keys.axis(1, Axis::LeftY, -32768, t0), Events{});
  EXPECT_EQ(keys.button(1, Button::Up, false, t0), Events{});  // the stick still holds it
  EXPECT_EQ(keys.axis(1, Axis::LeftY, 0, t0), Events{release(Key::Up)});
}

TEST(PadKeys, SeveralPadsShareTheKeysAndAGonePadLetsGo) {
  PadKeys keys(kTiming);
  EXPECT_EQ(keys.button(1, Button::South, true, t0), Events{press(Key::Fire)});
  EXPECT_EQ(keys.button(2, Button::South, true, t0), Events{});
  EXPECT_EQ(keys.button(2, Button::Right, true, t0), Events{press(Key::Right)});
  EXPECT_EQ(keys.button(1, Button::South, false, t0), Events{});  // pad 2 still fires
  EXPECT_EQ(keys.removed(2, t0), (Events{release(Key::Right), release(Key::Fire)}));
  EXPECT_FALSE(keys.anyHeld());
  EXPECT_EQ(keys.removed(7, t0), Events{});  // never seen: nothing to let go
}

TEST(PadKeys, HeldArrowsAndFireRepeatAtTheDesktopRate) {
  PadKeys keys(kTiming);
  keys.button(1, Button::South, true, t0);
  keys.button(1, Button::Start, true, t0);         // no repeat
  keys.button(1, Button::LeftShoulder, true, t0);  // no repeat
  keys.button(1, Button::Back, true, t0);          // no repeat
  EXPECT_EQ(keys.repeats(t0 + 499ms), Events{});
  EXPECT_EQ(keys.repeats(t0 + 500ms), Events{repeat(Key::Fire)});
  EXPECT_EQ(keys.repeats(t0 + 520ms), Events{});
  EXPECT_EQ(keys.repeats(t0 + 540ms), Events{repeat(Key::Fire)});
  keys.button(1, Button::Left, true, t0 + 550ms);
  EXPECT_EQ(keys.repeats(t0 + 580ms), Events{repeat(Key::Fire)});
  EXPECT_EQ(keys.repeats(t0 + 1050ms), (Events{repeat(Key::Left), repeat(Key::Fire)}));
  // A late look brings one repeat, not the ones it missed, and the rate goes
  // on from then.
  EXPECT_EQ(keys.repeats(t0 + 1500ms), (Events{repeat(Key::Left), repeat(Key::Fire)}));
  EXPECT_EQ(keys.repeats(t0 + 1539ms), Events{});
  EXPECT_EQ(keys.repeats(t0 + 1540ms), (Events{repeat(Key::Left), repeat(Key::Fire)}));
  keys.button(1, Button::South, false, t0 + 1550ms);
  EXPECT_EQ(keys.repeats(t0 + 1580ms), Events{repeat(Key::Left)});
}

TEST(PadKeys, NoRepeatWhenTheDesktopRepeatsNoKeys) {
  PadKeys keys({false, 500ms, 40ms});
  keys.button(1, Button::Down, true, t0);
  EXPECT_EQ(keys.repeats(t0 + 10s), Events{});
}

TEST(PadKeys, ANewPressStartsItsOwnDelay) {
  PadKeys keys(kTiming);
  keys.button(1, Button::South, true, t0);
  keys.button(1, Button::South, false, t0 + 400ms);
  keys.button(1, Button::South, true, t0 + 450ms);
  EXPECT_EQ(keys.repeats(t0 + 900ms), Events{});
  EXPECT_EQ(keys.repeats(t0 + 950ms), Events{repeat(Key::Fire)});
}
