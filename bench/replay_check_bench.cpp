// The check a replay gets before it is shown (the game's rules run over its
// events, drawing nothing), on the longest game a recording holds: two hours
// of play, the hero off the field where nothing reaches it, a level tick
// every 7 seconds.
#include <benchmark/benchmark.h>

#include "game/tick.h"
#include "replay/rules.h"

namespace {

replay::Replay twoHours() {
  using replay::Kind;
  replay::Replay r;
  r.header = {"bench", 42};
  r.events.push_back({Kind::KeyDown, 37, 0});
  r.events.push_back({Kind::KeyUp, 37, 64});
  const std::uint32_t every = game::kLevelIntervalMs * game::kTicksPerSecond / 1000;
  for (std::uint32_t f = every; f <= replay::kMaxFrames; f += every) r.events.push_back({Kind::LevelTick, 0, f});
  r.events.push_back({Kind::End, std::int16_t(replay::EndBy::Limit), replay::kMaxFrames});
  return r;
}

void BM_CheckTwoHoursOfPlay(benchmark::State& state) {
  const replay::Replay r = twoHours();
  for (auto _ : state) replay::checkRules(r, "bench.nrp");
  state.counters["frames"] = replay::kMaxFrames;
}
BENCHMARK(BM_CheckTwoHoursOfPlay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
