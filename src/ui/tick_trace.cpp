#include "ui/tick_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ui {
namespace {

// The trace file, opened at the first event; -1 when there is none.
int traceFile() {
  static const int fd = [] {
    const char* path = std::getenv("NUPORO_TICK_TRACE");
    if (path == nullptr || *path == '\0') return -1;
    const int f = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f < 0)
      std::fprintf(stderr, "nuporo: cannot write the tick trace %s: %s\n", path,
                   std::strerror(errno));
    return f;
  }();
  return fd;
}

}  // namespace

void traceTick(const char* name) {
  const int fd = traceFile();
  if (fd < 0) return;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%s %lld\n", name,
                              (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
  // One write a line, so that a trace cut short by a kill still holds every
  // event before it.
  if (n > 0 && ::write(fd, line, std::size_t(n)) < 0) return;
}

}  // namespace ui
