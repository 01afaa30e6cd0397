#include "desktop/report.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace desktop::report {
namespace {

struct Channel {
  int fd = -1;
  std::string_view stopAt;  // the first word of the event to stop after
};

const Channel& channel() {
  static const Channel c = [] {
    Channel out;
    const char* path = std::getenv("NUPORO_EVENTS");
    if (path == nullptr || *path == '\0') return out;
    out.fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0600);
    if (out.fd < 0) std::fprintf(stderr, "nuporo: cannot write the event report %s: %s\n", path, std::strerror(errno));
    if (const char* stop = std::getenv("NUPORO_EVENTS_STOP")) out.stopAt = stop;
    return out;
  }();
  return c;
}

std::string_view firstWord(std::string_view line) { return line.substr(0, line.find_first_of(" \n")); }

}  // namespace

bool on() { return channel().fd >= 0; }

void say(const char* format, ...) {
  const Channel& c = channel();
  if (c.fd < 0) return;
  char line[256];
  va_list values;
  va_start(values, format);
  int n = std::vsnprintf(line, sizeof line - 1, format, values);
  va_end(values);
  if (n < 0) return;
  n = std::min<int>(n, int(sizeof line) - 2);
  line[n++] = '\n';
  // One write a line: a reader never sees half of one, and a line reported
  // before a crash is there.
  if (::write(c.fd, line, std::size_t(n)) < 0) return;
  if (!c.stopAt.empty() && firstWord(std::string_view(line, std::size_t(n))) == c.stopAt) ::raise(SIGSTOP);
}

}  // namespace desktop::report
