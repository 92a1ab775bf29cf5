// SPDX-License-Identifier: MIT
// Opening the display: the screen, the atoms and the rendering extension's formats, each set of
// questions asked together (one round trip each).
#include "host/x11/x11_display.h"

#include <xcb/render.h>

#include <bit>
#include <cstdlib>
#include <iterator>
#include <string>

#include "host/x11/x11_reply.h"

namespace pm::host::x11 {
namespace {

// Visuals hang under the depths they belong to, so both levels are walked. The result points into
// the setup data that the connection owns: it must not be freed and is valid only until the
// disconnect.
const xcb_visualtype_t* FindVisual(const xcb_screen_t& s, xcb_visualid_t id) {
  for (auto d = xcb_screen_allowed_depths_iterator(&s); d.rem != 0; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem != 0; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == id) return v.data;
    }
  }
  return nullptr;
}

}  // namespace

// The order matters: StartRender needs `screen_` for the root visual. A failure after the connect
// leaves `c_` set, and the destructor releases it.
bool Connection::Open(std::string_view program, std::string& error) {
  errors_ = ErrorLog(program);
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    error = "DISPLAY is not set";
    return false;
  }
  int screenNumber = 0;
  // xcb_connect returns an object even when it fails, so the error state is tested rather than
  // null.
  c_ = xcb_connect(name, &screenNumber);
  if (xcb_connection_has_error(c_) != 0) {
    error = std::string("cannot open display ") + name;
    return false;
  }
  // Large images go out in bands that fit a request; asked now, answered with what follows.
  xcb_prefetch_maximum_request_length(c_);
  // Asked early so that StartRender finds the answer on its way instead of paying a round trip of
  // its own.
  xcb_prefetch_extension_data(c_, &xcb_render_id);
  const xcb_setup_t* setup = xcb_get_setup(c_);
  auto it = xcb_setup_roots_iterator(setup);
  // The number comes from DISPLAY: ":0.1" gives 1, so one step. With a single screen that step
  // leaves `rem` at 0, which is the error below.
  for (int i = 0; i < screenNumber && it.rem != 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) {
    error = std::string("display ") + name + " has no such screen";
    return false;
  }
  screen_ = it.data;
  InternAtoms();

  draw_.c = c_;
  draw_.root = screen_->root;
  // When the visual is not listed, the masks stay 0.
  if (const xcb_visualtype_t* v = FindVisual(*screen_, screen_->root_visual)) {
    draw_.redMask = v->red_mask;
    draw_.greenMask = v->green_mask;
    draw_.blueMask = v->blue_mask;
  }
  // An LSB-first server and a little-endian host give true != true, so no swap; an MSB-first
  // server with the same host gives true.
  draw_.swapPixels = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) !=
                     (std::endian::native == std::endian::little);
  StartRender();
  // The two steps above return nothing, so a connection that broke while they waited shows only
  // here.
  return Alive();
}

Connection::~Connection() {
  if (c_ != nullptr) xcb_disconnect(c_);
}

