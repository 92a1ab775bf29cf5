// SPDX-License-Identifier: MIT
// The Wayland host: one object behind pm::host::Host on one display connection. Its methods
// live in these files: wl_host.cpp (connection, clock, screen, pointer, key table, news),
// wl_registry.cpp (globals), wl_outputs.cpp (monitors), wl_window.cpp (windows and their
// drawing), wl_toplevel.cpp (frames as xdg_toplevels), wl_popup.cpp (pull-downs as xdg_popups),
// wl_cover.cpp (the blank window: a layer surface per output), wl_corner.cpp (the surfaces that
// tell the pointer is in a corner), wl_idle.cpp (the compositor's idle notifications),
// wl_pointer.cpp, wl_keyboard.cpp (the seat's input) and wl_wait.cpp (the one wait). It serves
// the session bus too (bus::Desktop, wl_idle.cpp), whose descriptor joins the one wait.
//
// There is no global pointer position or key state on Wayland: the host knows the pointer and
// the keys over its own surfaces only. The corners of the desktop carry small transparent
// surfaces of ours, so the pointer in a corner is seen there; elsewhere the compositor's idle
// notification tells of input (TakeDesktopNews' activity).
#pragma once

#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bus/session_bus.h"
#include "host/headless/raster.h"
#include "host/host.h"
#include "host/wayland/wl_keyboard.h"
#include "host/wayland/wl_outputs.h"
#include "host/wayland/wl_registry.h"
#include "host/wayland/wl_shm_buffers.h"
#include "host/signals/signal_pipe.h"

namespace pm::host::wayland {

class WaylandHost;

// The seat's listeners (wl_pointer.cpp, wl_keyboard.cpp); their data is the host.
extern const wl_pointer_listener kPointerListener;
extern const wl_keyboard_listener kKeyboardListener;
// Frames' and popups' xdg_surfaces (wl_toplevel.cpp); its data is the HostWindow.
extern const xdg_surface_listener kXdgSurfaceListener;

// What a surface of ours is, for the seat's events, which name only the surface.
enum class Role : uint8_t { Window, CoverPiece, Corner };
struct SurfaceTag {
  WaylandHost* host = nullptr;
  Role role = Role::Window;
  WindowId window = 0;  // Window and CoverPiece
  Rect global;          // CoverPiece and Corner: where it lies, compositor coordinates
};

// A layer surface: one of a cover's, or a corner.
struct LayerPiece {
  SurfaceTag tag;
  uint32_t outputName = 0;
  Proxy<wl_surface> surface;
  Proxy<zwlr_layer_surface_v1> layer;
  Proxy<wp_viewport> viewport;
  bool configured = false;
  int32_t cx = 0, cy = 0;
};

struct HostWindow {
  WindowKind kind = WindowKind::Frame;
  Decor decor;
  WindowId transientFor = 0;
  std::string title;
  std::string appId;
  Rect outer;  // PM desktop coordinates, as the core asked (the compositor keeps the truth)
  Insets insets;
  ShowState state = ShowState::Normal;
  bool shown = false;
  bool minimizeOnMap = false;
  SurfaceTag tag;
  headless::Raster content;

  // Frames and popups: the surface and its roles, while shown.
  Proxy<wl_surface> surface;
  Proxy<xdg_surface> xdg;
  Proxy<xdg_toplevel> toplevel;
  Proxy<zxdg_toplevel_decoration_v1> decoration;
  Proxy<xdg_popup> popup;
  bool configured = false;  // the first configure acked: buffers may be attached
  bool activated = false;
  Size pendingSize;  // the size the last configure offered (0: ours to choose)
  ShmBuffers buffers;
  Proxy<wl_callback> frame;  // a commit on its way to the screen
  bool dirty = false;        // content newer than what was committed

  // Covers: one layer surface per output.
  std::vector<std::unique_ptr<LayerPiece>> pieces;

  // The pointer image over it, when the program set one (else the compositor's).
  std::vector<Argb> cursor;
  Size cursorSize;
  Point hotSpot;

  // What the sink was last told.
  bool reported = false;
  Rect reportedOuter;
  ShowState reportedState = ShowState::Normal;
};

class WaylandHost final : public Host, private bus::Desktop {
 public:
  WaylandHost() = default;
  ~WaylandHost() override;
  // Connects to the display named by the environment. False with `error` empty when none
  // answers; false with `error` set when the compositor cannot host a blanker.
  // `program`: the program's name, which the bus's lines on stderr begin with.
  bool Init(std::string_view program, std::string& error);

  uint32_t NowMs() override;
  Size ScreenSize() override;
  std::span<const Rect> Monitors() override { return outputs_.InPm(); }
  Point PointerPos() override;
  void KeyTable(std::span<uint8_t, 256> table) override;
  DesktopNews TakeDesktopNews() override;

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

