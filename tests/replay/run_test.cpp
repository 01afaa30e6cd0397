// A game played by the scripted player and recorded as it is played reads
// back as the same events, and replayed through the core without windows it
// comes out with the score and the last frame the game itself had.
#include "replay/run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "bot.h"
#include "replay/reader.h"
#include "test_pictures.h"

using namespace replay;
namespace fs = std::filesystem;

namespace {

TEST(ReplayRun, AReplayComesOutAsTheGameItRecorded) {
  std::string dir = (fs::temp_directory_path() / "replay-run-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/game.nrp";
  // Help and the version window during play, and help again while the field
  // narrows, after which frame ticks run behind the game's end.
  const bot::Plan plan{.seed = 77, .carelessFrom = 5100, .quitAt = 20000, .pauses = true};
  gfx::SpriteSheet sheet(test::standInPicture);
  const Replay played = bot::play(plan, sheet, path);
  const Replay read = readReplay(path);
  fs::remove_all(dir);

  EXPECT_EQ(read.header.seed, 77u);
  EXPECT_EQ(read.events, played.events);
  EXPECT_EQ(read.outcome, played.outcome);
  ASSERT_EQ(read.events.back().code, std::int16_t(EndBy::Result));
  const auto lastShrink =
      std::find_if(read.events.rbegin(), read.events.rend(), [](const Event& e) { return e.kind == Kind::ShrinkTick; });
  const auto resume =
      std::find_if(read.events.rbegin(), read.events.rend(), [](const Event& e) { return e.kind == Kind::Resume; });
  ASSERT_TRUE(lastShrink != read.events.rend() && resume != read.events.rend());
  EXPECT_GT(lastShrink->frame, resume->frame) << "no frame ticks ran during the narrowing";

  gfx::SpriteSheet again(test::standInPicture);
  const RunResult result = run(read, again);
  EXPECT_EQ(result.outcome, played.outcome);
  EXPECT_GT(result.outcome.score, 0);
  EXPECT_EQ(result.frames, read.events.back().frame);
  EXPECT_EQ(result.resultAt, result.steps);
}

TEST(ReplayRun, AnotherSeedIsAnotherGame) {
  gfx::SpriteSheet sheet(test::standInPicture);
  Replay r = bot::play({.seed = 5, .carelessFrom = 600, .quitAt = 3000}, sheet);
  const RunResult first = run(r, sheet);
  EXPECT_EQ(first.outcome, r.outcome);
  r.header.seed = 6;
  EXPECT_NE(run(r, sheet).outcome.frameDigest, first.outcome.frameDigest);
}

}  // namespace
