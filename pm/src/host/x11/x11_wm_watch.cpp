// SPDX-License-Identifier: MIT
// The window manager's selection, watched (see x11_wm_watch.h).
#include "host/x11/x11_wm_watch.h"

#include <xcb/xfixes.h>

namespace pm::host::x11 {

bool WmWatch::Start(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wmSelection) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
  if (ext == nullptr || !ext->present || wmSelection == XCB_ATOM_NONE) return false;
  // The version goes first, as the extension wants; its answer tells nothing needed here.
  xcb_discard_reply(c, xcb_xfixes_query_version(c, 1, 0).sequence);
  xcb_xfixes_select_selection_input(c, root, wmSelection,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  firstEvent_ = ext->first_event;
  selection_ = wmSelection;
  return true;
}

bool WmWatch::IsNotify(const xcb_generic_event_t& ev, bool& gone) const {
  if (firstEvent_ == 0 || (ev.response_type & 0x7F) != firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
    return false;
  const auto& e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(ev);
  if (e.selection != selection_) return false;
  gone = e.subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER || e.owner == XCB_NONE;
  return true;
}

}  // namespace pm::host::x11
