// Plays a replay back into the core: the program at 64 steps a second and
// the replay tool as fast as it can both go through this, so that both see
// the events in exactly the recorded order.
#pragma once

#include <cstdint>

#include "gfx/surfaces.h"
#include "replay/format.h"

namespace replay {

// Where the player sends what it replays.
class Feed {
 public:
  virtual ~Feed() = default;
  virtual void keyDown(std::int16_t code) = 0;
  virtual void keyUp(std::int16_t code) = 0;
  virtual void levelTick() = 0;
  virtual void frameTick() = 0;
  virtual void shrinkTick() = 0;
  virtual void pause(PauseBy by) = 0;
  virtual void resume() = 0;
};

class Player {
 public:
  explicit Player(const Replay& replay);

  // One step of the replay's clock: sends the events that came before the
  // next tick, then that tick (a frame tick or a game-over timer tick).
  // Returns false, sending nothing more, once only the End event is left and
  // the frame ticks before it (its frame count) have run.
  bool step(Feed& feed);

  bool atEnd() const;
  EndBy endedBy() const;
  std::uint32_t framesRun() const { return frames_; }

 private:
  const Replay& replay_;
  std::size_t next_ = 0;
  std::uint32_t frames_ = 0;
};

// The digest of the last frame: every pixel of M(0)'s allocation, row by row,
// whatever width the field has narrowed to (FNV-1a 64 over the pixels'
// little-endian bytes), so that a game over still tells its frames apart.
std::uint64_t frameDigest(const gfx::Surface& field);

}  // namespace replay
