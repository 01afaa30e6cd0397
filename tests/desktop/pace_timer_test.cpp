// The paced timer on the offscreen platform: its deadlines, how it waits,
// switching it on and off (also from its own handler), and its events in
// the nested event loops of modal windows.
#include "desktop/pace_timer.h"

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

class PaceTimerTest : public QObject {
  Q_OBJECT

  // The paced timer's rules hold whichever way it waits.
  static void paceWaits_data() {
    QTest::addColumn<desktop::PaceTimer::Wait>("wait");
    QTest::newRow("timerfd") << desktop::PaceTimer::Wait::Precise;
    QTest::newRow("millisecond timer") << desktop::PaceTimer::Wait::Millisecond;
  }

 private slots:
  void deadlines() {
    using C = desktop::PaceTimer::Clock;
    const C::time_point t0{};
    const auto p = 15625us;
    QCOMPARE(desktop::PaceTimer::nextDeadline(t0, t0 + 1ms, p), t0 + p);          // on time
    QCOMPARE(desktop::PaceTimer::nextDeadline(t0, t0 + 15ms, p), t0 + p);         // a little late
    QCOMPARE(desktop::PaceTimer::nextDeadline(t0, t0 + 40ms, p), t0 + 40ms + p);  // missed: not made up
  }

  void waitsOnATimerfd() {
    desktop::PaceTimer precise("T", 5ms, [] {});
    QCOMPARE(precise.wait(), desktop::PaceTimer::Wait::Precise);  // Linux has timerfd
    desktop::PaceTimer coarse(
        "T", 5ms, [] {}, nullptr, desktop::PaceTimer::Wait::Millisecond);
    QCOMPARE(coarse.wait(), desktop::PaceTimer::Wait::Millisecond);
  }

  void stopsFromInsideItsHandler_data() { paceWaits_data(); }
  void stopsFromInsideItsHandler() {
    QFETCH(desktop::PaceTimer::Wait, wait);
    int count = 0;
    desktop::PaceTimer* self = nullptr;
    desktop::PaceTimer t(
        "T", 5ms,
        [&] {
          ++count;
          self->setEnabled(false);
        },
        nullptr, wait);
    self = &t;
    t.setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(count, 1, 2000);
    QTest::qWait(60);
    QCOMPARE(count, 1);
    QVERIFY(!t.isEnabled());
  }

  // Never early: switching on counts a whole period from that moment, also
  // when the handler switches the timer off and on again.
  void countsFromSwitchingOn_data() { paceWaits_data(); }
  void countsFromSwitchingOn() {
    QFETCH(desktop::PaceTimer::Wait, wait);
    using C = desktop::PaceTimer::Clock;
    const auto period = 20ms;
    std::vector<C::time_point> events;
    C::time_point restarted{};
    desktop::PaceTimer* self = nullptr;
    desktop::PaceTimer t(
        "T", period,
        [&] {
          events.push_back(C::now());
          if (events.size() == 1) {
            std::this_thread::sleep_for(5ms);
            self->setEnabled(false);
            self->setEnabled(true);
            restarted = C::now();
          } else {
            self->setEnabled(false);
          }
        },
        nullptr, wait);
    self = &t;
    const auto on = C::now();
    t.setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), std::size_t(2), 2000);
    QVERIFY(events[0] - on >= period);
    QVERIFY(events[1] - restarted >= period - 1ms);  // restarted is read just after the switch
    QVERIFY(events[1] - events[0] >= period + 5ms);
  }

  // An event that fell due while nothing was dispatched does not arrive
  // once the timer has been switched off.
  void switchedOffDropsADueEvent_data() { paceWaits_data(); }
  void switchedOffDropsADueEvent() {
    QFETCH(desktop::PaceTimer::Wait, wait);
    int count = 0;
    desktop::PaceTimer t(
        "T", 5ms, [&] { ++count; }, nullptr, wait);
    t.setEnabled(true);
    std::this_thread::sleep_for(20ms);  // due, but the event loop is not running
    t.setEnabled(false);
    QTest::qWait(40);
    QCOMPARE(count, 0);
  }

  // Work put off to the next event runs once, just after that event's
  // handler, before the next event is due; with the timer off it runs at
  // once (from the event loop), and switching the timer off does not lose it.
  void runsWorkJustAfterTheNextEvent_data() { paceWaits_data(); }
  void runsWorkJustAfterTheNextEvent() {
    QFETCH(desktop::PaceTimer::Wait, wait);
    using Clock = desktop::PaceTimer::Clock;
    QObject context;
    int count = 0, workAt = -1, works = 0;
    Clock::time_point handled{}, worked{};
    desktop::PaceTimer t(
        "T", 20ms,
        [&] {
          ++count;
          handled = Clock::now();
        },
        nullptr, wait);
    t.setEnabled(true);
    t.afterNextEvent(&context, [&] {
      workAt = count;
      worked = Clock::now();
      ++works;
    });
    QTRY_COMPARE_WITH_TIMEOUT(works, 1, 2000);
    QCOMPARE(workAt, 1);               // after the first event's handler
    QVERIFY(worked - handled < 10ms);  // not at the next one
    QTest::qWait(60);
    QCOMPARE(works, 1);  // once

    t.afterNextEvent(&context, [&] { ++works; });
    t.setEnabled(false);  // before the next event
    QTRY_COMPARE_WITH_TIMEOUT(works, 2, 1000);
    t.afterNextEvent(&context, [&] { ++works; });  // off: from the event loop, at once
    QCOMPARE(works, 2);
    QTRY_COMPARE_WITH_TIMEOUT(works, 3, 1000);
    {
      QObject gone;
      t.setEnabled(true);
      t.afterNextEvent(&gone, [&] { ++works; });
    }
    QTest::qWait(60);
    QCOMPARE(works, 3);  // its context went first
  }

  // Modal windows and message boxes run nested event loops: the timers go
  // on firing there (the farewell box relies on it).
  void firesBehindAModalWindow_data() { paceWaits_data(); }
  void firesBehindAModalWindow() {
    QFETCH(desktop::PaceTimer::Wait, wait);
    QDialog dialog;
    int count = 0;
    desktop::PaceTimer t(
        "T", 5ms,
        [&] {
          if (++count == 3) dialog.accept();
        },
        nullptr, wait);
    t.setEnabled(true);
    QTimer::singleShot(3000, &dialog, &QDialog::reject);  // a stuck timer fails, not hangs
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(count, 3);
  }
};

QTEST_MAIN(PaceTimerTest)
#include "pace_timer_test.moc"
