// SPDX-License-Identifier: MIT
// The least that looking at the pointer and the keyboard once a second costs on this machine:
// one wake a second, QueryPointer and QueryKeymap sent together and both replies read, nothing
// else. bench/footprint runs it beside Noctra and xautolock; its CPU is the floor under
// Noctra's, whose tick makes the same round trip.
// Usage: round_trip   (DISPLAY names the server; runs until it is killed)
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main() {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "round_trip: cannot open the display\n");
    return 1;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
  const xcb_window_t root = it.data->root;
  for (;;) {
    poll(nullptr, 0, 1000);
    const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(c, root);
    const xcb_query_keymap_cookie_t keymap = xcb_query_keymap(c);
    std::free(xcb_query_pointer_reply(c, pointer, nullptr));
    std::free(xcb_query_keymap_reply(c, keymap, nullptr));
    if (xcb_connection_has_error(c)) return 0;  // the server went away
  }
}
