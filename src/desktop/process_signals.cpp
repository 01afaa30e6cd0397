#include "desktop/process_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>

namespace desktop {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr unsigned kGraceSeconds = 3;

volatile sig_atomic_t caught = 0;
int wake[2] = {-1, -1};  // the pipe the handler writes to, the event loop reads

void restoreDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

void unblock(int signal) {
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Only async-signal-safe calls here.
void onEndSignal(int signal) {
  if (caught != 0) {
    // Asked twice: the default action, at once. The signal is blocked while
    // its handler runs, so it comes as this one returns.
    restoreDefault(signal);
    ::raise(signal);
    return;
  }
  caught = signal;
  ::alarm(kGraceSeconds);
  const int saved = errno;
  const char byte = 0;
  if (::write(wake[1], &byte, 1) < 0) {
    // A full pipe has woken the loop already.
  }
  errno = saved;
}

void onGraceOver(int) {
  const int signal = caught;
  if (signal == 0) return;  // no end was asked for
  restoreDefault(signal);
  unblock(signal);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace

void ignoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

void catchEndSignals() {
  if (wake[0] >= 0) return;
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return;  // then the defaults stay
  struct sigaction action {};
  ::sigemptyset(&action.sa_mask);
  for (int signal : kEndSignals) ::sigaddset(&action.sa_mask, signal);
  ::sigaddset(&action.sa_mask, SIGALRM);
  action.sa_flags = SA_RESTART;
  action.sa_handler = onGraceOver;
  ::sigaction(SIGALRM, &action, nullptr);
  action.sa_handler = onEndSignal;
  for (int signal : kEndSignals) {
    // One ignored when the program started stays so: run under nohup, or
    // in the background of a shell without job control, which keeps the
    // terminal's Ctrl+C from it.
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void serveEndSignals(std::function<void(int signal)> serve) {
  if (wake[0] < 0) return;
  auto* notifier = new QSocketNotifier(wake[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, serve = std::move(serve)] {
    char bytes[16];
    while (::read(wake[0], bytes, sizeof bytes) > 0) {
    }
    notifier->setEnabled(false);  // served once: the ending does not come back here
    serve(caught);
  });
}

bool endSignalPending() { return caught != 0; }

void endAsSignalled(int signal) {
  ::alarm(0);
  restoreDefault(signal);
  unblock(signal);
  ::raise(signal);
  ::_exit(128 + signal);  // not reached: the default action of each ends the process
}

}  // namespace desktop
