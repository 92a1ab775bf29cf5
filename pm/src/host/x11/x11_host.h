// SPDX-License-Identifier: MIT
// The X11 host: one object behind pm::host::Host, on one XCB connection. Its methods live in
// these files: x11_host.cpp (connection, clock, screen, pointer, key table), x11_window.cpp
// (windows, properties, show states), x11_geometry.cpp (rectangles, extents, Configured),
// x11_cover.cpp (the blank window, grabs, cursors, painting), x11_popup.cpp (pull-downs),
// x11_window_manager.cpp (whether a window manager runs),
// x11_wait.cpp (the wait) and x11_dispatch.cpp (one handler per kind of event).
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <bitset>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "host/bus/session_bus.h"
#include "host/host.h"
#include "host/x11/x11_display.h"
#include "host/x11/x11_keyboard.h"
#include "host/x11/x11_monitors.h"
#include "host/x11/x11_saver.h"
#include "host/x11/x11_signals.h"
#include "host/x11/x11_surface.h"

namespace pm::host::x11 {

struct HostWindow {
  WindowKind kind = WindowKind::Frame;
  xcb_window_t xid = 0;
  Decor decor;
  bool shellPosition = false;
  Rect outer;     // the requested outer rectangle (PM screen coordinates)
  Insets insets;  // what the window manager reports in _NET_FRAME_EXTENTS
  ShowState state = ShowState::Normal;
  Size content;  // current content size as last requested or configured
  bool pendingResize = false;
  bool minimizeRequested = false;
  bool restoreOnUnmap = false;  // a restore asked for while the iconify was still on its way
  bool mapped = false;
  bool focusOnMap = false;  // activated before it was mapped
  bool gone = false;        // destroyed by another client: nothing more is asked of its window
  bool shown = false;       // Show(true) and not withdrawn since: the window manager has it
  bool managed = false;     // inside a window manager's frame (its last ReparentNotify)
  // Where the window is, in X coordinates: in its parent (the root, or a window manager's
  // frame), and the parent's origin on the root.
  Point inParent;
  Point parentAt;
  xcb_cursor_t cursor = 0;
  std::unique_ptr<WindowSurface> surface;
  // What the sink was last told, so only changes are reported.
  bool reported = false;
  Rect reportedOuter;
  Insets reportedInsets;
  ShowState reportedState = ShowState::Normal;
  // Cover windows: grabs wanted after Activate, tried until grabUntil; popups: the pointer
  // grab while shown. At most one window holds the pointer grab.
  bool wantGrab = false;
  bool keyboardGrabbed = false;
  bool pointerGrabbed = false;
  uint32_t grabUntil = 0;
};

// Handed out by BeginPaint once the display is gone, so painting code needs no special case.
class NullSurface final : public Surface {
 public:
  void SetClip(const Rect&) override {}
  void FillRect(const Rect&, Argb) override {}
  void DrawMask(Point, const Mask&, Argb) override {}
  void DrawGlyphs(std::span<const PlacedGlyph>, Argb) override {}
  void DrawImage(Point, const Image&) override {}
  void DrawLine(Point, Point, Argb) override {}
};

class X11Host final : public Host {
 public:
  X11Host() = default;
  ~X11Host() override;
  bool Init(std::string_view program, std::string& error);

  uint32_t NowMs() override;
  Size ScreenSize() override;
  std::span<const Rect> Monitors() override { return monitors_.InPm(screen_); }
  Point PointerPos() override;
  void KeyTable(std::span<uint8_t, 256> table) override;
  DesktopNews TakeDesktopNews() override;  // x11_desktop_news.cpp

  void Wait(std::optional<uint32_t> deadlineMs, HostEvents& sink) override;
  void Poll(HostEvents& sink) override;

