// When held keys repeat: each key on its own, its first repeat `delay` after
// its press and then one every `interval`, whatever other keys are pressed or
// let go meanwhile (the X server repeats only the key pressed last). The game
// controllers' held buttons and the main window's held keys both keep to it.
// Plain logic: the clock comes from outside.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace input {

using Clock = std::chrono::steady_clock;

// The desktop's keyboard repeat. Off when the desktop repeats no keys.
struct RepeatTiming {
  bool enabled = true;
  std::chrono::milliseconds delay{660};
  std::chrono::milliseconds interval{40};
};

class Repeats {
 public:
  // `key` went down at `now` and repeats by `timing`; one already held keeps
  // the count it has. A timing that is off repeats nothing.
  void press(int key, RepeatTiming timing, Clock::time_point now);
  void release(int key);
  void releaseAll();

  // The keys whose repeat is due by `now`, in the order of their numbers,
  // one repeat each: a late look is not made up with a burst, and the rate
  // goes on from then.
  std::vector<int> due(Clock::time_point now);
  // When the next repeat falls due; nothing while no key repeats.
  std::optional<Clock::time_point> next() const;

 private:
  struct Held {
    Clock::time_point next;
    std::chrono::milliseconds interval;
  };
  std::map<int, Held> held_;
};

}  // namespace input
