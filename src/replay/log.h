// A replay: the events the game core received in one game, in their order,
// and the file that keeps them. The core does nothing but what these events
// and the seed of its one reseed make it do, so replaying them reproduces the
// game frame for frame.
//
// Frame ticks are not stored one by one: every event carries the number of
// frame ticks the core had run before it, so the ticks between two events are
// implied by their counts. The game-over timer's ticks are stored, since the
// frame count stands still while the field narrows.
//
// The file, little-endian: "NUPOREPL", the format version (u16), the length
// of the program's version (u16, at most kMaxVersionLength) and its bytes,
// the seed (u64), a CRC-32 of all that (u32); then one 11-byte record per
// event: kind (u8), code (i16), frame count (u32) and a check (u32): the
// CRC-32 of the record's first 7 bytes continued from the check before it,
// so a torn, flipped, lost or moved record shows. The End record is followed
// by the outcome: score (i16), frame digest (u64) and its check (u32).
//
// Format versions: 1, and 2, which adds the end at the recording's limit
// (EndBy::Limit). A version 1 file reads as it always did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/posix_file.h"
#include "game/tick.h"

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
// Result: the result window opened. Quit: the player quit. Limit (format 2
// on): the recording reached kMaxFrames and stopped there, the game going on
// unrecorded.
enum class EndBy : std::int16_t { Result = 1, Quit = 2, Limit = 3 };

inline constexpr char kMagic[8] = {'N', 'U', 'P', 'O', 'R', 'E', 'P', 'L'};
inline constexpr std::uint16_t kFormatVersion = 2;   // what the recorder writes
inline constexpr std::uint16_t kLimitEndVersion = 2;  // the first with EndBy::Limit
inline constexpr std::size_t kMaxVersionLength = 64;
// Limits of a real game, past which a file is refused. Play: two hours of
// frame ticks at the game's pace; a game that goes on longer is recorded up to
// there (EndBy::Limit) and goes on unrecorded. Events at one frame
// count: play stands still only while help or the version window is open
// (the level timer ticks on, one event every 7 seconds, so this is a pause of
// more than five days) or while the field narrows at the end.
inline constexpr std::uint32_t kMaxFrames = 2u * 60u * 60u * std::uint32_t(game::kTicksPerSecond);
inline constexpr std::uint32_t kMaxEventsPerFrame = 65536;
// Key codes are the classic virtual-key codes; 255 is the program's "some
// other key", whose release still stops the hero.
inline constexpr std::int16_t kMinKeyCode = 1;
inline constexpr std::int16_t kMaxKeyCode = 255;
// The largest file read: two hours with a key event every tick many times
// over. A larger file is refused by its size before it is read.
inline constexpr std::size_t kMaxFileBytes = 32u << 20;

// The file's layout: a record, the outcome after the End record, and the
// part of a record that its check covers.
inline constexpr std::size_t kRecordBytes = 11;   // kind, code, frame, check
inline constexpr std::size_t kOutcomeBytes = 14;  // score, digest, check
inline constexpr std::size_t kCheckedBytes = 7;   // kind, code, frame

// The file's checks: CRC-32 (the zlib one), continued from `crc`.
std::uint32_t crc32(std::span<const std::byte> data, std::uint32_t crc = 0);

struct Event {
  Kind kind{};
  std::int16_t code = 0;
  std::uint32_t frame = 0;  // frame ticks run before this event
  bool operator==(const Event&) const = default;
};

struct Header {
  std::string programVersion;  // the version of the program that recorded it
  std::uint64_t seed = 0;      // the clock's reading as the game began
  std::uint16_t format = kFormatVersion;  // the file's format version
};

// The core reseeds its random source from the clock at every respawn of the
// cloud. A recorded game reads the clock once, for the header, and gives its
// n-th reseed (counting from 0) seed + n: one stored number then stands for
// them all, and the reseeds still differ from one another.
class Seeds {
 public:
  explicit Seeds(const Header& h) : next_(h.seed) {}
  std::uint64_t next() { return next_++; }

 private:
  std::uint64_t next_;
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
  // Throws WriteError when the file cannot be started, leaving nothing
  // behind. The temporary file is `path` + ".part"; one already there (left
  // by a recording that did not finish, or another copy's recording under
  // way) is never overwritten, and the error says which it is and what to
  // do about it.
  Recorder(std::string path, Header header);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Writes the event at once; the data reaches the disk at least once a
  // second. Throws WriteError (a full disk, say, or an event past
  // kMaxFrames, which no reader would take); the file written so far is
  // kept. A temporary file deleted meanwhile is written again; one put in
  // its place by someone else stops the recording.
  void add(const Event& e);
  // Writes the End event at `frame` (the frame ticks run in the whole game,
  // which may be more than the last event's count, at most kMaxFrames) and
  // the outcome, and renames the file into place: the file this recorder
  // wrote, in the folder it began in. One deleted during the game is written
  // again first. Throws WriteError, whose message names only files that are
  // there: the temporary file when it is kept.
  void finish(EndBy how, std::uint32_t frame, const Outcome& outcome);
  // For a run that ends before its game began: the temporary file, holding
  // no play, is removed (when it is still the one written here).
  void abandon();
  bool finished() const { return finished_; }
  const std::string& path() const { return path_; }
  const std::string& partPath() const { return partPath_; }

 private:
  void write(const std::vector<std::byte>& bytes);
  [[noreturn]] void fail(const std::string& reason);
  // What the file in the way at the temporary name is, and what to do.
  std::string inTheWay() const;
  // Takes the file just opened as the one written here.
  void hold();
  // Whether `name` in the folder is the file written here.
  bool holdsName(const std::string& name) const;
  // Removes `name` if it is the file written here, and closes that.
  void removeOurs(const std::string& name);
  // Writes the temporary file afresh from the one held open, which is no
  // longer at its name; "" or why it cannot be.
  std::string writeAgain();
  // Throws WriteError when the file written here is gone from its name and
  // cannot be written there again.
  void keepAtItsName();

  std::string path_;
  std::string partPath_;
  std::string name_;      // path_'s and partPath_'s last parts, in folder_
  std::string partName_;
  files::Fd folder_;      // the folder of both
  files::Fd fd_;
  std::uint64_t device_ = 0;  // the file written here
  std::uint64_t inode_ = 0;
  bool finished_ = false;
  std::uint32_t check_ = 0;       // the last record's check, which the next continues
  std::int64_t lastSyncMs_ = 0;   // steady clock, when the data last reached the disk
};

}  // namespace replay
