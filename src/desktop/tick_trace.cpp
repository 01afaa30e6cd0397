#include "desktop/tick_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace desktop {
namespace {

// The trace file, opened at the first event; -1 when there is none.
int traceFile() {
  static const int fd = [] {
    const char* path = std::getenv("NUPORO_TICK_TRACE");
    if (path == nullptr || *path == '\0') return -1;
    const int f = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f < 0) std::fprintf(stderr, "nuporo: cannot write the tick trace %s: %s\n", path, std::strerror(errno));
    return f;
  }();
  return fd;
}

std::int64_t nanoseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// One write a line, so that a trace cut short by a kill still holds every
// line before it.
void writeLine(int fd, const char* name, const char* suffix, std::int64_t ns) {
  char line[128];
  const int n = std::snprintf(line, sizeof line, "%s%s %lld\n", name, suffix, (long long)ns);
  if (n > 0 && ::write(fd, line, std::size_t(n)) < 0) return;
}

}  // namespace

TickTrace::TickTrace(const char* name) : name_(name) {
  const int fd = traceFile();
  if (fd < 0) return;
  writeLine(fd, name_, "", nanoseconds(CLOCK_MONOTONIC));
  cpu_ = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
}

TickTrace::~TickTrace() {
  if (cpu_ < 0) return;
  writeLine(traceFile(), name_, ":cpu", nanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpu_);
}

}  // namespace desktop
