#include "desktop/pace_timer.h"

#include <QSocketNotifier>
#include <cstdint>

#if __has_include(<sys/timerfd.h>)
#include <sys/timerfd.h>
#include <unistd.h>
#define NUPORO_HAVE_TIMERFD 1
#endif

#include "desktop/tick_trace.h"

namespace desktop {

namespace {

#ifdef NUPORO_HAVE_TIMERFD
static_assert(PaceTimer::Clock::is_steady);

// The steady clock counts CLOCK_MONOTONIC's time, so its time points are
// the timerfd's absolute deadlines as they stand.
itimerspec once(PaceTimer::Clock::time_point t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  itimerspec s{};
  s.it_value.tv_sec = time_t(ns / 1'000'000'000);
  s.it_value.tv_nsec = long(ns % 1'000'000'000);
  return s;
}
#endif

// The paced timers switched on, for work waiting for a quiet moment.
std::vector<PaceTimer*>& running() {
  static std::vector<PaceTimer*> timers;
  return timers;
}

}  // namespace

void PaceTimer::atQuietMoment(QObject* context, std::function<void()> work) {
  if (running().empty()) QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
  else running().front()->afterNextEvent(context, std::move(work));
}

PaceTimer::PaceTimer(const QString& name, Clock::duration period, std::function<void()> handler, QObject* parent,
                     Wait wait)
    : QObject(parent), period_(period), handler_(std::move(handler)), traceName_(name.toUtf8()) {
  setObjectName(name);
#ifdef NUPORO_HAVE_TIMERFD
  if (wait == Wait::Precise) fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PaceTimer::woken);
    return;
  }
#else
  (void)wait;
#endif
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &PaceTimer::fire);
}

PaceTimer::~PaceTimer() {
  std::erase(running(), this);
  for (auto& [context, work] : std::exchange(after_, {}))
    if (context) QMetaObject::invokeMethod(context.data(), std::move(work), Qt::QueuedConnection);
  notifier_.reset();
#ifdef NUPORO_HAVE_TIMERFD
  if (fd_ >= 0) ::close(fd_);
#endif
}

PaceTimer::Clock::time_point PaceTimer::nextDeadline(Clock::time_point deadline, Clock::time_point now,
                                                     Clock::duration period) {
  const Clock::time_point next = deadline + period;
  return next > now ? next : now + period;
}

void PaceTimer::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) {
    running().push_back(this);
    ++starts_;
    deadline_ = Clock::now() + period_;
    arm();
  } else {
    std::erase(running(), this);
    disarm();
    for (auto& [context, work] : std::exchange(after_, {}))
      if (context) QMetaObject::invokeMethod(context.data(), std::move(work), Qt::QueuedConnection);
  }
}

void PaceTimer::arm() {
#ifdef NUPORO_HAVE_TIMERFD
  if (fd_ >= 0) {
    const itimerspec s = once(deadline_);
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &s, nullptr);
    return;
  }
#endif
  // Round up to the timer's millisecond steps: never early, at most 1 ms late,
  // and the next deadline is counted from this one, not from the firing.
  const auto wait = deadline_ - Clock::now();
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
  timer_.start(std::max(ms, std::chrono::milliseconds(0)));
}

void PaceTimer::disarm() {
#ifdef NUPORO_HAVE_TIMERFD
  if (fd_ >= 0) {
    const itimerspec off{};  // also drops an expiry not read yet
    timerfd_settime(fd_, 0, &off, nullptr);
    return;
  }
#endif
  timer_.stop();
}

void PaceTimer::afterNextEvent(QObject* context, std::function<void()> work) {
  if (!enabled_) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
    return;
  }
  after_.emplace_back(context, std::move(work));
}

void PaceTimer::woken() {
#ifdef NUPORO_HAVE_TIMERFD
  std::uint64_t expiries = 0;
  if (::read(fd_, &expiries, sizeof expiries) != ssize_t(sizeof expiries)) return;  // none yet
#endif
  fire();
}

void PaceTimer::fire() {
  if (!enabled_) return;
  if (Clock::now() < deadline_) {  // woken a little early: wait the rest
    arm();
    return;
  }
  const unsigned starts = starts_;
  {
    const TickTrace trace(traceName_.constData());
    handler_();
  }
  for (auto& [context, work] : std::exchange(after_, {}))
    if (context) QMetaObject::invokeMethod(context.data(), std::move(work), Qt::QueuedConnection);
  // The handler may have switched the timer off, or off and on again (which
  // counts from that moment and has armed it already).
  if (!enabled_ || starts_ != starts) return;
  deadline_ = nextDeadline(deadline_, Clock::now(), period_);
  arm();
}

}  // namespace desktop
