// An opt-in record of the paced timers' events, for the whole-program
// benchmark: when the environment variable NUPORO_TICK_TRACE names a file,
// each event appends the line "NAME NANOSECONDS", its time on the monotonic
// clock (the clock std::chrono::steady_clock reads), and once its handler
// has returned the line "NAME:cpu NANOSECONDS", the thread CPU time the
// handler took. Without the variable nothing is opened or written.
#pragma once

#include <cstdint>

namespace desktop {

class TickTrace {
 public:
  explicit TickTrace(const char* name);
  ~TickTrace();
  TickTrace(const TickTrace&) = delete;
  TickTrace& operator=(const TickTrace&) = delete;

 private:
  const char* name_;
  std::int64_t cpu_ = -1;  // thread CPU time at the start; -1 when not tracing
};

}  // namespace desktop
