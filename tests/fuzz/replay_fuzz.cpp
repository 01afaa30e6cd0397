// Feeds arbitrary bytes to the replay reader and the check against the
// game's rules. Besides not crashing, a file the reader accepts must end
// with exactly one End, keep its frame counts in order and within the
// limits, and be written back byte for byte as it was read; a refusal, by
// the reader or by the rules, is one line naming the file. A file the rules
// accept, played by the player into the core, sends frame ticks only while
// the frame timer runs and game-over ticks only while that timer runs, and
// holds the window in the game-over sound no more often than the program
// could: once for each enemy at a fatal hit, a fatal hit only with the frame
// ticks running, which after the first only a resume starts again.
//
// Most mutated inputs get their checks put right (header, records, outcome),
// as the file's layout says, so that the fuzzer gets past them to the order
// of the events and the rules; the rest keep the checks as mutated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "game/state.h"
#include "replay/format.h"
#include "replay/player.h"
#include "replay/reader.h"
#include "replay/rules.h"
#include "replay/run.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

void put32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t checkOf(const std::uint8_t* at, std::size_t n, std::uint32_t from) {
  return replay::crc32(std::span(reinterpret_cast<const std::byte*>(at), n), from);
}

// The checks made right for the bytes as they stand: the header's, each
// record's (chained), and the outcome's after the first End record.
void putChecksRight(std::uint8_t* d, std::size_t size) {
  const std::size_t magic = sizeof replay::kMagic;
  if (size < magic + 4) return;
  const std::size_t length = std::size_t(d[magic + 2]) | std::size_t(d[magic + 3]) << 8;
  const std::size_t header = magic + 4 + length + 8;
  if (size < header + 4) return;
  std::uint32_t check = checkOf(d, header, 0);
  put32(d + header, check);
  for (std::size_t at = header + 4; size - at >= replay::kRecordBytes; at += replay::kRecordBytes) {
    check = checkOf(d + at, replay::kCheckedBytes, check);
    put32(d + at + replay::kCheckedBytes, check);
    if (d[at] != std::uint8_t(replay::Kind::End)) continue;
    at += replay::kRecordBytes;
    if (size - at >= replay::kOutcomeBytes) put32(d + at + 10, checkOf(d + at, 10, check));
    return;
  }
}

[[noreturn]] void broken() { __builtin_trap(); }

void oneLineNamingTheFile(const replay::ReadError& e) {
  if (std::strncmp(e.what(), "fuzz.nrp: ", 10) != 0 || std::strchr(e.what(), '\n') != nullptr) broken();
}

// The core's timers as the program has them, watched as the player plays.
class Watched : public replay::WindowlessOutside {
 public:
  using WindowlessOutside::WindowlessOutside;
  void playSound(std::string_view, game::SoundMode mode) override {
    if (mode == game::SoundMode::SyncNoDefault) ++gameOverSounds;
  }
  long gameOverSounds = 0;
};

class WatchedFeed : public replay::CoreFeed {
 public:
  WatchedFeed(game::Game& g, Watched& out) : CoreFeed(g), out_(out) {}
  void frameTick() override {
    if (!out_.frameTimer || out_.resultShown) broken();
    const long before = out_.gameOverSounds;
    CoreFeed::frameTick();
    if (out_.gameOverSounds - before > 4) broken();  // four enemies at most touch the hero at once
    if (out_.gameOverSounds > before) ++fatalTicks;
  }
  void shrinkTick() override {
    if (!out_.gameOverTimer) broken();
    CoreFeed::shrinkTick();
  }
  void pause(replay::PauseBy) override { out_.frameTimer = false; }
  void resume() override {
    out_.frameTimer = true;
    ++resumes;
  }
  long fatalTicks = 0;
  long resumes = 0;

 private:
  Watched& out_;
};

void playAccepted(const replay::Replay& r) {
  Watched out(r.header);
  gfx::SpriteSheet sheet([](const gfx::PictureInfo& p, int) { return gfx::Surface(p.width, p.height, gfx::kBlack); });
  game::Game g(out, sheet);
  g.draws = false;
  game::SCORE = 0;
  game::Form_Load(g);
  WatchedFeed feed(g, out);
  replay::Player player(r);
  while (player.step(feed)) {
  }
  if (feed.fatalTicks > feed.resumes + 1) broken();
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (seed % 8 != 0) putChecksRight(data, size);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  replay::Replay r;
  try {
    r = replay::parseReplay(bytes, "fuzz.nrp");
  } catch (const replay::ReadError& e) {
    oneLineNamingTheFile(e);
    return 0;
  }
  if (r.events.empty() || r.events.back().kind != replay::Kind::End) broken();
  std::uint32_t frame = 0;
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    const replay::Event& e = r.events[i];
    if (e.frame < frame || e.frame > replay::kMaxFrames) broken();
    if ((e.kind == replay::Kind::End) != (i + 1 == r.events.size())) broken();
    frame = e.frame;
  }
  const std::vector<std::byte> again = replay::serialise(r);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) broken();
  try {
    replay::checkRules(r, "fuzz.nrp");
  } catch (const replay::ReadError& e) {
    oneLineNamingTheFile(e);
    return 0;
  }
  playAccepted(r);
  return 0;
}
