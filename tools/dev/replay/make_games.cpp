// nuporo_replay_bot: records the regression games, played by the scripted
// player, with the digest of every tick of the replay's clock beside each.
//
//   nuporo_replay_bot OUT-DIR
//
// Writes OUT-DIR/NAME.nrp, recorded as it is played with the game's own
// pictures, and OUT-DIR/NAME.ticks: for every tick of its replay, drawn with
// the tests' stand-in pictures (so that new art leaves the games alone), the
// frame's 64-bit digest folded to 32 bits, little-endian. Also
// OUT-DIR/differs.nrp, a short game whose recorded score is one more than the
// game made, for the replay tool's test.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "art_sheet.h"
#include "bot.h"
#include "regression_games.h"
#include "replay/player.h"
#include "replay/rules.h"
#include "replay/run.h"
#include "test_pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) return std::fputs("usage: nuporo_replay_bot OUT-DIR\n", stderr), 2;
  const std::filesystem::path dir = argv[1];
  try {
    for (const regression::Game& game : regression::kGames) {
      const std::string nrp = (dir / (std::string(game.name) + ".nrp")).string();
      std::filesystem::remove(nrp);
      gfx::SpriteSheet art(tools::artLoader());
      const replay::Replay played = bot::play(game.plan, art, nrp);

      std::vector<std::uint8_t> ticks;
      gfx::SpriteSheet standIns(test::standInPicture);
      replay::run(replay::loadReplay(nrp), standIns, [&](std::uint64_t, std::uint32_t, const gfx::Surface& field) {
        const std::uint32_t d = regression::fold(replay::frameDigest(field));
        for (int i = 0; i < 4; ++i) ticks.push_back(std::uint8_t(d >> (8 * i)));
      });
      std::ofstream(dir / (std::string(game.name) + ".ticks"), std::ios::binary)
          .write(reinterpret_cast<const char*>(ticks.data()), std::streamsize(ticks.size()));
      std::printf("%s: score %d, %u frame ticks, %zu ticks, level ticks %zu\n", game.name, int(played.outcome.score),
                  played.events.back().frame, ticks.size() / 4,
                  std::size_t(std::count_if(played.events.begin(), played.events.end(),
                                            [](const replay::Event& e) { return e.kind == replay::Kind::LevelTick; })));
    }
    gfx::SpriteSheet art(tools::artLoader());
    replay::Replay differs = bot::play({.seed = 9, .carelessFrom = 300, .quitAt = 400}, art);
    ++differs.outcome.score;
    const std::vector<std::byte> bytes = replay::serialise(differs);
    std::ofstream(dir / "differs.nrp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
