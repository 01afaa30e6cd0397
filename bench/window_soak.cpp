// Memory over repeated openings of the help and version windows, the real
// windows on the offscreen platform with the real music behind the version
// window, each opened and closed by its button as a player would. Prints the
// heap in use (malloc's count of the bytes handed out and not yet freed)
// after a warm-up and at the end of each window's run, and the growth per
// opening. Exits 1 when either passes 1 KB per opening.
//   build/release/nuporo_window_soak [openings]   (beside the program and its music)
// Runs on SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "audio/device.h"
#include "audio/music.h"
#include "heap.h"
#include "look/fonts.h"
#include "ui/help_window.h"
#include "ui/title_window.h"

namespace {

constexpr int kWarmUp = 20;  // the libraries' one-time setup and caches
constexpr double kMaxGrowth = 1024;

// Opens the window modally and presses its button once it is up.
void openAndClose(QDialog* window, const char* button) {
  QTimer::singleShot(0, window, [window, button] {
    if (auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
  });
  window->exec();
}

// Opens a window `openings` times and says how the heap grew per opening.
double soak(const char* name, int openings, const std::function<void()>& open) {
  for (int i = 0; i < kWarmUp; ++i) open();
  const std::size_t before = bench::heapInUse();
  for (int i = kWarmUp; i < openings; ++i) open();
  const std::size_t after = bench::heapInUse();
  const double perOpening = (double(after) - double(before)) / (openings - kWarmUp);
  std::printf("%-15s %d openings: heap %zu bytes after the warm-up, %zu at the end: %+.1f bytes per opening\n", name,
              openings, before, after, perOpening);
  return perOpening;
}

}  // namespace

int main(int argc, char** argv) {
  const int openings = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (openings <= kWarmUp) {
    std::fprintf(stderr, "nuporo_window_soak: give more than %d openings\n", kWarmUp);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  QApplication app(argc, argv);
  ui::installFontSubstitutions();
  audio::Device device;
  audio::Music music(device);
  const auto sendMusic = [&music](std::string_view command) { music.mciSendString(command); };

  const double help = soak("help window", openings, [] { openAndClose(new ui::HelpWindow([] {}), "Help"); });
  const double version =
      soak("version window", openings, [&] { openAndClose(new ui::TitleWindow(sendMusic, [] {}), "Command1"); });
  return help > kMaxGrowth || version > kMaxGrowth ? 1 : 0;
}
