/*
 * Walks a recorded event list one clock step at a time, running the frame ticks implied by the gap
 * between an event's frame count and the ticks already run, and handing events to the feed. The
 * position in the list and the tick count move only forward, so a replay is played once per
 * player.
 */
#include "replay/player.h"

namespace replay {

// Keeps a reference, not a copy: the replay must outlive the player.
Player::Player(const Replay& replay) : replay_(replay) {}

bool Player::atEnd() const {
  if (next_ >= replay_.events.size()) return true;
  const Event& e = replay_.events[next_];
  return e.kind == Kind::End && e.frame <= frames_;
}

EndBy Player::endedBy() const { return replay_.events.empty() ? EndBy::Quit : EndBy(replay_.events.back().code); }

bool Player::step(Feed& feed) {
  const std::vector<Event>& events = replay_.events;
  while (!atEnd()) {
    // Events at frames 0 and 2 give: the first event and tick 1 in one step, tick 2 in the next,
    // then the second event.
    const Event& e = events[next_];
    // The next event comes after more frames: the frame tick comes first.
    if (e.frame > frames_) {
      feed.frameTick();
      ++frames_;
      return true;
    }
    ++next_;
    switch (e.kind) {
      case Kind::KeyDown: feed.keyDown(e.code); break;
      case Kind::KeyUp: feed.keyUp(e.code); break;
      case Kind::LevelTick: feed.levelTick(); break;
      case Kind::Pause: feed.pause(PauseBy(e.code)); break;
      case Kind::Resume: feed.resume(); break;
      case Kind::ShrinkTick: feed.shrinkTick(); return true;
      case Kind::End: return false;  // not reached: atEnd() holds there
    }
  }
  return false;
}

std::uint64_t frameDigest(const gfx::Surface& field) {
  std::uint64_t h = 0xCBF29CE484222325ULL;
  const int width = field.allocatedWidth();
  for (int y = 0; y < field.ScaleHeight(); ++y) {
    const gfx::Pixel* row = field.row(y);
    for (int x = 0; x < width; ++x)
      for (int b = 0; b < 4; ++b) {
        h ^= (row[x] >> (8 * b)) & 0xFF;
        h *= 0x100000001B3ULL;
      }
  }
  return h;
}

}  // namespace replay
