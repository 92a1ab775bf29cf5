// SPDX-License-Identifier: MIT
// Connect, the clock, the screen, the pointer and the key table of the X11 host.
//
// The key table joins what is held now (the keymap and the pointer button mask, asked for
// together with the pointer in one round trip) with the presses a cover took through its grabs
// since the previous read (latched in the dispatch): a once-a-second reader would otherwise miss
// a click or a wheel turn that ends a blanking. Elsewhere the server's idle time, read in the
// same round trip, tells of input between two ticks.
#include "host/x11/x11_host.h"

#include <ctime>

#include "host/keysyms/keysyms.h"
#include "host/x11/x11_native.h"
#include "host/x11/x11_reply_wait.h"
#include "pm/pmwin.h"

namespace pm::host {

std::unique_ptr<Host> Connect(std::string_view program, std::string& error) {
  auto host = std::make_unique<x11::X11Host>();
  if (!host->Init(program, error)) return nullptr;
  return host;
}

}  // namespace pm::host

namespace pm::host::x11 {
namespace {

// Once the program is asked to end, a reply is waited for this long at most.
constexpr int kEndingReplyMs = 250;
// How far left of our desktop a pointer on another screen of the display is reported.
constexpr int32_t kAwayShift = 65536;

}  // namespace

unsigned long NativeWindowOf(Host& host, WindowId w) {
  auto* x = dynamic_cast<X11Host*>(&host);
  return x == nullptr ? 0 : x->NativeWindow(w);
}

void* NativeConnectionOf(Host& host) {
  auto* x = dynamic_cast<X11Host*>(&host);
  return x == nullptr ? nullptr : x->NativeConnection();
}

bool X11Host::Init(std::string_view program, std::string& error) {
  if (!conn_.Open(program, error)) {
    if (error.empty()) error = "the display closed the connection";
    return false;
  }
  if (!signals_.Install()) {
    error = "cannot create the signal pipe";
    return false;
  }
  glyphs_ = std::make_unique<GlyphCache>(conn_.draw());
  screen_ = {conn_.screen().width_in_pixels, conn_.screen().height_in_pixels};
  keyboard_.Start(conn_.xcb());
  WatchRoot();
  FindWindowManager();
  monitors_.Start(conn_.xcb(), conn_.root(), signals_.readFd());
  saver_.Start(conn_.xcb(), conn_.root());
  bus_.Open(program);
  deferred_.reserve(64);
  conn_.Flush();
  return Alive();
}

X11Host::~X11Host() {
  if (!Alive()) {
    AbandonAll();
    return;
  }
  while (!windows_.empty()) DestroyWindow(windows_.begin()->first);
  glyphs_.reset();
  conn_.Flush();
}

void X11Host::RebuildKeyIndex() {
  keyIndexStale_ = false;
  std::array<uint32_t, 256> syms;
  keyboard_.BaseSyms(syms);
  for (size_t kc = 0; kc < syms.size(); ++kc) {
    keyIndex_[kc] = syms[kc] == 0 ? keysyms::kOtherKeyIndex : keysyms::KeyTableIndex(syms[kc]);
  }
}

bool X11Host::TakeInputEvent(const xcb_generic_event_t& ev) {
  if (keyboard_.eventBase() >= 0 && (ev.response_type & 0x7F) == keyboard_.eventBase()) {
    // A change comes as a burst of notices: the index is read again once, when it is next used.
    if (keyboard_.OnEvent(ev)) keyIndexStale_ = true;
    return true;
  }
  return saver_.TakeEvent(ev, CoverShown());
}

void X11Host::CollectQueued() {
  while (Alive()) {
    Event ev(xcb_poll_for_queued_event(conn_.xcb()));
    if (!ev) return;
    if (!TakeInputEvent(*ev)) deferred_.push_back(std::move(ev));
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
  CoverTick();
  xcb_connection_t* c = conn_.xcb();
  const xcb_query_pointer_cookie_t pc = xcb_query_pointer(c, conn_.root());
  const xcb_query_keymap_cookie_t kc = xcb_query_keymap(c);
  saver_.Ask();  // the server's idle time, in the same round trip
  // Not xcb_wait_for_reply: a server that does not answer would hold a SIGTERM up with it.
  const int timeout = ReplyTimeoutMs();
  const int stop = signals_.readFd();
  Reply<xcb_query_pointer_reply_t> pointer;
  Reply<xcb_query_keymap_reply_t> keys;
  ReplyWait w = AwaitReply(c, pc.sequence, stop, timeout, true, pointer);
  if (w == ReplyWait::Answered) {
    w = AwaitReply(c, kc.sequence, stop, timeout, false, keys);
  } else {
    xcb_discard_reply(c, pc.sequence);
  }
  if (w != ReplyWait::Answered) xcb_discard_reply(c, kc.sequence);
  if (const auto asked = saver_.Asked()) {
    Reply<xcb_screensaver_query_info_reply_t> idle;
    if (w == ReplyWait::Answered) w = AwaitReply(c, *asked, stop, timeout, false, idle);
    if (w != ReplyWait::Answered) xcb_discard_reply(c, *asked);
    saver_.Answer(idle, NowMs());
  }
  if (w == ReplyWait::Stopped && signals_.Drain()) quitPending_ = ending_ = true;
  if (pointer && keys) {
    // Off our screen, root_x and root_y are its position on the screen it is on: it is in
    // none of our corners then, which the desktop's news tells, and it stands off our desktop
    // (further left than any X coordinate reaches), so going there and back are moves.
    pointerAway_ = pointer->same_screen == 0;
    lastPointer_ = {pointer->root_x - (pointerAway_ ? kAwayShift : 0),
                    screen_.cy - 1 - pointer->root_y};
    lastMask_ = pointer->mask;
    lastKeys_ = HeldKeys(keys->keys);
    sampleFresh_ = true;
  }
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
  // Keyboard changes sent before the sample's replies are queued by now.
  CollectQueued();
  if (!Alive()) return;

  if (keyIndexStale_) RebuildKeyIndex();
  for (size_t kc = 0; kc < 256; ++kc) {
    if (lastKeys_.test(kc) || latchedKeys_.test(kc)) table[keyIndex_[kc]] = 0x80;
  }
  static constexpr unsigned kButtonMasks[] = {XCB_BUTTON_MASK_1, XCB_BUTTON_MASK_2,
                                              XCB_BUTTON_MASK_3, XCB_BUTTON_MASK_4,
                                              XCB_BUTTON_MASK_5};
  for (unsigned b = 1; b <= 5; ++b) {
    if (lastMask_ & kButtonMasks[b - 1]) table[keysyms::ButtonTableIndex(b)] = 0x80;
  }
  for (unsigned b = 1; b < 32; ++b) {
    if (latchedButtons_.test(b)) table[keysyms::ButtonTableIndex(b)] = 0x80;
  }
  latchedKeys_.reset();
  latchedButtons_.reset();

  if (keyboard_.CapsLock()) table[VK_CAPSLOCK] |= 0x01;
  if (keyboard_.NumLock()) table[VK_NUMLOCK] |= 0x01;
  if (keyboard_.ScrollLock()) table[VK_SCRLLOCK] |= 0x01;
}

xcb_window_t X11Host::NativeWindow(WindowId w) const {
  auto it = windows_.find(w);
  return it == windows_.end() ? 0 : it->second.xid;
}

// A window that another client destroyed is found by nothing but DestroyWindow: every other
// call on it is a no-op rather than a request on an id that no longer exists.
HostWindow* X11Host::Find(WindowId w) {
  auto it = windows_.find(w);
  return it == windows_.end() || it->second.gone ? nullptr : &it->second;
}

WindowId X11Host::FindByXid(xcb_window_t xid) const {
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
