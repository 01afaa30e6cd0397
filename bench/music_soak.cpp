// Memory over repeated openings of the version window: each one sends the
// title music's three commands and, at its OK, the game music's three, to
// one audio::Music, as a run does. Prints the heap in use (malloc's count of
// the bytes handed out and not yet freed) after a warm-up and at the end, and
// the growth per opening. Exits 1 when that passes 1 KB, so it can guard.
//   build/release/bench/nuporo_music_soak [openings] [folder holding s1.mid and Bg.mid]
// Runs on SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/music.h"
#include "heap.h"

namespace {

constexpr int kWarmUp = 20;  // the libraries' one-time setup and caches
constexpr double kMaxGrowth = 1024;

long residentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  return -1;
}

void openVersionWindow(audio::Music& music) {
  music.mciSendString("close all");
  music.mciSendString("open s1.mid");
  music.mciSendString("play s1.mid");
  music.mciSendString("close all");
  music.mciSendString("open Bg.mid");
  music.mciSendString("play Bg.mid");
}

}  // namespace

int main(int argc, char** argv) {
  const int openings = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::filesystem::path folder = argc > 2 ? argv[2] : NUPORO_ASSETS_DIR;
  if (openings <= kWarmUp) {
    std::fprintf(stderr, "nuporo_music_soak: give more than %d openings\n", kWarmUp);
    return 2;
  }
  std::error_code error;
  std::filesystem::current_path(folder, error);
  if (error) {
    std::fprintf(stderr, "nuporo_music_soak: %s: %s\n", folder.c_str(), error.message().c_str());
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  audio::Device device;
  audio::Music music(device);
  for (int i = 0; i < kWarmUp; ++i) openVersionWindow(music);
  if (music.openNames() != std::vector<std::string>{"Bg.mid"}) {
    std::fprintf(stderr, "nuporo_music_soak: the music did not open in %s\n", folder.c_str());
    return 2;
  }
  const std::size_t before = bench::heapInUse();
  const long rssBefore = residentKb();
  for (int i = kWarmUp; i < openings; ++i) openVersionWindow(music);
  const std::size_t after = bench::heapInUse();
  const long rssAfter = residentKb();

  const double perOpening = (double(after) - double(before)) / (openings - kWarmUp);
  std::printf("driver %s, %d openings of the version window (%d of them warm-up)\n", device.driver().c_str(), openings,
              kWarmUp);
  std::printf("heap in use: %zu bytes after the warm-up, %zu at the end: %+.1f bytes per opening\n", before, after,
              perOpening);
  std::printf("resident: %ld KB after the warm-up, %ld KB at the end\n", rssBefore, rssAfter);
  return perOpening > kMaxGrowth ? 1 : 0;
}
