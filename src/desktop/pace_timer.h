// A timer that fires at a fixed rate against the steady clock: each event is
// armed for its own deadline, one period after the one before, so the events
// keep to an exact grid. The wait is a timerfd set to the absolute deadline
// on the monotonic clock (the steady clock's own), watched by the event loop
// like any socket, so it fires within microseconds of the deadline, in nested
// event loops (modal windows, message boxes) as well. Where timerfd is
// missing, a millisecond QTimer rounded up to the deadline stands in. A late
// event is not made up: when a deadline has already passed, the next one is
// a whole period from now.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QSocketNotifier;

namespace desktop {

class PaceTimer : public QObject {
  Q_OBJECT
 public:
  using Clock = std::chrono::steady_clock;
  enum class Wait { Precise, Millisecond };

  // Waits with a timerfd unless `wait` asks for the millisecond timer or no
  // timerfd can be had.
  PaceTimer(const QString& name, Clock::duration period, std::function<void()> handler, QObject* parent = nullptr,
            Wait wait = Wait::Precise);
  ~PaceTimer() override;

  // Switching on starts the count from now; switching on a running timer or
  // off a stopped one changes nothing. Safe from inside the handler.
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  Clock::duration period() const { return period_; }
  // How this timer waits in fact.
  Wait wait() const { return fd_ >= 0 ? Wait::Precise : Wait::Millisecond; }

  // Runs `work` from the event loop just after the handler of the next
  // event has returned, at the start of a period, so that long work on the
  // thread (a window opened) ends before the next deadline instead of
  // delaying it; at once (from the event loop) while the timer is off.
  // Work still waiting when `context` goes is dropped.
  void afterNextEvent(QObject* context, std::function<void()> work);

  // Runs `work` at a quiet moment for the paced timers: just after the next
  // event of one that is running (so that a blocking request to the X
  // server never holds up an event that falls due), else at once from the
  // event loop.
  static void atQuietMoment(QObject* context, std::function<void()> work);

  // The deadline after `deadline` when the clock reads `now`.
  static Clock::time_point nextDeadline(Clock::time_point deadline, Clock::time_point now, Clock::duration period);

 private:
  void fire();
  void woken();
  void arm();
  void disarm();

  Clock::duration period_;
  std::function<void()> handler_;
  QByteArray traceName_;
  int fd_ = -1;  // the timerfd, or -1 for the millisecond timer
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer timer_;
  Clock::time_point deadline_{};
  bool enabled_ = false;
  unsigned starts_ = 0;  // counts switchings on, to see one made by the handler
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> after_;
};

}  // namespace desktop
