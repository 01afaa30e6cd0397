// A replay: the events the game core received in one game, in their order,
// and the file that keeps them. The core does nothing but what these events
// and the seed of its one reseed make it do, so replaying them reproduces the
// game frame for frame.
//
// Frame ticks are not stored one by one: every event carries the number of
// frame ticks the core had run before it, so the ticks between two events are
// implied by their counts. The game-over timer's ticks are stored, since the
// frame count stands still while the field narrows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace replay {

enum class Kind : std::uint8_t {
  KeyDown = 1,     // code: the key code the core's key handler got
  KeyUp = 2,       // code: as KeyDown
  LevelTick = 3,   // the level timer
  ShrinkTick = 4,  // the game-over timer
  Pause = 5,       // code: the window that paused play (PauseBy)
  Resume = 6,      // play went on again
  End = 7,         // code: how the game ended (EndBy); always the last event
};

enum class PauseBy : std::int16_t { Help = 1, Version = 2 };
enum class EndBy : std::int16_t { Result = 1, Quit = 2 };

struct Event {
  Kind kind{};
  std::int16_t code = 0;
  std::uint32_t frame = 0;  // frame ticks run before this event
  bool operator==(const Event&) const = default;
};

struct Header {
  std::string programVersion;  // the version of the program that recorded it
  std::uint64_t seed = 0;      // what the core's one reseed gets
};

// How the recorded game came out, stored with its End event so that a
// replay can be checked against it.
struct Outcome {
  std::int16_t score = 0;
  std::uint64_t frameDigest = 0;  // frameDigest() of the field as the game ended
  bool operator==(const Outcome&) const = default;
};

struct Replay {
  Header header;
  std::vector<Event> events;  // ends with exactly one End event
  Outcome outcome;
};

// A file that is no replay this program can play. what() is one line naming
// the file and the reason.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The recording could not be written; what() names the file and the reason.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks a whole replay: format, version, every record, the order
// of the events, the limits of a real game. `name` is what messages call it.
Replay readReplay(const std::string& path);
Replay parseReplay(std::span<const std::byte> bytes, const std::string& name);

// The file's bytes for a replay (what Recorder writes, all at once).
std::vector<std::byte> serialise(const Replay& r);

// Writes a game as it is played: the header at once, then each event as it
// comes, flushed to a temporary file beside `path`, so that a killed program
// leaves what was played; finish() puts the whole file in place atomically.
class Recorder {
 public:
  // Throws WriteError when the file cannot be started.
  Recorder(std::string path, Header header);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void add(const Event& e);
  // Writes the End event and the outcome, and renames the file into place.
  // Throws WriteError; the temporary file is then kept.
  void finish(EndBy how, const Outcome& outcome);
  bool finished() const { return finished_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string partPath_;
  int fd_ = -1;
  bool finished_ = false;
};

}  // namespace replay
