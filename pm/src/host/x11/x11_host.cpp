// SPDX-License-Identifier: MIT
// Connect, the clock, the screen, the pointer and the key table of the X11 host.
//
// The key table joins what is held now (the keymap and the pointer button mask, asked for
// together with the pointer in one round trip) with what was pressed since the previous read
// (raw key and button presses of the input extension on the root, latched as they arrive): a
// once-a-second reader would otherwise miss short taps and every wheel turn.
#include "host/x11/x11_host.h"

#include <X11/XKBlib.h>

#include <cstdlib>
#include <ctime>

#include "host/x11/x11_keys.h"
#include "host/x11/x11_native.h"
#include "host/x11/x11_reply_wait.h"
#include "host/x11/x11_saver_xlib.h"
#include "host/x11/x11_xlib_events.h"
#include "host/x11/x11_xinput.h"
#include "pm/pmwin.h"

namespace pm::host {

std::unique_ptr<Host> Connect(std::string& error) {
  auto host = std::make_unique<x11::X11Host>();
  if (!host->Init(error)) return nullptr;
  return host;
}

}  // namespace pm::host

namespace pm::host::x11 {
namespace {

// Once the program is asked to end, a reply is waited for this long at most.
constexpr int kEndingReplyMs = 250;

}  // namespace

unsigned long NativeWindowOf(Host& host, WindowId w) {
  auto* x = dynamic_cast<X11Host*>(&host);
  return x == nullptr ? 0 : x->NativeWindow(w);
}

void* NativeDisplayOf(Host& host) {
  auto* x = dynamic_cast<X11Host*>(&host);
  return x == nullptr ? nullptr : x->NativeDisplay();
}

bool X11Host::Init(std::string& error) {
  if (!conn_.Open(error)) return false;
  if (!signals_.Install()) {
    error = "cannot create the signal pipe";
    return false;
  }
  Display* dpy = conn_.dpy();
  glyphs_ = std::make_unique<GlyphCache>(dpy, conn_.render(), conn_.root());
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
  monitors_.Start(conn_.xcb(), static_cast<xcb_window_t>(conn_.root()), signals_.readFd());
  // RandR's ScreenChangeNotify and Notify.
  if (const int first = monitors_.firstEvent()) KeepBareEvents(dpy, first, 2);
  xcbQueued_ = true;
  if (saver_.Start(conn_.xcb(), static_cast<xcb_window_t>(conn_.root())))
    RouteSaverEvents(dpy, saver_);
  bus_.Open([this] { return saver_.IdleMs(NowMs()); });
  RebuildKeyIndex();
  deferred_.reserve(64);
  conn_.Flush();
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

bool X11Host::TakeIndicatorEvent(const XEvent& ev) {
  if (xkbEvent_ < 0 || ev.type != xkbEvent_) return false;
  const auto& xkb = reinterpret_cast<const XkbEvent&>(ev);
  if (xkb.any.xkb_type == XkbIndicatorStateNotify) indicators_ = xkb.indicators.state;
  return true;
}

void X11Host::CollectQueued() {
  Display* dpy = conn_.dpy();
  TakeOverQueued();
  if (!Alive()) return;
  const int n = XEventsQueued(dpy, QueuedAlready);
  for (int i = 0; i < n && Alive(); ++i) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    const RawPress raw = RawPressOf(ev, conn_.xiOpcode());
    if (raw.kind == RawKind::Key) {
      if (raw.detail < 256) latchedKeys_.set(raw.detail);
    } else if (raw.kind == RawKind::Button) {
      if (raw.detail < 32) latchedButtons_.set(raw.detail);
    } else if (!TakeIndicatorEvent(ev)) {
      deferred_.push_back(ev);
    }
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

void X11Host::Sample() {
  xcb_connection_t* c = conn_.xcb();
  const xcb_query_pointer_cookie_t pc =
      xcb_query_pointer(c, static_cast<xcb_window_t>(conn_.root()));
  const xcb_query_keymap_cookie_t kc = xcb_query_keymap(c);
  saver_.Ask();  // the server's idle time, in the same round trip
  xcbQueued_ = true;
  // Not xcb_wait_for_reply: a server that does not answer would hold a SIGTERM up with it.
  const int timeout = ReplyTimeoutMs();
  const int stop = signals_.readFd();
  void* p = nullptr;
  void* k = nullptr;
  xcb_generic_error_t* error = nullptr;
  ReplyWait w = AwaitReply(c, pc.sequence, stop, timeout, &p, &error, true);
  std::free(error);
  error = nullptr;
  if (w == ReplyWait::Answered) {
    w = AwaitReply(c, kc.sequence, stop, timeout, &k, &error, false);
    std::free(error);
    error = nullptr;
  } else {
    xcb_discard_reply(c, pc.sequence);
  }
  if (w != ReplyWait::Answered) xcb_discard_reply(c, kc.sequence);
  if (const auto asked = saver_.Asked()) {
    void* idle = nullptr;
    if (w == ReplyWait::Answered) {
      w = AwaitReply(c, *asked, stop, timeout, &idle, &error, false);
      std::free(error);
    }
    if (w != ReplyWait::Answered) xcb_discard_reply(c, *asked);
    saver_.Answer(idle, NowMs());
  }
  if (w == ReplyWait::Stopped && signals_.Drain()) quitPending_ = ending_ = true;
  const auto* pointer = static_cast<xcb_query_pointer_reply_t*>(p);
  const auto* keys = static_cast<xcb_query_keymap_reply_t*>(k);
  if (pointer != nullptr && keys != nullptr) {
    // Off our screen, root_x and root_y are still the pointer's position.
    lastPointer_ = {pointer->root_x, screen_.cy - 1 - pointer->root_y};
    lastMask_ = pointer->mask;
    std::copy(std::begin(keys->keys), std::end(keys->keys), lastKeys_.begin());
    sampleFresh_ = true;
  } else if (w == ReplyWait::Answered || w == ReplyWait::Broken) {
    conn_.CheckBroken();
  }
  std::free(p);
  std::free(k);
}

int X11Host::ReplyTimeoutMs() const { return ending_ ? kEndingReplyMs : kNoDeadline; }

Point X11Host::PointerPos() {
  // Without an answer keep the last position: a made-up (0, 0) would sit in a screen corner.
  if (Alive()) Sample();
  return lastPointer_;
}

void X11Host::KeyTable(std::span<uint8_t, 256> table) {
  std::fill(table.begin(), table.end(), uint8_t{0});
  if (!Alive()) return;
  if (!sampleFresh_) Sample();
  if (!sampleFresh_) return;
  sampleFresh_ = false;  // one sample serves one key-table read
  // Every raw press sent before the sample's replies is queued by now.
  CollectQueued();
  if (!Alive()) return;

  for (int kc = 0; kc < 256; ++kc) {
    bool held = (lastKeys_[kc / 8] >> (kc % 8)) & 1;
    if (held || latchedKeys_.test(kc)) table[keyIndex_[kc]] = 0x80;
  }
  static constexpr unsigned kButtonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask,
                                              Button5Mask};
  for (unsigned b = 1; b <= 5; ++b) {
    if (lastMask_ & kButtonMasks[b - 1]) table[ButtonTableIndex(b)] = 0x80;
  }
  for (unsigned b = 1; b < 32; ++b) {
    if (latchedButtons_.test(b)) table[ButtonTableIndex(b)] = 0x80;
  }
  latchedKeys_.reset();
  latchedButtons_.reset();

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