  WindowId CreateWindow(const WindowSpec& spec) override;
  void DestroyWindow(WindowId w) override;
  Insets DecorInsets(WindowId w) override;
  void SetOuterRect(WindowId w, const Rect& outer) override;
  void SetShowState(WindowId w, ShowState state) override;
  void Show(WindowId w, bool visible) override;
  void SetTitle(WindowId w, std::string_view title) override;
  void SetIcon(WindowId w, const Image& icon) override;
  void Activate(WindowId w) override;
  void SetEnabled(WindowId w, bool enabled) override;
  void SetCursor(WindowId w, const Image& image, Point hotSpot) override;
  Surface* BeginPaint(WindowId w) override;
  void EndPaint(WindowId w) override;

  // For tests: the X window behind a host window (0 when none), and the connection.
  xcb_window_t NativeWindow(WindowId w) const;
  xcb_connection_t* NativeConnection() const { return conn_.xcb(); }

 private:
  struct FreeEvent {
    void operator()(xcb_generic_event_t* e) const { std::free(e); }
  };
  using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

  HostWindow* Find(WindowId w);
  WindowId FindByXid(xcb_window_t xid) const;
  bool Alive() const { return conn_.Alive(); }
  void RebuildKeyIndex();
  // The pointer and the keyboard's keys in one round trip: both requests go out together.
  void Sample();
  // Takes every event XCB has queued (the sample's round trip leaves those that came before its
  // replies there): keyboard changes are kept; the others wait in
  // `deferred_` for the next Wait or Poll, in their order.
  void CollectQueued();
  // An event of the keyboard extension or of the screen-saver extension: taken in
  // at once wherever it is met. (RandR's notifications are not: they ask a question, which
  // waits for the dispatch.)
  bool TakeInputEvent(const xcb_generic_event_t& ev);

  // x11_window.cpp
  void CreateFrame(HostWindow& hw, const WindowSpec& spec);
  void CreateCover(HostWindow& hw);
  void SetMotifHints(const HostWindow& hw);
  void SetNetState(HostWindow& hw, xcb_atom_t a, xcb_atom_t b, bool on);
  void SetWmHints(const HostWindow& hw, bool iconic);
  void Iconify(const HostWindow& hw);
  void Raise(xcb_window_t xid);
  // x11_popup.cpp
  void CreatePopup(HostWindow& hw);
  void PlacePopup(HostWindow& hw, const Rect& outer);
  void ShowPopup(HostWindow& hw, bool visible);
  // x11_cover.cpp
  void TryGrabs(uint32_t now);
  bool GrabPending() const;
  // A cover is on the screen, or on its way there.
  bool CoverShown() const;
  void RaiseCovers();
  void Focus(xcb_window_t xid, uint8_t revertTo);
  // x11_window_manager.cpp: whether one runs, as kept; its check window looked for again.
  bool WindowManagerRuns() const;
  void FindWindowManager();
  // x11_geometry.cpp
  void ReadFrameExtents(HostWindow& hw);
  void ReadState(HostWindow& hw);
  void FitContent(HostWindow& hw);
  void KeepUserSize(HostWindow& hw);
  Size WantedContent(const HostWindow& hw) const;
  // A position from a ConfigureNotify, one the window manager `sent` or a real one.
  void Placed(HostWindow& hw, Point at, bool sent);
  void Resize(const HostWindow& hw, Size content);
  void Report(WindowId id, HostWindow& hw, HostEvents& sink);

