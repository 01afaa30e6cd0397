// The paced timer's steps at the game's 64 Hz where the game's timers run:
// in the main event loop, behind a modal window and behind a message box
// (the last two in nested event loops), waiting on the timerfd and on the
// millisecond timer, each beside a bare timerfd in a thread of its own for
// the machine's own wake-up jitter. Runs on any Qt platform (offscreen when
// there is no display); the whole-program benchmark runs it on its display.
//   nuporo_pace_bench [SECONDS]   (each phase; 3 by default)
#include <sys/timerfd.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "desktop/pace_timer.h"
#include "game/state.h"
#include "intervals.h"
#include "ui/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

bench::Steps stepsOf(const std::vector<Clock::time_point>& t) {
  std::vector<double> seconds;
  for (const auto& at : t) seconds.push_back(std::chrono::duration<double>(at.time_since_epoch()).count());
  return bench::stepsOf(seconds);
}

// A bare timerfd at the same rate, in a thread, half a period off the
// timer's grid so that the two never wake at the same moment.
class Bare {
 public:
  Bare()
      : thread_([this] {
          const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
          if (fd < 0) return;
          auto deadline = Clock::now() + ui::kTickPeriod / 2;
          while (!stop_) {
            deadline += ui::kTickPeriod;
            const long long ns = std::chrono::nanoseconds(deadline.time_since_epoch()).count();
            itimerspec at{};
            at.it_value = {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
            timerfd_settime(fd, TFD_TIMER_ABSTIME, &at, nullptr);
            std::uint64_t n = 0;
            if (::read(fd, &n, sizeof n) == sizeof n) times_.push_back(Clock::now());
          }
          ::close(fd);
        }) {}
  std::vector<Clock::time_point> finish() {
    stop_ = true;
    thread_.join();
    return times_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<Clock::time_point> times_;
  std::thread thread_;  // last: starts once the rest is there
};

// Runs `loop` (which returns when the phase is over) with a paced timer
// recording its events, and prints the timer's steps and the bare timerfd's.
void phase(const char* where, desktop::PaceTimer::Wait wait, const std::function<void()>& loop) {
  std::vector<Clock::time_point> t;
  desktop::PaceTimer timer(
      "pace", ui::kTickPeriod, [&t] { t.push_back(Clock::now()); }, nullptr, wait);
  Bare bare;
  timer.setEnabled(true);
  loop();
  timer.setEnabled(false);
  const bench::Steps s = stepsOf(t), b = stepsOf(bare.finish());
  std::printf("%-22s %-11s %7.3f Hz  s.d. %.3f ms  min %6.3f  max %6.3f   bare timerfd s.d. %.3f ms\n", where,
              timer.wait() == desktop::PaceTimer::Wait::Precise ? "timerfd" : "millisecond", s.hz, s.sdMs, s.minMs,
              s.maxMs, b.sdMs);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int ms = int(1000 * (argc > 1 ? std::atof(argv[1]) : 3.0));
  std::printf("paced timer at %d Hz, %.1f s a phase, on %s\n", game::kTicksPerSecond, ms / 1000.0,
              qPrintable(QGuiApplication::platformName()));
  for (auto wait : {desktop::PaceTimer::Wait::Precise, desktop::PaceTimer::Wait::Millisecond}) {
    phase("main event loop", wait, [ms] {
      QEventLoop loop;
      QTimer::singleShot(ms, &loop, &QEventLoop::quit);
      loop.exec();
    });
    phase("behind a modal window", wait, [ms] {
      QDialog dialog;
      dialog.resize(300, 200);
      QTimer::singleShot(ms, &dialog, &QDialog::accept);
      dialog.exec();
    });
    phase("behind a message box", wait, [ms] {
      QMessageBox box(QMessageBox::Warning, "Nuporo", "pace", QMessageBox::Ok);
      QTimer::singleShot(ms, &box, [&box] { box.done(0); });
      box.exec();
    });
  }
  return 0;
}
