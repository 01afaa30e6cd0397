// The signals that ask the program to end, caught: served by Qt's event loop,
// also a nested one, once; a second one, or a program that does not end
// within its grace, ends as the signal's default action ends it; a signal
// ignored as the program started stays ignored. Each case runs in a child of
// its own, since a signal's handling is the whole process's.
#include "desktop/process_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>

namespace {

// Serves the signal from an event loop nested in another, as under a modal
// window, and exits with its number.
[[noreturn]] void serveInANestedLoop(int signal) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  desktop::catchEndSignals();
  desktop::serveEndSignals([](int served) { std::exit(desktop::endSignalPending() ? served : 100); });
  QTimer::singleShot(0, [signal] {
    QEventLoop nested;
    QTimer::singleShot(0, [signal] { ::raise(signal); });
    nested.exec();
  });
  QTimer::singleShot(20000, [] { std::exit(101); });
  app.exec();
  std::exit(102);
}

TEST(EndSignals, AreServedByTheEventLoopWithTheirNumber) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    EXPECT_EXIT(serveInANestedLoop(signal), ::testing::ExitedWithCode(signal), "") << strsignal(signal);
}

TEST(EndSignals, ASecondOneEndsTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        desktop::catchEndSignals();
        ::raise(SIGTERM);
        ::raise(SIGINT);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

// Nothing serves the signal here: the program ends by it all the same.
TEST(EndSignals, AProgramThatDoesNotEndInTimeEndsByTheSignal) {
  EXPECT_EXIT(
      {
        desktop::catchEndSignals();
        ::raise(SIGHUP);
        for (int i = 0; i < 60; ++i) ::sleep(1);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGHUP), "");
}

TEST(EndSignals, OneIgnoredAsTheProgramStartedStaysIgnored) {
  EXPECT_EXIT(
      {
        ::signal(SIGHUP, SIG_IGN);
        desktop::catchEndSignals();
        ::raise(SIGHUP);
        std::exit(desktop::endSignalPending() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(EndSignals, TheProgramEndsAsTheSignalEndsOne) {
  EXPECT_EXIT(
      {
        desktop::catchEndSignals();
        desktop::endAsSignalled(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
