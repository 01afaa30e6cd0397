/*
 * Keeps the time of the next repeat for each held key and moves it on when due reports that key;
 * nothing fires unless the caller polls.
 */
#include "input/repeats.h"

#include <algorithm>

namespace input {

void Repeats::press(int key, RepeatTiming timing, Clock::time_point now) {
  if (!timing.enabled || held_.count(key)) return;
  // A zero interval would repeat without end.
  held_[key] = {now + timing.delay, std::max(timing.interval, std::chrono::milliseconds(1))};
}

void Repeats::release(int key) { held_.erase(key); }

void Repeats::releaseAll() { held_.clear(); }

std::vector<int> Repeats::due(Clock::time_point now) {
  std::vector<int> keys;
  for (auto& [key, h] : held_) {
    if (now < h.next) continue;
    keys.push_back(key);
    h.next += h.interval;
    // With an interval of 40, a repeat due at 660 but seen at 750 moves to 700, already past, so
    // 790 is taken.
    if (h.next <= now) h.next = now + h.interval;
  }
  return keys;
}

std::optional<Clock::time_point> Repeats::next() const {
  std::optional<Clock::time_point> first;
  for (const auto& [key, h] : held_)
    if (!first || h.next < *first) first = h.next;
  return first;
}

}  // namespace input
