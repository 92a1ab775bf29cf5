// SPDX-License-Identifier: MIT
// Opening the display: the screen, the atoms and the rendering extension's formats, each set of
// questions asked together (one round trip each).
#include "host/x11/x11_display.h"

#include <xcb/render.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/x11/x11_errors.h"
#include "host/x11/x11_reply.h"

namespace pm::host::x11 {
namespace {

const xcb_visualtype_t* FindVisual(const xcb_screen_t& s, xcb_visualid_t id) {
  for (auto d = xcb_screen_allowed_depths_iterator(&s); d.rem != 0; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem != 0; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == id) return v.data;
    }
  }
  return nullptr;
}

}  // namespace

bool Connection::Open(std::string& error) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    error = "DISPLAY is not set";
    return false;
  }
  c_ = xcb_connect(name, &screenNumber_);
  if (xcb_connection_has_error(c_) != 0) {
    error = std::string("cannot open display ") + name;
    return false;
  }
  // Large images go out in bands that fit a request; asked now, answered with what follows.
  xcb_prefetch_maximum_request_length(c_);
  xcb_prefetch_extension_data(c_, &xcb_render_id);
  const xcb_setup_t* setup = xcb_get_setup(c_);
  auto it = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screenNumber_ && it.rem != 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) {
    error = std::string("display ") + name + " has no such screen";
    return false;
  }
  screen_ = it.data;
  StartErrors();
  InternAtoms();

  draw_.c = c_;
  draw_.root = screen_->root;
  if (const xcb_visualtype_t* v = FindVisual(*screen_, screen_->root_visual)) {
    draw_.redMask = v->red_mask;
    draw_.greenMask = v->green_mask;
    draw_.blueMask = v->blue_mask;
  }
  draw_.swapPixels = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) !=
                     (std::endian::native == std::endian::little);
  StartRender();
  return Alive();
}

Connection::~Connection() {
  if (c_ != nullptr) xcb_disconnect(c_);
}

void Connection::InternAtoms() {
  const std::string wmSelection = "WM_S" + std::to_string(screenNumber_);
  const char* const kNames[] = {
      "WM_PROTOCOLS",
      "WM_DELETE_WINDOW",
      "WM_STATE",
      "WM_CHANGE_STATE",
      "UTF8_STRING",
      "_NET_WM_NAME",
      "_NET_WM_ICON_NAME",
      "_NET_WM_ICON",
      "_NET_WM_PID",
      "_NET_WM_STATE",
      "_NET_WM_STATE_HIDDEN",
      "_NET_WM_STATE_MAXIMIZED_VERT",
      "_NET_WM_STATE_MAXIMIZED_HORZ",
      "_NET_WM_STATE_SKIP_TASKBAR",
      "_NET_FRAME_EXTENTS",
      "_NET_REQUEST_FRAME_EXTENTS",
      "_NET_ACTIVE_WINDOW",
      "_NET_WM_BYPASS_COMPOSITOR",
      "_NET_WM_WINDOW_TYPE",
      "_NET_WM_WINDOW_TYPE_NORMAL",
      "_NET_WM_WINDOW_TYPE_DIALOG",
      "_MOTIF_WM_HINTS",
      "_NET_SUPPORTING_WM_CHECK",
      wmSelection.c_str(),
  };
  constexpr size_t kCount = sizeof kNames / sizeof kNames[0];
  static_assert(kCount * sizeof(xcb_atom_t) == sizeof(Atoms));
  xcb_atom_t* fields[kCount] = {
      &atoms_.wmProtocols,
      &atoms_.wmDeleteWindow,
      &atoms_.wmState,
      &atoms_.wmChangeState,
      &atoms_.utf8String,
      &atoms_.netWmName,
      &atoms_.netWmIconName,
      &atoms_.netWmIcon,
      &atoms_.netWmPid,
      &atoms_.netWmState,
      &atoms_.netWmStateHidden,
      &atoms_.netWmStateMaxVert,
      &atoms_.netWmStateMaxHorz,
      &atoms_.netWmStateSkipTaskbar,
      &atoms_.netFrameExtents,
      &atoms_.netRequestFrameExtents,
      &atoms_.netActiveWindow,
      &atoms_.netWmBypassCompositor,
      &atoms_.netWmWindowType,
      &atoms_.netWmWindowTypeNormal,
      &atoms_.netWmWindowTypeDialog,
      &atoms_.motifWmHints,
      &atoms_.netSupportingWmCheck,
      &atoms_.wmSelection,
  };
  xcb_intern_atom_cookie_t cookies[kCount];
  for (size_t i = 0; i < kCount; ++i) {
    cookies[i] = xcb_intern_atom(
        c_, 0, static_cast<uint16_t>(std::char_traits<char>::length(kNames[i])), kNames[i]);
  }
  for (size_t i = 0; i < kCount; ++i) {
    const auto r = Collect(c_, cookies[i], xcb_intern_atom_reply);
    *fields[i] = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
}

// Without the extension, or with one older than 0.10 (solid fills), every format is 0 and the
// host draws without it.
void Connection::StartRender() {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_render_id);
  if (ext == nullptr || !ext->present) return;
  // Both questions go out together: one round trip.
  const auto vc = xcb_render_query_version(c_, 0, 11);
  const auto fc = xcb_render_query_pict_formats(c_);
  const auto v = Collect(c_, vc, xcb_render_query_version_reply);
  const auto f = Collect(c_, fc, xcb_render_query_pict_formats_reply);
  const bool recent = v && (v->major_version > 0 || v->minor_version >= 10);
  if (recent && f) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(f.get());
    draw_.formats = FindFormats({bytes, 32 + size_t{f->length} * 4}, screen_->root_visual);
  }
}

void Connection::Flush() {
  if (Alive() && xcb_flush(c_) <= 0) lost_ = true;
}

bool Connection::TakeLost() {
  if (c_ == nullptr || Alive() || lostReported_) return false;
  lostReported_ = true;
  return true;
}

uint32_t DrawTarget::RowBytes(uint8_t depth, uint8_t bitsPerPixel, uint32_t cx) const {
  const xcb_setup_t* setup = xcb_get_setup(c);
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem != 0; xcb_format_next(&f)) {
    if (f.data->depth != depth) continue;
    if (f.data->bits_per_pixel != bitsPerPixel || f.data->scanline_pad == 0) return 0;
    const uint64_t bits = uint64_t{cx} * bitsPerPixel;
    const uint64_t pad = f.data->scanline_pad;
    return static_cast<uint32_t>((bits + pad - 1) / pad * pad / 8);
  }
  return 0;
}

}  // namespace pm::host::x11
