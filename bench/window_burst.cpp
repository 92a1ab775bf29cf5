// SPDX-License-Identifier: MIT
// Another client's burst of windows, for bench/footprint: makes COUNT windows on the root and
// destroys them again (a CreateNotify and a DestroyNotify each, to whoever watches the root's
// substructure), then waits until the server has done it all.
// Usage: window_burst [COUNT]   (default 1000)
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "window_burst: no display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  std::vector<xcb_window_t> made;
  made.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, static_cast<int16_t>(i % 500), 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    made.push_back(w);
  }
  for (const xcb_window_t w : made) xcb_destroy_window(c, w);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // all done
  xcb_disconnect(c);
  return 0;
}
