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

#include "bus/session_bus.h"
#include "host/host.h"
#include "host/x11/x11_display.h"
#include "host/x11/x11_keyboard.h"
#include "host/x11/x11_monitors.h"
#include "host/x11/x11_saver.h"
#include "host/signals/signal_pipe.h"
#include "host/x11/x11_surface.h"

namespace pm::host::x11 {

// The grabs of a cover and a pull-down: the pointer events they take, and how long a grab that
// another client holds is retried from the wait.
constexpr uint16_t kGrabPointerEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
constexpr uint32_t kGrabRetryMs = 1000;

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
  bool focusAsked = false;  // covers: where the focus was has been asked at the activation
  bool focusTaken = false;  // covers: the focus taken while another client kept the keyboard
  Size hintedSize;          // the content size last told in WM_NORMAL_HINTS
  Size serverContent;       // the content size the server last told (a ConfigureNotify of its own)
  std::optional<Point> hintedAt;  // and the position, when the program chose it
  bool hintedFixed = false;       // told as a window of that size only
  // The window manager answered a resize with another size (a tiling window manager's tile):
  // from then on the frame takes the sizes it is given, until the program asks for one.
  bool sizeImposed = false;
  uint8_t refusals = 0;  // of the size last asked for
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
  // Cover windows: grabs wanted after Activate, tried from the wait until grabUntil, then once
  // a tick for as long as the cover is there (grabEachTick); popups: the pointer grab while
  // shown, given up at grabUntil. At most one window holds the pointer grab.
  bool wantGrab = false;
  bool grabEachTick = false;
  bool keyboardGrabbed = false;
  bool pointerGrabbed = false;
  uint32_t grabUntil = 0;
  // A cover: something other than its black background has been drawn on it.
  bool drawnOn = false;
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

// What a cover's paints reach (x11_cover.cpp). The server paints a cover black from its
// background wherever it is exposed, so a black fill adds nothing there until something else has
// been drawn on it: at 8K each whole fill is a few milliseconds of the server's that a key
// pressed as the screen turns black would wait behind. The rest goes to the window's surface.
class CoverSurface final : public Surface {
 public:
  void Use(Surface& window, bool& drawn) {
    window_ = &window;
    drawn_ = &drawn;
  }
  void SetClip(const Rect& clip) override { window_->SetClip(clip); }
  void FillRect(const Rect& r, Argb colour) override;
  void DrawMask(Point at, const Mask& mask, Argb colour) override;
  void DrawGlyphs(std::span<const PlacedGlyph> glyphs, Argb colour) override;
  void DrawImage(Point at, const Image& image) override;
  void DrawLine(Point from, Point to, Argb colour) override;

 private:
  Surface* window_ = nullptr;
  bool* drawn_ = nullptr;
};

// It serves the session bus too (bus::Desktop, x11_desktop_news.cpp).
class X11Host final : public Host, private bus::Desktop {
 public:
  X11Host() = default;
  ~X11Host() override;
  bool Init(std::string_view program, std::string& error);

  uint32_t NowMs() override;
  Size ScreenSize() override;
  std::span<const Rect> Monitors() override { return monitors_.InPm(screen_, ReplyTimeoutMs()); }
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
  // at once wherever it is met. (RandR's notifications wait for the dispatch.)
  bool TakeInputEvent(const xcb_generic_event_t& ev);

  // x11_window.cpp
  void CreateFrame(HostWindow& hw, const WindowSpec& spec);
  void CreateCover(HostWindow& hw);
  void SetMotifHints(const HostWindow& hw);
  void SetNetState(HostWindow& hw, xcb_atom_t a, xcb_atom_t b, bool on);
  void SetWmHints(const HostWindow& hw, bool iconic);
  void HintSize(HostWindow& hw, Size content);
  bool FixedSize(const Decor& d) const;
  void HintFixedSizes();
  void Iconify(const HostWindow& hw);
  void Raise(xcb_window_t xid);
  // x11_popup.cpp
  void CreatePopup(HostWindow& hw);
  void PlacePopup(HostWindow& hw, const Rect& outer);
  void ShowPopup(HostWindow& hw, bool visible);
  // x11_cover.cpp
  // `tick`: the once-a-tick retry of a cover's grabs refused for longer than the first second.
  void TryGrabs(uint32_t now, bool tick = false);
  bool GrabPending() const;
  // A cover is on the screen, or on its way there.
  bool CoverShown() const;
  void RaiseCovers();
  // The cover's place in the stacking (x11_cover.cpp): the top-level windows of other clients
  // known to lie above it since it was last raised, and a raise wanted, made at most once a
  // tick: two blanked programs each raising over the other would otherwise keep the server busy.
  void LandedOnTop(xcb_window_t w);
  void StackedAbove(xcb_window_t w, xcb_window_t sibling);
  void ForgetAbove(xcb_window_t w);
  bool IsAboveCover(xcb_window_t w) const;
  void WantRaise();
  // Once a tick, before the sample: a raise put off, and grabs still refused.
  void CoverTick();
  // The root's events: its size always, other clients' windows only while a cover exists (or
  // `coverComing`) or the window manager's own window is watched for its end.
  void WatchRoot(bool coverComing = false);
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
  void Resize(HostWindow& hw, Size content);
  void Report(WindowId id, HostWindow& hw, HostEvents& sink);

