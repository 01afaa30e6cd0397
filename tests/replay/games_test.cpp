// The regression games (tests/replay/games, made by nuporo_replay_bot):
// replayed through the core, every tick's frame is the recorded one, and the
// game ends where and as it did. A change to the core that alters any frame
// of them fails here, naming the first tick that differs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "regression_games.h"
#include "replay/player.h"
#include "replay/rules.h"
#include "replay/run.h"
#include "test_pictures.h"

using namespace replay;

namespace regression {
void PrintTo(const Game& game, std::ostream* os) { *os << game.name; }
}  // namespace regression

namespace {

std::vector<std::uint32_t> tickDigests(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint32_t> d;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= std::uint32_t(std::uint8_t(bytes[i + std::size_t(b)])) << (8 * b);
    d.push_back(v);
  }
  return d;
}

class RegressionGame : public ::testing::TestWithParam<regression::Game> {};

TEST_P(RegressionGame, EveryFrameIsTheRecordedOne) {
  const std::string base = std::string(NUPORO_REPLAY_GAMES) + "/" + GetParam().name;
  const Replay r = loadReplay(base + ".nrp");
  const std::vector<std::uint32_t> recorded = tickDigests(base + ".ticks");
  ASSERT_FALSE(recorded.empty()) << base << ".ticks";
  EXPECT_GE(r.events.back().frame, 2u * 60u * 64u) << "less than two minutes of play";

  gfx::SpriteSheet sheet(test::standInPicture);
  std::uint64_t firstDiffering = 0;
  std::uint32_t framesThen = 0;
  const RunResult result = run(r, sheet, [&](std::uint64_t step, std::uint32_t frames, const gfx::Surface& field) {
    if (firstDiffering != 0) return;
    if (step > recorded.size() || regression::fold(frameDigest(field)) != recorded[step - 1]) {
      firstDiffering = step;
      framesThen = frames;
    }
  });
  EXPECT_EQ(firstDiffering, 0u) << GetParam().name << ".nrp: the frame at tick " << firstDiffering << " (after "
                                << framesThen << " frame ticks) is not the recorded one";
  EXPECT_EQ(result.steps, recorded.size()) << "the replay has another number of ticks";
  EXPECT_EQ(result.outcome.score, r.outcome.score);
  EXPECT_EQ(result.resultAt != 0, r.events.back().code == std::int16_t(EndBy::Result));
}

INSTANTIATE_TEST_SUITE_P(Games, RegressionGame, ::testing::ValuesIn(regression::kGames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
