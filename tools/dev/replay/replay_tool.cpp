// nuporo_replay: plays a recorded game through the game core without windows
// and tells whether it comes out as recorded.
//
//   nuporo_replay FILE [--every-tick]
//
// Prints the final score and the digest of the last frame beside the
// recorded ones. --every-tick first prints, after every tick of the replay's
// clock, its number, the frame ticks run and the frame's digest.
// Exit status: 0 the replay comes out as recorded, 1 it plays but comes out
// differently, 2 the file cannot be read or is no game the program could
// have recorded (or the command line is wrong).
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "art_sheet.h"
#include "replay/format.h"
#include "replay/player.h"
#include "replay/reader.h"
#include "replay/rules.h"
#include "replay/run.h"

namespace {

constexpr const char* kUsage = "usage: nuporo_replay FILE [--every-tick]\n";

std::string describe(const replay::Outcome& o) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016" PRIx64, o.frameDigest);
  return "score " + std::to_string(o.score) + ", last frame " + digest;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  bool everyTick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--every-tick") == 0) everyTick = true;
    else if (argv[i][0] == '-' || !file.empty()) return std::fputs(kUsage, stderr), 2;
    else file = argv[i];
  }
  if (file.empty()) return std::fputs(kUsage, stderr), 2;

  replay::Replay r;
  try {
    r = replay::loadReplay(file);
  } catch (const replay::ReadError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }

  gfx::SpriteSheet sheet(tools::artLoader());
  replay::StepWatch watch;
  if (everyTick)
    watch = [](std::uint64_t step, std::uint32_t frames, const gfx::Surface& field) {
      std::printf("%" PRIu64 " %" PRIu32 " %016" PRIx64 "\n", step, frames, replay::frameDigest(field));
    };
  const replay::RunResult result = replay::run(r, sheet, watch);

  std::printf("%s: recorded by %s, %" PRIu32 " frame ticks, %" PRIu64 " ticks in all\n", file.c_str(),
              r.header.programVersion.c_str(), result.frames, result.steps);
  std::printf("replayed: %s\n", describe(result.outcome).c_str());
  std::printf("recorded: %s\n", describe(r.outcome).c_str());
  const bool reachedResult = result.resultAt != 0;
  const bool endedByResult = r.events.back().code == std::int16_t(replay::EndBy::Result);
  if (reachedResult != endedByResult) {
    std::printf("differs: the recorded game %s the result, the replay %s\n",
                endedByResult ? "ended in" : "stopped before", reachedResult ? "reached it" : "did not");
    return 1;
  }
  if (reachedResult && result.resultAt != result.steps) {
    std::printf("differs: the replay reached the result at tick %" PRIu64 ", the recording at tick %" PRIu64 "\n",
                result.resultAt, result.steps);
    return 1;
  }
  if (!(result.outcome == r.outcome)) {
    std::printf(
        "differs: the replay comes out differently (--every-tick against the recording's own run "
        "shows the first tick that differs)\n");
    return 1;
  }
  std::printf("the replay comes out as recorded\n");
  return 0;
}
