// Another program's window beside the game, for the whole-program tests: a
// plain X client with a window named "other program" that writes a line
// "key CODE" to stdout for each key pressed while it has the keyboard, so a
// test can tell where the player's typing went.
//   other_program [X Y]     (the window's place; 600 400 unless given)
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "other_program: cannot open the display\n");
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const std::int16_t x = argc > 2 ? std::int16_t(std::atoi(argv[1])) : 600;
  const std::int16_t y = argc > 2 ? std::int16_t(std::atoi(argv[2])) : 400;
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, x, y, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  const char* name = "other program";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      std::uint32_t(std::strlen(name)), name);
  const char wmClass[] = "other\0Other";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass, wmClass);
  // Where the window manager should put it: the program's own place.
  std::uint32_t hints[18] = {};
  hints[0] = 1 | 4;  // USPosition | PPosition
  hints[1] = std::uint32_t(x);
  hints[2] = std::uint32_t(y);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
  xcb_map_window(c, w);
  xcb_flush(c);
  std::printf("window %u\n", w);
  std::fflush(stdout);
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    if ((e->response_type & 0x7f) == XCB_KEY_PRESS) {
      std::printf("key %u\n", reinterpret_cast<xcb_key_press_event_t*>(e)->detail);
      std::fflush(stdout);
    }
    std::free(e);
  }
  return 0;
}
