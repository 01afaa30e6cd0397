#include "desktop/display.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define NUPORO_HAVE_XCB 1
#endif

namespace desktop {

bool displayOpens() {
#ifdef NUPORO_HAVE_XCB
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool ok = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return ok;
#else
  return true;
#endif
}

}  // namespace desktop
