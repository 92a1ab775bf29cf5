// SPDX-License-Identifier: MIT
// A window's pointer shape, as a cursor of the rendering extension.
#include <xcb/render.h>

#include <algorithm>

#include "host/x11/x11_host.h"

namespace pm::host::x11 {

void X11Host::SetCursor(WindowId w, const Image& image, Point hotSpot) {
  HostWindow* hw = Find(w);
  if (hw == nullptr || !Alive()) return;
  xcb_connection_t* c = conn_.xcb();
  xcb_cursor_t cursor = XCB_NONE;
  xcb_pixmap_t pm = 0;
  xcb_render_picture_t pic = 0;
  if (UploadArgb(conn_.draw(), image, pm, pic)) {
    // The hot spot is in PM terms: measured from the image's lower-left corner.
    auto hx = static_cast<uint16_t>(std::clamp(hotSpot.x, 0, image.cx - 1));
    auto hy = static_cast<uint16_t>(std::clamp(image.cy - 1 - hotSpot.y, 0, image.cy - 1));
    cursor = xcb_generate_id(c);
    xcb_render_create_cursor(c, cursor, pic, hx, hy);
    xcb_render_free_picture(c, pic);
    xcb_free_pixmap(c, pm);
  }
  const uint32_t value[] = {cursor};
  xcb_change_window_attributes(c, hw->xid, XCB_CW_CURSOR, value);
  if (hw->pointerGrabbed)
    xcb_change_active_pointer_grab(c, cursor, XCB_CURRENT_TIME, kGrabPointerEvents);
  if (hw->cursor != 0) xcb_free_cursor(c, hw->cursor);
  hw->cursor = cursor;
  conn_.Flush();
}

}  // namespace pm::host::x11
