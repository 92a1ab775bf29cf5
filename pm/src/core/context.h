// SPDX-License-Identifier: MIT
// The core's whole state, one object per process, created by WinInitialize and dropped by
// WinTerminate, so a test can start again from a clean one. Every Win* call reaches it through
// Ctx(), which is null outside WinInitialize/WinTerminate: calls then do nothing.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/slot_table.h"
#include "core/window.h"
#include "host/host.h"
#include "kit/classes.h"
#include "pm/pmtypes.h"

namespace pm::core {

// The core has a fixed number of timers; WinStartTimer refuses more.
inline constexpr size_t kMaxTimers = 32;

struct Timer {
  bool used = false;
  HWND hwnd = NULLHANDLE;
  ULONG id = 0;
  ULONG periodMs = 0;
  uint32_t dueMs = 0;
};

// What a host reported from inside Wait/Poll that the core acts on outside it, so no window
// procedure ever runs inside the host.
struct PendingClose {
  HWND frame = NULLHANDLE;  // CloseRequested on this frame's host window
};

struct PendingConfigure {
  host::WindowId hostWindow = 0;
  host::Rect outer;
  host::Insets insets;
  host::ShowState state = host::ShowState::Normal;
};

struct PaintSpace {
  HWND hwnd = NULLHANDLE;
  host::WindowId hostWindow = 0;
  host::Surface* surface = nullptr;
  host::Point origin;  // window's lower-left in the host window's content coordinates
  host::Rect clip;     // in window coordinates
  LONG colour = 0;     // current foreground colour index (CLR_*)
  POINTL position{};   // current position, window coordinates
  bool fromBeginPaint = false;
};

struct PointerShape {
  host::Image image() const { return {cx, cy, pixels}; }
  int32_t cx = 0;
  int32_t cy = 0;
  std::vector<host::Argb> pixels;
  host::Point hotSpot;
  bool system = false;  // the default arrow: never destroyed
};

class Context final : public host::HostEvents {
 public:
  explicit Context(host::Host& h);
  ~Context() override;

  host::Host& host;
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;

  // Windows.
  Window desktop;
  SlotTable<Window> windows;
  std::vector<std::unique_ptr<WindowClass>> classes;
  HWND activeFrame = NULLHANDLE;
  HWND focus = NULLHANDLE;
  // The host said the active frame lost the keys to a window that is not ours (another
  // program's), and none of ours has had them since: the program is active only in its own
  // eyes, and nothing it does for itself (the end of a blanking) takes the keys back.
  bool keysAway = false;
  HWND mainClient = NULLHANDLE;  // client of the first frame with a task-list entry
  HWND capture = NULLHANDLE;     // pointer input goes here while set
  bool pointerRecheck = false;   // windows changed under the pointer since it was last told
  int shellCascade = 0;          // frames the shell has placed so far (FCF_SHELLPOSITION)

  // The last button press, to tell a double click.
  struct LastPress {
    HWND hwnd = NULLHANDLE;
    int button = 0;
    uint32_t time = 0;
    host::Point at;
  } lastPress;
  // The key pressed last while no other went down since: its release is a lone key
  // (KC_LONEKEY), as Alt alone is for the menu.
  uint16_t loneKey = 0;

  // Queue.
  std::deque<QMSG> posted;
  std::deque<QMSG> input;
  std::array<Timer, kMaxTimers> timers{};
  std::vector<PendingClose> closes;
  std::vector<PendingConfigure> configures;
  std::optional<host::QuitReason> quitRequest;
  bool quitHandled = false;
  // The timer that the desktop's requests make due at once (DeskSetNewsTimer).
  HWND newsTimerWindow = NULLHANDLE;
  ULONG newsTimerId = 0;

  // Painting and pointers.
  SlotTable<PaintSpace> spaces;
  SlotTable<PointerShape> pointers;
  HPOINTER arrow = NULLHANDLE;
  HPOINTER current = NULLHANDLE;
  host::WindowId pointerWindow = 0;  // host window the pointer was last seen over

  // Tests watch dispatch through this (message-sequence checks); unset in the program.
  std::function<void(const QMSG&)> onDispatch;

  // Lookups.
  Window* Find(HWND hwnd);  // desktop included
  Window* FindTopLevel(host::WindowId w);
  Window* TopLevelOf(Window* w);
  const WindowClass* FindClass(PCSZ name) const;

  // HostEvents: record only.
  void Exposed(host::WindowId w, const host::Rect& area) override;
  void Configured(host::WindowId w, const host::Rect& outer, const host::Insets& insets,
                  host::ShowState state) override;
  void Key(host::WindowId w, const host::KeyEvent& key) override;
  void PointerMoved(host::WindowId w, host::Point at) override;
  void Button(host::WindowId w, int button, bool down, host::Point at) override;
  void Activated(host::WindowId w, bool active) override;
  void CloseRequested(host::WindowId w) override;
  void QuitRequested(host::QuitReason why) override;
  void ScreenChanged(host::Size size) override;
  void DesktopAsked() override;
};

Context* Ctx();
// The host the next WinInitialize uses; the launcher or a test sets it.
void UseHost(host::Host* h);
host::Host* InstalledHost();
// The controls' classes the next WinInitialize registers beside the core's frame class; the
// launcher or a test hands over the controls library's table (ctl/controls.h). It must outlive
// every context made from it.
void UseClasses(std::span<const kit::ClassDescriptor> table);
// The name the program was started by (argv[0]); its last part names the windows' class. Not
// handed over, the executable's name is used.
void UseProgramName(std::string_view argv0);
// Tests: every context created from now on reports each dispatched message here.
void ObserveDispatch(std::function<void(const QMSG&)> observer);
// Tests: runs on every context as WinInitialize creates it (to use up timers, say).
void OnContextCreated(std::function<void(Context&)> hook);

}  // namespace pm::core
