#include "ui/pace_timer.h"

#include "ui/tick_trace.h"

namespace ui {

PaceTimer::PaceTimer(const QString& name, Clock::duration period, std::function<void()> handler,
                     QObject* parent)
    : QObject(parent), period_(period), handler_(std::move(handler)), traceName_(name.toUtf8()) {
  setObjectName(name);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &PaceTimer::fire);
}

PaceTimer::Clock::time_point PaceTimer::nextDeadline(Clock::time_point deadline,
                                                     Clock::time_point now,
                                                     Clock::duration period) {
  const Clock::time_point next = deadline + period;
  return next > now ? next : now + period;
}

void PaceTimer::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) {
    deadline_ = Clock::now() + period_;
    arm();
  } else {
    timer_.stop();
  }
}

void PaceTimer::arm() {
  // Round up to the timer's millisecond steps: never early, at most 1 ms late,
  // and the next deadline is counted from this one, not from the firing.
  const auto wait = deadline_ - Clock::now();
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
  timer_.start(std::max(ms, std::chrono::milliseconds(0)));
}

void PaceTimer::fire() {
  if (!enabled_) return;
  if (Clock::now() < deadline_) {  // woken a little early: wait the rest
    arm();
    return;
  }
  traceTick(traceName_.constData());
  handler_();
  // The handler may have switched the timer off, or off and on again.
  if (!enabled_ || timer_.isActive()) return;
  deadline_ = nextDeadline(deadline_, Clock::now(), period_);
  arm();
}

}  // namespace ui
