// SPDX-License-Identifier: MIT
// The two requests (version, event selection) and the one event of the input extension that the
// host uses, on the wire. Layouts are the extension's protocol: a 4-byte request header that XCB
// fills in, then the fields; events are 32 bytes, the raw ones followed by valuators we skip.
#include "host/x11/x11_xinput.h"

// Xlibint.h: how an extension teaches Xlib to turn its wire events into XEvents.
#include <X11/Xlibint.h>
#undef min
#undef max
#include <X11/extensions/XI2.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "host/x11/x11_wire.h"

namespace pm::host::x11 {
namespace {

using wire::At;
using wire::Put;

xcb_extension_t g_xinput = {"XInputExtension", 0};

// Our event form: the generic event's fields, and the detail in a word of the union after them.
constexpr int kDetailWord = 8;
static_assert(sizeof(XGenericEventCookie) <= kDetailWord * sizeof(long));

using WireProc = Bool (*)(Display*, XEvent*, xEvent*);
WireProc g_next = nullptr;  // what Xlib did with generic events before us

// Generic events that no library claims come here; raw presses become events, the rest go on.
Bool WireToEvent(Display* dpy, XEvent* re, xEvent* wire) {
  const auto* b = reinterpret_cast<const unsigned char*>(wire);
  const auto evtype = At<uint16_t>(b, 8);
  if (evtype != XI_RawKeyPress && evtype != XI_RawButtonPress) {
    return g_next != nullptr ? g_next(dpy, re, wire) : False;
  }
  XGenericEvent& g = re->xgeneric;
  g.type = GenericEvent;
  g.serial = _XSetLastRequestRead(dpy, reinterpret_cast<xGenericReply*>(wire));
  g.send_event = (b[0] & 0x80) != 0;
  g.display = dpy;
  g.extension = b[1];
  g.evtype = evtype;
  re->pad[kDetailWord] = static_cast<long>(At<uint32_t>(b, 16));
  return True;
}

}  // namespace

int SelectRawPresses(Display* dpy, xcb_connection_t* xcb, Window root) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(xcb, &g_xinput);
  if (ext == nullptr || !ext->present) return -1;

  unsigned char version[8] = {};
  Put<uint16_t>(version, 4, 2);  // major
  Put<uint16_t>(version, 6, 2);  // minor: raw events reach us whoever holds a grab
  xcb_generic_error_t* error = nullptr;
  void* reply = xcb_wait_for_reply(xcb, wire::Send(xcb, &g_xinput, 47, version, {}, true), &error);
  const bool two = reply != nullptr && At<uint16_t>(static_cast<unsigned char*>(reply), 8) >= 2;
  std::free(reply);
  std::free(error);
  if (!two) return -1;

  WireProc previous = XESetWireToEvent(dpy, GenericEvent, WireToEvent);
  if (previous != WireToEvent) g_next = previous;

  unsigned char select[20] = {};
  Put<uint32_t>(select, 4, static_cast<uint32_t>(root));
  Put<uint16_t>(select, 8, 1);                    // one mask
  Put<uint16_t>(select, 12, XIAllMasterDevices);  // for these devices
  Put<uint16_t>(select, 14, 1);                   // of one 4-byte unit
  unsigned char* mask = select + 16;
  for (int type : {XI_RawKeyPress, XI_RawButtonPress}) mask[type / 8] |= 1 << (type % 8);
  wire::Send(xcb, &g_xinput, 46, select);
  return ext->major_opcode;
}

RawPress RawPressOf(const XEvent& ev, int opcode) {
  if (ev.type != GenericEvent || opcode < 0 || ev.xgeneric.extension != opcode) return {};
  const auto detail = static_cast<unsigned>(ev.pad[kDetailWord]);
  if (ev.xgeneric.evtype == XI_RawKeyPress) return {RawKind::Key, detail};
  if (ev.xgeneric.evtype == XI_RawButtonPress) return {RawKind::Button, detail};
  return {};
}

}  // namespace pm::host::x11