void Connection::InternAtoms() {
  struct Row {
    const char* name;
    xcb_atom_t Atoms::*member;
  };
  // The assertion below compares sizes only, so a new atom needs a member and a row, and each row
  // must name a different member.
  static constexpr Row kAtoms[] = {
      {"WM_PROTOCOLS", &Atoms::wmProtocols},
      {"WM_DELETE_WINDOW", &Atoms::wmDeleteWindow},
      {"WM_STATE", &Atoms::wmState},
      {"WM_CHANGE_STATE", &Atoms::wmChangeState},
      {"UTF8_STRING", &Atoms::utf8String},
      {"_NET_WM_NAME", &Atoms::netWmName},
      {"_NET_WM_ICON_NAME", &Atoms::netWmIconName},
      {"_NET_WM_ICON", &Atoms::netWmIcon},
      {"_NET_WM_PID", &Atoms::netWmPid},
      {"_NET_WM_STATE", &Atoms::netWmState},
      {"_NET_WM_STATE_HIDDEN", &Atoms::netWmStateHidden},
      {"_NET_WM_STATE_MAXIMIZED_VERT", &Atoms::netWmStateMaxVert},
      {"_NET_WM_STATE_MAXIMIZED_HORZ", &Atoms::netWmStateMaxHorz},
      {"_NET_WM_STATE_SKIP_TASKBAR", &Atoms::netWmStateSkipTaskbar},
      {"_NET_FRAME_EXTENTS", &Atoms::netFrameExtents},
      {"_NET_REQUEST_FRAME_EXTENTS", &Atoms::netRequestFrameExtents},
      {"_NET_ACTIVE_WINDOW", &Atoms::netActiveWindow},
      {"_NET_WM_BYPASS_COMPOSITOR", &Atoms::netWmBypassCompositor},
      {"_NET_WM_WINDOW_TYPE", &Atoms::netWmWindowType},
      {"_NET_WM_WINDOW_TYPE_NORMAL", &Atoms::netWmWindowTypeNormal},
      {"_NET_WM_WINDOW_TYPE_DIALOG", &Atoms::netWmWindowTypeDialog},
      {"_MOTIF_WM_HINTS", &Atoms::motifWmHints},
      {"_NET_SUPPORTING_WM_CHECK", &Atoms::netSupportingWmCheck},
      {"_NET_SUPPORTED", &Atoms::netSupported},
      {"MANAGER", &Atoms::manager},
  };
  // Every member has its row.
  static_assert(std::size(kAtoms) * sizeof(xcb_atom_t) == sizeof(Atoms));
  // All the questions first, then the answers: one round trip.
  xcb_intern_atom_cookie_t cookies[std::size(kAtoms)];
  for (size_t i = 0; i < std::size(kAtoms); ++i) {
    const std::string_view name = kAtoms[i].name;
    // The 0 has the server create a name it does not know yet. The name goes with its length,
    // without the terminating zero.
    cookies[i] = xcb_intern_atom(c_, 0, static_cast<uint16_t>(name.size()), name.data());
  }
  for (size_t i = 0; i < std::size(kAtoms); ++i) {
    const auto r = Collect(c_, cookies[i], xcb_intern_atom_reply);
    // A failed reply leaves this atom at NONE and the loop goes on, so each remaining cookie is
    // still collected.
    atoms_.*kAtoms[i].member = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
}

// Without the extension, or with one older than 0.10 (solid fills), every format is 0 and the
// host draws without it.
void Connection::StartRender() {
  // Waits if the prefetched answer is not in yet. XCB owns the result, so it is not freed.
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_render_id);
  if (ext == nullptr || !ext->present) return;
  // Both questions go out together: one round trip.
  const auto vc = xcb_render_query_version(c_, 0, 11);
  const auto fc = xcb_render_query_pict_formats(c_);
  // Both replies are collected before either is judged, so an old version leaves none behind in
  // XCB.
  const auto v = Collect(c_, vc, xcb_render_query_version_reply);
  const auto f = Collect(c_, fc, xcb_render_query_pict_formats_reply);
  // The minor number counts only under major 0: 0.9 fails, 0.10 and 1.0 pass.
  const bool recent = v && (v->major_version > 0 || v->minor_version >= 10);
  if (recent && f) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(f.get());
    // The reply is 32 bytes plus `length` units of four: a length of 10 makes 72 bytes.
    draw_.formats = FindFormats({bytes, 32 + size_t{f->length} * 4}, screen_->root_visual);
  }
}

void Connection::Flush() {
  // A failed write marks the connection lost for good, as nothing clears `lost_`.
  if (Alive() && xcb_flush(c_) <= 0) lost_ = true;
}

bool Connection::TakeLost() {
  // A connection that was never made does not count as lost.
  if (c_ == nullptr || Alive() || lostReported_) return false;
  lostReported_ = true;
  return true;
}

uint32_t DrawTarget::RowBytes(uint8_t depth, uint8_t bitsPerPixel, uint32_t cx) const {
  const xcb_setup_t* setup = xcb_get_setup(c);
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem != 0; xcb_format_next(&f)) {
    if (f.data->depth != depth) continue;
    // The first entry of this depth decides; later ones are not looked at.
    if (f.data->bits_per_pixel != bitsPerPixel || f.data->scanline_pad == 0) return 0;
    // Widened first, since a large `cx` times the pixel size can exceed 32 bits.
    const uint64_t bits = uint64_t{cx} * bitsPerPixel;
    const uint64_t pad = f.data->scanline_pad;
    // Rounds up to whole pad units, then to bytes: 33 pixels of 1 bit with a pad of 32 make 64
    // bits, 8 bytes.
    return static_cast<uint32_t>((bits + pad - 1) / pad * pad / 8);
  }
  return 0;
}

}  // namespace pm::host::x11