  // x11_wait.cpp
  void Deliver(HostEvents& sink);
  void AbandonAll();
  // x11_focus_return.cpp: without a window manager, the frame that had the focus before a
  // cover takes it back when the cover goes; a frame that loses the keys to nobody while no
  // window manager runs (it has just gone) takes them back, and again whenever they go to
  // nobody until a window manager hands them back to it or another program has them.
  void ReturnFocus();
  void FocusLeft(WindowId id);
  void WindowManagerLeft();
  // `focus`: where the focus is, when the caller has just asked.
  void KeepKeys(std::optional<xcb_window_t> focus = std::nullopt);
  bool FocusIsNowhere(xcb_window_t focus, std::optional<xcb_window_t>& wmCheck);
  xcb_window_t WmCheckWindow();
  // x11_dispatch.cpp: one handler for each kind of event.
  void Dispatch(const xcb_generic_event_t& ev, HostEvents& sink);
  void OnError(const xcb_generic_error_t& e);
  void OnExpose(const xcb_expose_event_t& e, HostEvents& sink);
  void OnConfigureNotify(const xcb_configure_notify_event_t& e, HostEvents& sink);
  void OnMapNotify(const xcb_map_notify_event_t& e, HostEvents& sink);
  void OnUnmapNotify(const xcb_unmap_notify_event_t& e, HostEvents& sink);
  void OnPropertyNotify(const xcb_property_notify_event_t& e, HostEvents& sink);
  void OnDestroyNotify(const xcb_destroy_notify_event_t& e, HostEvents& sink);
  void OnReparentNotify(const xcb_reparent_notify_event_t& e);
  void OnClientMessage(const xcb_client_message_event_t& e, HostEvents& sink);
  void OnFocus(const xcb_focus_in_event_t& e, bool in, HostEvents& sink);
  void OnKey(const xcb_key_press_event_t& e, bool up, HostEvents& sink);
  void OnButton(const xcb_button_press_event_t& e, bool down, HostEvents& sink);
  void OnMotion(const xcb_motion_notify_event_t& e, HostEvents& sink);
  void OnScreenSize(Size size, HostEvents& sink);
  // The host window an event names, nullptr (and id 0) when none of ours.
  HostWindow* Target(xcb_window_t xid, WindowId& id);

  Connection conn_;
  Keyboard keyboard_;
  SignalPipe signals_;
  ServerSaver saver_;
  bus::SessionBus bus_;
  // The bus's part of the wait (x11_desktop_news.cpp): blanking told, its descriptor and
  // deadline folded into the poll, and what poll found read.
  void BusBeforePoll(int& timeout);
  void BusAfterPoll(short revents);
  std::unique_ptr<GlyphCache> glyphs_;
  std::map<WindowId, HostWindow> windows_;
  WindowId nextId_ = 1;
  // The window manager's decorations as last seen on a frame with and without a title bar: a new
  // frame is laid out with them before its own are known, so a message box or a dialog, whose
  // children stand where its outer size says, is not cut by a title bar that arrives later.
  std::optional<Insets> seenInsets_[2];
  Size screen_;
  MonitorList monitors_;
  // The frame of ours that last took the focus, and the one to give it back to after a cover.
  WindowId focusFrame_ = 0;
  WindowId focusReturn_ = 0;
  // The frame that last lost the keys to nobody while a window manager ran, with that window
  // manager's own window (its end is the window manager's), and the frame that had them when
  // they went to nobody with no window manager there to hand them on (x11_focus_return.cpp).
  WindowId keysAdrift_ = 0;
  xcb_window_t adriftWmCheck_ = 0;
  WindowId keysOwed_ = 0;
  // The running window manager's check window, 0 while none runs.
  xcb_window_t wmCheck_ = 0;
  // A signal that cut a wait for a reply short, still to be told at the next delivery; and
  // once one has come, the end is near: a reply is awaited only for a short while.
  bool quitPending_ = false;
  bool ending_ = false;
  int ReplyTimeoutMs() const;
  // The last sample: pointer, button mask and the keys held. It is good for the next key-table
  // read before any event is taken: the tick asks for the pointer and then the key table.
  Point lastPointer_;
  unsigned lastMask_ = 0;
  std::bitset<256> lastKeys_;
  bool sampleFresh_ = false;
  std::vector<Event> deferred_;
  std::array<uint8_t, 256> keyIndex_{};  // keycode -> key table index
  bool keyIndexStale_ = true;            // built at the first key-table read after a change
  // Presses a cover took since the last key-table read, as it dispatched them.
  std::bitset<256> latchedKeys_;
  std::bitset<32> latchedButtons_;
  std::bitset<256> keysDown_;  // for telling auto-repeat from a new press
  bool abandoned_ = false;
  NullSurface nullSurface_;
};

}  // namespace pm::host::x11
