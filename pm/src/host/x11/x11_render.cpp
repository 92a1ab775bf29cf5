// SPDX-License-Identifier: MIT
// The rendering extension's requests on the wire. Layouts are the extension's protocol: a 4-byte
// header (major opcode, minor opcode, length), then the fields; lists (attribute values,
// rectangles) follow as they lie in memory, which is their wire form in the client's byte order.
#include "host/x11/x11_render.h"

// Xlibint.h: how an extension library puts its requests in Xlib's buffer.
#include <X11/Xlibint.h>
#undef min
#undef max

#include <cstdlib>
#include <cstring>

#include "host/x11/x11_wire.h"

namespace pm::host::x11 {
namespace {

using wire::At;
using wire::Put;

xcb_extension_t g_render = {"RENDER", 0};

constexpr size_t kFormatSize = 28;  // id, type, depth, the channels' shifts and masks, colormap
static_assert(sizeof(XRectangle) == 8, "rectangles go out as they lie in memory");

struct Channels {
  uint16_t red, redMask, green, greenMask, blue, blueMask, alpha, alphaMask;
};

Channels ChannelsAt(const unsigned char* f) {
  return {At<uint16_t>(f, 8),  At<uint16_t>(f, 10), At<uint16_t>(f, 12), At<uint16_t>(f, 14),
          At<uint16_t>(f, 16), At<uint16_t>(f, 18), At<uint16_t>(f, 20), At<uint16_t>(f, 22)};
}

// The standard formats: the first direct format of the server's list that has their layout.
bool IsA8(const unsigned char* f) {
  // Where the colour channels would sit does not matter when they have no bits.
  const Channels c = ChannelsAt(f);
  return f[4] == PictTypeDirect && f[5] == 8 && c.redMask == 0 && c.greenMask == 0 &&
         c.blueMask == 0 && c.alpha == 0 && c.alphaMask == 0xFF;
}

bool IsArgb32(const unsigned char* f) {
  const Channels c = ChannelsAt(f);
  return f[4] == PictTypeDirect && f[5] == 32 && c.red == 16 && c.redMask == 0xFF && c.green == 8 &&
         c.greenMask == 0xFF && c.blue == 0 && c.blueMask == 0xFF && c.alpha == 24 &&
         c.alphaMask == 0xFF;
}

void PutColour(unsigned char* b, size_t offset, RenderColour c) {
  Put<uint16_t>(b, offset, c.red);
  Put<uint16_t>(b, offset + 2, c.green);
  Put<uint16_t>(b, offset + 4, c.blue);
  Put<uint16_t>(b, offset + 6, c.alpha);
}

}  // namespace

PictFormats FindFormats(std::span<const unsigned char> reply, VisualID visual) {
  if (reply.size() < 32) return {};
  const unsigned char* r = reply.data();
  const size_t formats = At<uint32_t>(r, 8);
  const size_t screens = At<uint32_t>(r, 12);
  size_t at = 32;
  auto room = [&](size_t count, size_t size) {
    return count <= (reply.size() - at) / size;  // no overflow, whatever the counts
  };
  if (!room(formats, kFormatSize)) return {};
  PictFormats found;
  for (size_t i = 0; i < formats; ++i, at += kFormatSize) {
    const unsigned char* f = r + at;
    if (found.a8 == 0 && IsA8(f)) found.a8 = At<uint32_t>(f, 0);
    if (found.argb32 == 0 && IsArgb32(f)) found.argb32 = At<uint32_t>(f, 0);
  }
  // Screens: a count of depths and a fallback format; each depth a count of visuals; each visual
  // its id and format.
  for (size_t s = 0; s < screens; ++s) {
    if (!room(1, 8)) return {};
    const size_t depths = At<uint32_t>(r, at);
    at += 8;
    for (size_t d = 0; d < depths; ++d) {
      if (!room(1, 8)) return {};
      const size_t visuals = At<uint16_t>(r, at + 2);
      at += 8;
      if (!room(visuals, 8)) return {};
      for (size_t v = 0; v < visuals; ++v, at += 8) {
        if (found.visual == 0 && At<uint32_t>(r, at) == visual)
          found.visual = At<uint32_t>(r, at + 4);
      }
    }
  }
  return found;
}

void Render::Start(Display* dpy, xcb_connection_t* xcb, VisualID visual) {
  dpy_ = dpy;
  opcode_ = 0;
  formats_ = {};
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(xcb, &g_render);
  if (ext == nullptr || !ext->present) return;

  // Both questions go out together: one round trip.
  unsigned char version[12] = {};
  Put<uint32_t>(version, 4, 0);   // major
  Put<uint32_t>(version, 8, 11);  // minor: the client's
  unsigned char query[4] = {};
  const unsigned versionSeq = wire::Send(xcb, &g_render, X_RenderQueryVersion, version, {}, true);
  const unsigned formatsSeq = wire::Send(xcb, &g_render, X_RenderQueryPictFormats, query, {}, true);
  xcb_generic_error_t* error = nullptr;
  void* reply = xcb_wait_for_reply(xcb, versionSeq, &error);
  std::free(error);
  error = nullptr;
  const auto* v = static_cast<const unsigned char*>(reply);
  const bool recent = v != nullptr && (At<uint32_t>(v, 8) > 0 || At<uint32_t>(v, 12) >= 10);
  std::free(reply);
  reply = xcb_wait_for_reply(xcb, formatsSeq, &error);
  std::free(error);
  if (recent && reply != nullptr) {
    const auto* f = static_cast<const unsigned char*>(reply);
    formats_ = FindFormats({f, 32 + size_t{At<uint32_t>(f, 4)} * 4}, visual);
    opcode_ = ext->major_opcode;
  }
  std::free(reply);
}

XID Render::Send(uint8_t minor, std::span<const unsigned char> head,
                 std::span<const std::byte> tail, size_t newIdAt) {
  if (opcode_ == 0) return 0;
  const size_t size = head.size() + tail.size();
  XID id = 0;
  LockDisplay(dpy_);
  // Room in the buffer (Xlib writes it out first when there is none), the major opcode and the
  // length filled in; on a display whose connection broke, the buffer is dropped later.
  auto* req = static_cast<unsigned char*>(_XGetRequest(dpy_, static_cast<CARD8>(opcode_), size));
  if (req != nullptr) {
    req[1] = minor;
    std::memcpy(req + 4, head.data() + 4, head.size() - 4);
    if (!tail.empty()) std::memcpy(req + head.size(), tail.data(), tail.size());
    // Under the display's lock, whose next taking fetches the id after it.
    if (newIdAt != 0) {
      id = XAllocID(dpy_);
      Put<uint32_t>(req, newIdAt, static_cast<uint32_t>(id));
    }
  }
  UnlockDisplay(dpy_);
  // What SyncHandle does after each request.
  if (dpy_->synchandler != nullptr) dpy_->synchandler(dpy_);
  return id;
}

Picture Render::CreatePicture(Drawable drawable, PictFormat format, uint32_t mask,
                              std::span<const uint32_t> values) {
  unsigned char b[20] = {};  // the new id at 4
  Put<uint32_t>(b, 8, static_cast<uint32_t>(drawable));
  Put<uint32_t>(b, 12, static_cast<uint32_t>(format));
  Put<uint32_t>(b, 16, mask);
  return Send(X_RenderCreatePicture, b, std::as_bytes(values), 4);
}

void Render::ChangePicture(Picture picture, uint32_t mask, std::span<const uint32_t> values) {
  unsigned char b[12] = {};
  Put<uint32_t>(b, 4, static_cast<uint32_t>(picture));
  Put<uint32_t>(b, 8, mask);
  Send(X_RenderChangePicture, b, std::as_bytes(values));
}

void Render::SetPictureClipRectangles(Picture picture, int16_t x, int16_t y,
                                      std::span<const XRectangle> rects) {
  unsigned char b[12] = {};
  Put<uint32_t>(b, 4, static_cast<uint32_t>(picture));
  Put<int16_t>(b, 8, x);
  Put<int16_t>(b, 10, y);
  Send(X_RenderSetPictureClipRectangles, b, std::as_bytes(rects));
}

void Render::FreePicture(Picture picture) {
  unsigned char b[8] = {};
  Put<uint32_t>(b, 4, static_cast<uint32_t>(picture));
  Send(X_RenderFreePicture, b);
}

void Render::Composite(uint8_t op, Picture source, Picture mask, Picture target, XPoint from,
                       XPoint maskFrom, XPoint to, uint16_t cx, uint16_t cy) {
  unsigned char b[36] = {};
  b[4] = op;
  Put<uint32_t>(b, 8, static_cast<uint32_t>(source));
  Put<uint32_t>(b, 12, static_cast<uint32_t>(mask));
  Put<uint32_t>(b, 16, static_cast<uint32_t>(target));
  Put<int16_t>(b, 20, from.x);
  Put<int16_t>(b, 22, from.y);
  Put<int16_t>(b, 24, maskFrom.x);
  Put<int16_t>(b, 26, maskFrom.y);
  Put<int16_t>(b, 28, to.x);
  Put<int16_t>(b, 30, to.y);
  Put<uint16_t>(b, 32, cx);
  Put<uint16_t>(b, 34, cy);
  Send(X_RenderComposite, b);
}

void Render::FillRectangles(uint8_t op, Picture target, RenderColour colour,
                            std::span<const XRectangle> rects) {
  unsigned char b[20] = {};
  b[4] = op;
  Put<uint32_t>(b, 8, static_cast<uint32_t>(target));
  PutColour(b, 12, colour);
  Send(X_RenderFillRectangles, b, std::as_bytes(rects));
}

Picture Render::CreateSolidFill(RenderColour colour) {
  unsigned char b[16] = {};  // the new id at 4
  PutColour(b, 8, colour);
  return Send(X_RenderCreateSolidFill, b, {}, 4);
}

Cursor Render::CreateCursor(Picture source, uint16_t x, uint16_t y) {
  unsigned char b[16] = {};  // the new id at 4
  Put<uint32_t>(b, 8, static_cast<uint32_t>(source));
  Put<uint16_t>(b, 12, x);
  Put<uint16_t>(b, 14, y);
  return Send(X_RenderCreateCursor, b, {}, 4);
}

}  // namespace pm::host::x11