  // x11_wait.cpp
  void Deliver(HostEvents& sink);
  void AbandonAll();
  // x11_focus_return.cpp: another program's window that had the focus before a cover takes it
  // back when the cover goes and the focus fell to nobody, if it is still on the screen and no
  // override-redirect window (a frame of ours is the core's to activate again); a frame that loses
  // the keys to nobody while no window manager runs (it has just gone) takes them back, and again
  // whenever they go to nobody until a window manager hands them back to it or another program has
  // them.
  void KeepFocusBefore(xcb_get_input_focus_cookie_t cookie);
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
  void OnSentConfigureNotify(const xcb_configure_notify_event_t& e, HostEvents& sink);
  void OnMapNotify(const xcb_map_notify_event_t& e, HostEvents& sink);
  void OnUnmapNotify(const xcb_unmap_notify_event_t& e, HostEvents& sink);
  void OnPropertyNotify(const xcb_property_notify_event_t& e, HostEvents& sink);
  void OnDestroyNotify(const xcb_destroy_notify_event_t& e, HostEvents& sink);
  void OnReparentNotify(const xcb_reparent_notify_event_t& e);
  void OnCreateNotify(const xcb_create_notify_event_t& e);
  void OnClientMessage(const xcb_client_message_event_t& e, HostEvents& sink);
  void OnFocus(const xcb_focus_in_event_t& e, bool in, HostEvents& sink);
  void OnKey(const xcb_key_press_event_t& e, bool up, HostEvents& sink);
  void OnButton(const xcb_button_press_event_t& e, bool down, HostEvents& sink);
  void OnMotion(const xcb_motion_notify_event_t& e, HostEvents& sink);
  void OnEnter(const xcb_enter_notify_event_t& e, HostEvents& sink);
  void OnScreenSize(Size size, HostEvents& sink);
  // The host window an event names, nullptr (and id 0) when none of ours.
  HostWindow* Target(xcb_window_t xid, WindowId& id);

  Connection conn_;
  Keyboard keyboard_;
  SignalPipe signals_;
  ServerSaver saver_;
  bus::SessionBus bus_{*this};
  // What the bus asks of this display (x11_desktop_news.cpp).
  uint32_t IdleMs() override;
  void Inhibited(bool held) override;
  void UserActive() override;
  std::unique_ptr<GlyphCache> glyphs_;
  std::map<WindowId, HostWindow> windows_;
  std::vector<xcb_window_t> aboveCover_;
  bool raiseWanted_ = false;
  bool raisedThisTick_ = false;
  WindowId nextId_ = 1;
  // The window manager's decorations as last seen on a frame with and without a title bar: a new
  // frame is laid out with them before its own are known, so a message box or a dialog, whose
  // children stand where its outer size says, is not cut by a title bar that arrives later.
  std::optional<Insets> seenInsets_[2];
  Size screen_;
  MonitorList monitors_;
  // Where the focus was when the cover came, when that was not a window of ours: another
  // program's window (or nobody), given back after the cover where no window manager does it.
  struct FocusBefore {
    xcb_window_t window = XCB_NONE;
    uint8_t revertTo = XCB_INPUT_FOCUS_PARENT;
  };
  std::optional<FocusBefore> focusBefore_;
  // The frame that last lost the keys to nobody while a window manager ran, with that window
  // manager's own window (its end is the window manager's), and the frame that had them when
  // they went to nobody with no window manager there to hand them on (x11_focus_return.cpp).
  WindowId keysAdrift_ = 0;
  xcb_window_t adriftWmCheck_ = 0;
  WindowId keysOwed_ = 0;
  // The running window manager's check window, 0 while none runs, and whether it maximises
  // windows (the maximised states among what it supports: tiling ones have none).
  xcb_window_t wmCheck_ = 0;
  bool wmMaximises_ = true;
  bool awaitWmCheck_ = false;  // a new manager selection owner named no check window yet
  // A signal that cut a wait for a reply short, still to be told at the next delivery; and
  // once one has come, the end is near: a reply is awaited only for a short while.
  bool quitPending_ = false;
  bool ending_ = false;
  int ReplyTimeoutMs() const;
  // The last sample: pointer, button mask and the keys held. It is good for the next key-table
  // read before any event is taken: the tick asks for the pointer and then the key table.
  Point lastPointer_;
  unsigned lastMask_ = 0;
  bool pointerAway_ = false;  // on another screen of the display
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
  CoverSurface coverSurface_;
  uint32_t rootEvents_ = 0;  // the root's event mask as last selected
};

}  // namespace pm::host::x11
