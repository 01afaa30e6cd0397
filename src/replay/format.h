// A replay: the events the game core received in one game, in their order,
// and the layout of the file that keeps them (its reader and its recorder
// are replay/reader and replay/recorder). The core does nothing but what
// these events and the seed of its one reseed make it do, so replaying them
// reproduces the game frame for frame.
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
#include <string>
#include <vector>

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
inline constexpr std::uint16_t kFormatVersion = 2;    // what the recorder writes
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
  std::string programVersion;             // the version of the program that recorded it
  std::uint64_t seed = 0;                 // the clock's reading as the game began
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

// The file's bytes for a replay (what Recorder writes, all at once).
std::vector<std::byte> serialise(const Replay& r);

// The pieces of the layout that the reader and the recorder share.

// The header's fixed start: magic, format version, the program version's
// length; the version, the seed and the check follow.
inline constexpr std::size_t kHeaderStart = 12;

// The `bytes`-byte little-endian number at `at`.
std::uint64_t littleEndian(std::span<const std::byte> in, std::size_t at, int bytes);

// The header's bytes, and each record's and the end's, given the check they
// continue from; `check` becomes theirs.
std::vector<std::byte> headerBytes(const Header& h, std::uint32_t& check);
std::vector<std::byte> eventBytes(const Event& e, std::uint32_t& check);
std::vector<std::byte> endBytes(EndBy how, std::uint32_t frame, const Outcome& o, std::uint32_t& check);

// Whether a program version is plain text (printable ASCII), as the header
// holds it.
bool isPlainText(const std::string& s);

// "frame tick N, past any real game (...)", for an event past kMaxFrames.
std::string pastLimit(std::uint32_t frame);

}  // namespace replay
