// An opt-in record of the paced timers' events, for the whole-program
// benchmark: when the environment variable NUPORO_TICK_TRACE names a file,
// every event appends one line "NAME NANOSECONDS" to it, the time on the
// monotonic clock (the clock std::chrono::steady_clock reads). Without the
// variable nothing is opened or written.
#pragma once

namespace ui {

void traceTick(const char* name);

}  // namespace ui
