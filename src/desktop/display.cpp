/*
 * Probes the X display, where xcb is built in, and the Wayland socket by connecting once and
 * hanging up, so neither probe keeps a connection open.
 */
#include "desktop/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define NUPORO_HAVE_XCB 1
#endif

namespace desktop {

bool displayOpens() {
#ifdef NUPORO_HAVE_XCB
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool ok = xcb_connection_has_error(connection) == 0;
  // xcb_connect returns an object even when it fails, and that too must be disconnected to free
  // it.
  xcb_disconnect(connection);
  return ok;
#else
  return true;
#endif
}

std::string waylandDisplayProblem() {
  if (const char* handed = std::getenv("WAYLAND_SOCKET"); handed && *handed) return {};
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) name = "wayland-0";
  std::string path = name;
  if (name[0] != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
      return std::string("cannot connect to the Wayland display ") + name + ": XDG_RUNTIME_DIR is not set";
    // With /run/user/1000 and wayland-1 this gives /run/user/1000/wayland-1.
    path = std::string(runtime) + "/" + name;
  }
  const std::string what = "cannot connect to the Wayland display at " + path + ": ";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit as well, so a path as long as sun_path is already too long.
  if (path.size() >= sizeof address.sun_path) return what + std::strerror(ENAMETOOLONG);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return what + std::strerror(errno);
  // The compositor sees a client come and go at once, as for the X check.
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // Kept before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  return ok ? std::string() : what + std::strerror(error);
}

}  // namespace desktop
