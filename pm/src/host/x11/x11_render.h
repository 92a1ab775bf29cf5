// SPDX-License-Identifier: MIT
// The rendering extension, without its client library: the picture formats the host draws
// with, asked for once at start through XCB, and the few requests it makes. A library of its
// own would cost every process more resident pages than this file.
//
// The requests have no replies. They go into Xlib's buffer, between Xlib's own, as an
// extension library's would: sent through XCB, each would make Xlib hand over the socket and
// write its buffer first, and an Xlib request after one that found the connection broken would
// write through a null request (Xlib wants the socket back, fails, and the IO error handler
// returns). Their errors reach Xlib's handler with Xlib's serials.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/render.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <span>

namespace pm::host::x11 {

// Premultiplied 16-bit channels, as the extension takes colours.
struct RenderColour {
  uint16_t red, green, blue, alpha;
};

// The formats the host draws with; 0 for each one the server lacks.
struct PictFormats {
  PictFormat a8 = 0;      // alpha only: glyph masks
  PictFormat argb32 = 0;  // 8-bit alpha, red, green, blue: images and cursors
  PictFormat visual = 0;  // the default visual's: windows
};

// Finds the formats in a QueryPictFormats reply (all of it, header included); all 0 when the
// reply is shorter than its counts say.
PictFormats FindFormats(std::span<const unsigned char> reply, VisualID visual);

class Render {
 public:
  // Asks for the extension and its formats. Without the extension, or with one older than
  // 0.10 (solid fills), every format is 0 and the host draws without it.
  void Start(Display* dpy, xcb_connection_t* xcb, VisualID visual);
  const PictFormats& formats() const { return formats_; }

  // `values` are those of the attributes in `mask`, lowest bit first.
  Picture CreatePicture(Drawable drawable, PictFormat format, uint32_t mask = 0,
                        std::span<const uint32_t> values = {});
  void ChangePicture(Picture picture, uint32_t mask, std::span<const uint32_t> values);
  void SetPictureClipRectangles(Picture picture, int16_t x, int16_t y,
                                std::span<const XRectangle> rects);
  void FreePicture(Picture picture);
  // Draws `source` through `mask` (0: none) onto `target`.
  void Composite(uint8_t op, Picture source, Picture mask, Picture target, XPoint from,
                 XPoint maskFrom, XPoint to, uint16_t cx, uint16_t cy);
  void FillRectangles(uint8_t op, Picture target, RenderColour colour,
                      std::span<const XRectangle> rects);
  Picture CreateSolidFill(RenderColour colour);
  // A cursor of an ARGB picture, its hot spot in picture coordinates (y down).
  Cursor CreateCursor(Picture source, uint16_t x, uint16_t y);

 private:
  // Puts one request in Xlib's buffer: `head` starts with the 4 header bytes that Xlib fills
  // in, `tail` (a list) follows it. With `newIdAt`, a new resource id goes there and is
  // returned. Nothing without the extension.
  XID Send(uint8_t minor, std::span<const unsigned char> head, std::span<const std::byte> tail = {},
           size_t newIdAt = 0);

  Display* dpy_ = nullptr;
  int opcode_ = 0;
  PictFormats formats_;
};

}  // namespace pm::host::x11