  // The listeners' way in (each file's own handlers call these).
  void SeatCapabilities(uint32_t caps);
  HostWindow* Find(WindowId w);
  void Queue(std::function<void(HostEvents&)> event) { events_.push_back(std::move(event)); }
  const Globals& globals() const { return g_; }
  Outputs& outputs() { return outputs_; }
  Keyboard& keyboard() { return keyboard_; }
  // wl_toplevel.cpp / wl_popup.cpp: a configure of a frame's or popup's xdg_surface.
  void OnSurfaceConfigure(HostWindow& hw, uint32_t serial);
  void OnToplevelConfigure(HostWindow& hw, int32_t cx, int32_t cy, bool maximized, bool activated);
  void OnToplevelClose(HostWindow& hw);
  void OnPopupConfigure(HostWindow& hw, int32_t x, int32_t y, int32_t cx, int32_t cy);
  void OnPopupDone(HostWindow& hw);
  // wl_cover.cpp / wl_corner.cpp: a layer surface's configure or end.
  void OnLayerConfigure(LayerPiece& piece, uint32_t serial, uint32_t cx, uint32_t cy);
  void OnLayerClosed(LayerPiece& piece);
  void OnFrameDone(HostWindow& hw);
  // wl_pointer.cpp / wl_keyboard.cpp.
  void PointerEnter(wl_surface* s, uint32_t serial, double x, double y);
  void PointerLeave(wl_surface* s);
  void PointerMotion(double x, double y);
  void PointerButton(uint32_t serial, uint32_t button, bool down);
  void PointerAxis();
  void KeyboardFocus(wl_surface* s, bool in);
  void KeyboardKey(uint32_t serial, uint32_t key, bool down);
  void KeyRepeat(int32_t rate, int32_t delay);
  // wl_idle.cpp.
  void IdleChanged(bool idle);
  // Input the seat gave one of our surfaces: the user is there now.
  void SawInput() { lastInputMs_ = NowMs(); }

 private:
  // wl_window.cpp
  void Commit(HostWindow& hw);
  void CommitPainted();  // every window painted since its last commit
  void DropRoles(HostWindow& hw);
  void Report(WindowId id, HostWindow& hw);
  Size ContentSize(const HostWindow& hw) const;
  // wl_toplevel.cpp
  void MapToplevel(WindowId id, HostWindow& hw);
  // wl_popup.cpp
  void MapPopup(WindowId id, HostWindow& hw);
  HostWindow* PopupParent(const HostWindow& popup, WindowId& parentId);
  // wl_cover.cpp
  void MapCover(HostWindow& hw);
  void FollowCover(HostWindow& hw);
  bool CoverShown() const;
  wl_buffer* BlackPixel();
  // wl_corner.cpp
  void PlaceCorners();
  // wl_idle.cpp
  void WatchIdle();
  // What the bus asks of this display (wl_idle.cpp).
  uint32_t IdleMs() override;
  void Inhibited(bool held) override;
  void UserActive() override;
  // wl_pointer.cpp / wl_keyboard.cpp
  int Deliver(HostEvents& sink);  // how many events the sink was told
  SurfaceTag* TagOf(wl_surface* s) const;
  void ApplyCursor(const HostWindow& hw);
  void QueueKey(uint32_t keycode, bool down, bool repeat);
  // The held key's next repeat, when it is due by `now`.
  void RepeatDue(uint32_t now);
  // The tick's pointer when it is over none of our surfaces: the last one seen, moved out of
  // the corner bands (the pointer left them, so it is not in them).
  void Park();
  void FollowOutputs();

  wl_display* display_ = nullptr;
  Globals g_;
  Outputs outputs_;
  SignalPipe signals_;
  Keyboard keyboard_;
  Proxy<wl_pointer> pointer_;
  Proxy<wl_keyboard> keyboardProxy_;
  Proxy<ext_idle_notification_v1> idleNotification_;
  Proxy<org_kde_kwin_idle_timeout> kdeIdleTimeout_;
  std::map<WindowId, std::unique_ptr<HostWindow>> windows_;
  WindowId nextId_ = 1;
  std::vector<std::unique_ptr<LayerPiece>> corners_;
  std::unique_ptr<ShmBuffer> blackPixel_;
  std::unique_ptr<ShmBuffer> clearPixel_;
  Proxy<wl_surface> cursorSurface_;
  std::unique_ptr<ShmBuffer> cursorBuffer_;
  std::vector<std::function<void(HostEvents&)>> events_;
  std::vector<std::unique_ptr<headless::RasterSurface>> painting_;
  Rect desktop_;  // the layout's rectangle the core last heard of

  // The seat as it stands.
  SurfaceTag* pointerOn_ = nullptr;
  uint32_t pointerSerial_ = 0;  // of the last enter, for the pointer's image
  uint32_t inputSerial_ = 0;    // of the last press of a button or a key, for a popup's grab
  Point pointerLocal_;          // surface coordinates of the last position, y down
  Point pointerPm_;             // the tick's pointer, PM desktop coordinates
  SurfaceTag* keysOn_ = nullptr;
  WindowId lastFrame_ = 0;  // the frame that last had the pointer or the keys
  std::bitset<256> keysDown_;
  // Key repeat: the compositor's rate (as a period) and delay, the key held and its next time.
  int32_t repeatRateMs_ = 40;
  int32_t repeatDelayMs_ = 600;
  uint32_t repeatKey_ = 0;
  std::optional<uint32_t> repeatAt_;
  std::bitset<256> latchedKeys_;  // pressed on a cover since the last key-table read
  std::bitset<16> buttonsDown_;   // X's numbering: 1 left, 2 middle, 3 right, 4 a wheel, 8 others
  std::bitset<16> latchedButtons_;
  bool idle_ = false;
  bool resumed_ = false;
  uint32_t lastInputMs_ = 0;  // the last input as the host knows it: the idle time's start
  bool lost_ = false;
  bool lostTold_ = false;
  // The screen-saver service; last, so it closes before the members it asks of.
  bus::SessionBus bus_{*this};
};

}  // namespace pm::host::wayland
