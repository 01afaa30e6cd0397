// The cost of the game controllers' pump, which runs every 8 ms while a pad
// is attached (and never while none is): one look at an attached pad that
// did nothing, and one in which its stick moved. Uses SDL's virtual pad.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "input/controllers.h"
#include "virtual_pad.h"

namespace {

input::Controllers& pads() {
  static input::Controllers c({}, [](const input::KeyEvent&) {});
  return c;
}

void BM_PumpQuiet(benchmark::State& state) {
  test::VirtualPad pad;
  pads().pump();
  for (auto _ : state) pads().pump();
}
BENCHMARK(BM_PumpQuiet);

void BM_PumpStickMoving(benchmark::State& state) {
  test::VirtualPad pad;
  pads().pump();
  int lean = 0;
  for (auto _ : state) {
    lean = (lean + 997) % 30000;
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, lean);
    pads().pump();
  }
}
BENCHMARK(BM_PumpStickMoving);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the pump's timer and device watch need one
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
