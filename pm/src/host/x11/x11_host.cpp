// Connect, the clock, the screen, the pointer and the key table of the X11 host.
//
// The key table joins what is held now (XQueryKeymap, the pointer button mask) with what was
// pressed since the previous read (XInput2 raw key and button presses on the root, latched as
// they arrive): a once-a-second reader would otherwise miss short taps and every wheel turn.
#include "host/x11/x11_host.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include <ctime>

#include "host/x11/x11_keys.h"
#include "host/x11/x11_native.h"
#include "pm/pmwin.h"

namespace pm::host {

std::unique_ptr<Host> Connect(std::string& error) {
  auto host = std::make_unique<x11::X11Host>();
  if (!host->Init(error)) return nullptr;
  return host;
}

}  // namespace pm::host

namespace pm::host::x11 {

unsigned long NativeWindowOf(Host& host, WindowId w) {
  auto* x = dynamic_cast<X11Host*>(&host);
  return x == nullptr ? 0 : x->NativeWindow(w);
}

bool X11Host::Init(std::string& error) {
  if (!conn_.Open(error)) return false;
  if (!signals_.Install()) {
    error = "cannot create the signal pipe";
    return false;
  }
  Display* dpy = conn_.dpy();
  glyphs_ = std::make_unique<GlyphCache>(dpy, conn_.root());
  screen_ = {DisplayWidth(dpy, conn_.screen()), DisplayHeight(dpy, conn_.screen())};
  Bool supported = False;
  XkbSetDetectableAutoRepeat(dpy, True, &supported);
  for (auto [name, index] :
       {std::pair{"Caps Lock", &capsIndicator_}, std::pair{"Num Lock", &numIndicator_},
        std::pair{"Scroll Lock", &scrollIndicator_}}) {
    int ndx = -1;
    if (XkbGetNamedIndicator(dpy, XInternAtom(dpy, name, False), &ndx, nullptr, nullptr, nullptr))
      *index = ndx;
  }
  int xkbOpcode = 0, xkbError = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (XkbQueryExtension(dpy, &xkbOpcode, &xkbEvent_, &xkbError, &major, &minor)) {
    XkbSelectEvents(dpy, XkbUseCoreKbd, XkbIndicatorStateNotifyMask, XkbIndicatorStateNotifyMask);
    XkbGetIndicatorState(dpy, XkbUseCoreKbd, &indicators_);
  } else {
    xkbEvent_ = -1;
  }
  // Root: other top-level windows appearing or restacking (the cover stays on top), and the
  // root's own size.
  XSelectInput(dpy, conn_.root(), SubstructureNotifyMask | StructureNotifyMask);
  SelectRawInput();
  RebuildKeyIndex();
  XFlush(dpy);
  return true;
}

X11Host::~X11Host() {
  if (!Alive()) {
    AbandonAll();
    return;
  }
  while (!windows_.empty()) DestroyWindow(windows_.begin()->first);
  glyphs_.reset();
}

void X11Host::SelectRawInput() {
  if (conn_.xiOpcode() < 0) return;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask = {XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(conn_.dpy(), conn_.root(), &mask, 1);
}

void X11Host::RebuildKeyIndex() {
  keyIndex_.fill(kOtherKeyIndex);
  int lo = 0;
  int hi = 0;
  XDisplayKeycodes(conn_.dpy(), &lo, &hi);
  for (int kc = lo; kc <= hi && kc < 256; ++kc) {
    KeySym sym = XkbKeycodeToKeysym(conn_.dpy(), static_cast<KeyCode>(kc), 0, 0);
    keyIndex_[kc] = sym == NoSymbol ? kOtherKeyIndex : KeyTableIndex(static_cast<uint32_t>(sym));
  }
}

void X11Host::LatchRaw(XEvent& ev) {
  if (!XGetEventData(conn_.dpy(), &ev.xcookie)) return;
  const auto* raw = static_cast<const XIRawEvent*>(ev.xcookie.data);
  if (ev.xcookie.evtype == XI_RawKeyPress) {
    if (raw->detail >= 0 && raw->detail < 256) latchedKeys_.set(raw->detail);
  } else if (ev.xcookie.evtype == XI_RawButtonPress) {
    if (raw->detail >= 0 && raw->detail < 32) latchedButtons_.set(raw->detail);
  }
  XFreeEventData(conn_.dpy(), &ev.xcookie);
}

namespace {

Bool IsRawPress(Display*, XEvent* ev, XPointer opcode) {
  const auto& c = ev->xcookie;
  return c.type == GenericEvent && c.extension == *reinterpret_cast<int*>(opcode) &&
         (c.evtype == XI_RawKeyPress || c.evtype == XI_RawButtonPress);
}

Bool IsXkbEvent(Display*, XEvent* ev, XPointer base) {
  return ev->type == *reinterpret_cast<int*>(base);
}

}  // namespace

bool X11Host::TakeIndicatorEvent(const XEvent& ev) {
  if (xkbEvent_ < 0 || ev.type != xkbEvent_) return false;
  const auto& xkb = reinterpret_cast<const XkbEvent&>(ev);
  if (xkb.any.xkb_type == XkbIndicatorStateNotify) indicators_ = xkb.indicators.state;
  return true;
}

// The indicator changes that came with the last round trip, before the table is built.
void X11Host::CollectIndicators() {
  if (xkbEvent_ < 0) return;
  XEvent ev;
  while (Alive() &&
         XCheckIfEvent(conn_.dpy(), &ev, IsXkbEvent, reinterpret_cast<XPointer>(&xkbEvent_))) {
    TakeIndicatorEvent(ev);
  }
}

// Takes the raw presses out of the queue without disturbing the other events, which wait for
// the next Wait or Poll.
void X11Host::CollectRaw() {
  int opcode = conn_.xiOpcode();
  if (opcode < 0) return;
  XEvent ev;
  while (Alive() &&
         XCheckIfEvent(conn_.dpy(), &ev, IsRawPress, reinterpret_cast<XPointer>(&opcode))) {
    LatchRaw(ev);
  }
}

uint32_t X11Host::NowMs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

Size X11Host::ScreenSize() { return screen_; }

Point X11Host::PointerPos() {
  // Without an answer keep the last position: a made-up (0, 0) would sit in a screen corner.
  if (!Alive()) return lastPointer_;
  Window root = 0;
  Window child = 0;
  int rx = 0;
  int ry = 0;
  int wx = 0;
  int wy = 0;
  unsigned mask = 0;
  // False only says the pointer is on another screen; rx and ry are still its position.
  XQueryPointer(conn_.dpy(), conn_.root(), &root, &child, &rx, &ry, &wx, &wy, &mask);
  if (!Alive()) return lastPointer_;
  lastPointer_ = {rx, screen_.cy - 1 - ry};
  lastMask_ = mask;
  maskFresh_ = true;
  return lastPointer_;
}

void X11Host::KeyTable(std::span<uint8_t, 256> table) {
  std::fill(table.begin(), table.end(), uint8_t{0});
  if (!Alive()) return;
  Display* dpy = conn_.dpy();
  char keys[32] = {};
  // A round trip: every raw event sent before it is in our queue afterwards.
  XQueryKeymap(dpy, keys);
  if (!maskFresh_) PointerPos();
  maskFresh_ = false;  // one pointer query serves one key-table read
  const unsigned mask = lastMask_;
  CollectRaw();
  if (!Alive()) return;

  for (int kc = 0; kc < 256; ++kc) {
    bool held = (static_cast<unsigned char>(keys[kc / 8]) >> (kc % 8)) & 1;
    if (held || latchedKeys_.test(kc)) table[keyIndex_[kc]] = 0x80;
  }
  static constexpr unsigned kButtonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask,
                                              Button5Mask};
  for (unsigned b = 1; b <= 5; ++b) {
    if (mask & kButtonMasks[b - 1]) table[ButtonTableIndex(b)] = 0x80;
  }
  for (unsigned b = 1; b < 32; ++b) {
    if (latchedButtons_.test(b)) table[ButtonTableIndex(b)] = 0x80;
  }
  latchedKeys_.reset();
  latchedButtons_.reset();

  CollectIndicators();
  const unsigned lit = indicators_;
  const std::pair<int, int> toggles[] = {
      {capsIndicator_, VK_CAPSLOCK}, {numIndicator_, VK_NUMLOCK}, {scrollIndicator_, VK_SCRLLOCK}};
  for (auto [ndx, vk] : toggles) {
    if (ndx >= 0 && ndx < 32 && (lit >> ndx & 1)) table[vk] |= 0x01;
  }
}

Window X11Host::NativeWindow(WindowId w) const {
  auto it = windows_.find(w);
  return it == windows_.end() ? 0 : it->second.xid;
}

// A window that another client destroyed is found by nothing but DestroyWindow: every other
// call on it is a no-op rather than a request on an id that no longer exists.
HostWindow* X11Host::Find(WindowId w) {
  auto it = windows_.find(w);
  return it == windows_.end() || it->second.gone ? nullptr : &it->second;
}

WindowId X11Host::FindByXid(Window xid) const {
  for (const auto& [id, hw] : windows_) {
    if (hw.xid == xid) return id;
  }
  return 0;
}

void X11Host::AbandonAll() {
  if (abandoned_) return;
  abandoned_ = true;
  for (auto& [id, hw] : windows_) {
    if (hw.surface) hw.surface->Abandon();
  }
  if (glyphs_) glyphs_->Abandon();
}

}  // namespace pm::host::x11
