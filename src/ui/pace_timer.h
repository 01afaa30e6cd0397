// A timer that fires at a fixed rate against the steady clock: each event is
// armed for its own deadline, one period after the one before, so the rate
// holds exactly even though the system timer has millisecond steps. A late
// event is not made up: when a deadline has already passed, the next one is
// a whole period from now.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace ui {

class PaceTimer : public QObject {
  Q_OBJECT
 public:
  using Clock = std::chrono::steady_clock;

  PaceTimer(const QString& name, Clock::duration period, std::function<void()> handler,
            QObject* parent = nullptr);

  // Switching on starts the count from now; switching on a running timer or
  // off a stopped one changes nothing. Safe from inside the handler.
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  Clock::duration period() const { return period_; }

  // The deadline after `deadline` when the clock reads `now`.
  static Clock::time_point nextDeadline(Clock::time_point deadline, Clock::time_point now,
                                        Clock::duration period);

 private:
  void fire();
  void arm();

  QTimer timer_;
  Clock::duration period_;
  std::function<void()> handler_;
  QByteArray traceName_;
  Clock::time_point deadline_{};
  bool enabled_ = false;
};

}  // namespace ui
