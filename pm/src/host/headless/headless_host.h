// SPDX-License-Identifier: MIT
// The headless host: a virtual desktop for tests. It has a virtual millisecond clock that only
// moves when a scenario lets time pass, a scripted pointer and 256-entry key table, windows
// that draw into memory, and a scenario driver whose steps run whenever the program's queue
// would block. The program's own message loop runs between the steps.
//
// A scenario that runs out of steps asks the program to end (as a SIGTERM would); one that still
// does not end, or waits forever, is stopped by a watchdog that aborts the test process.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/headless/raster.h"
#include "host/host.h"

namespace pm::host::headless {

struct HostWindow {
  WindowSpec spec;
  std::string title;
  std::string className;
  Rect outer;
  Rect restore;  // where the user's restore puts it back
  Insets insets;
  bool visible = false;
  bool enabled = true;
  ShowState state = ShowState::Normal;
  Raster content;
  std::vector<Argb> icon;
  int32_t iconCx = 0, iconCy = 0;
  std::vector<Argb> cursor;  // empty: the default arrow
  int32_t cursorCx = 0, cursorCy = 0;
  Point hotSpot;
  int cursorSets = 0;
  int activations = 0;
};

bool SavePngFile(const std::string& path, const Raster& r);

class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(Size screen = {1024, 768});
  ~HeadlessHost() override;

  // The scripted world. Events reach the program at its next wait.
  void SetClock(uint32_t ms) { now_ = ms; }
  // Moves the pointer (desktop coordinates); the window under it hears of the move.
  void MovePointer(Point p);
  // Sets the pointer without any event, as a move between two samples that nobody saw.
  void PlacePointer(Point p) { pointer_ = p; }
  void SetKeyState(uint8_t index, uint8_t value) { keys_[index] = value; }
  // A key press or release at the active window (and the key table entry of `vk`, if any).
  void Key(const KeyEvent& key);
  void RequestClose(WindowId w);
  // Pointer button `button` (1 to 3) goes down or up at `p` (desktop coordinates), over the
  // window there; the key table's VK_BUTTON entry follows. Click moves there, presses, releases.
  void Press(Point p, int button, bool down);
  void Click(Point p, int button = 1);
  // A key pressed and released at the active window.
  void Tap(const KeyEvent& key);
  void RequestQuit(QuitReason why);
  // Another program's window takes the keys (the user clicks an xterm): the active window hears
  // it lost them. A window manager gives them to `w` (the user clicks the program's window).
  void OtherProgramTakesTheKeys();
  void UserActivates(WindowId w);
  // The user (window manager) minimises, maximises or restores a window.
  void UserSetState(WindowId w, ShowState state);
  // The screen changes size (a monitor plugged in): maximised windows and covers follow it, and
  // the program hears of the new size.
  void SetScreenSize(Size size);
  // The monitors the screen is shown on (PM coordinates), as a display would report them; none
  // (the start) means the whole screen is one monitor.
  void SetMonitors(std::vector<Rect> monitors) { monitors_ = std::move(monitors); }
  // The desktop around the program, as DeskQueryNews reports it: activity that sampling
  // misses (a player's reset of the idle time), a request to blank or to end it (each told once,
  // the last one standing, and the program told at once that one came), and an inhibition, which
  // holds until it is lifted.
  void DesktopActivity() { news_.activity = true; }
  void AskBlank(bool on);
  void Inhibit(bool held) { news_.inhibited = held; }

  // The scenario.
  using Action = std::function<void(HeadlessHost&)>;
  HeadlessHost& Then(std::string label, Action action);
  HeadlessHost& Pass(uint32_t ms);
  size_t StepsLeft() const { return steps_.size(); }
  // Waits allowed after the end was requested before the watchdog fires.
  void SetWatchdog(uint32_t waitsAfterEnd) { watchdog_ = waitsAfterEnd; }
  bool endRequested() const { return endSent_; }

  // Tests: while set, no host window can be created.
  bool refuseWindows = false;
  // Tests: told of every host window just before it goes.
  std::function<void(WindowId)> onDestroy;

  // Inspection.
  const HostWindow* Find(WindowId w) const;
  std::vector<WindowId> Windows() const;  // alive, bottom to top
  WindowId Active() const { return active_; }
  Raster Screenshot() const;
  bool SavePng(const std::string& path) const;
  uint64_t pointerReads() const { return pointerReads_; }

  // Host.
  uint32_t NowMs() override { return now_; }
  Size ScreenSize() override { return screen_; }
  std::span<const Rect> Monitors() override;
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

 private:
  struct Step {
    std::string label;
    Action action;        // a one-off action, or
    uint32_t passMs = 0;  // time to let pass
    bool started = false;
    uint32_t until = 0;
  };
  HostWindow* Get(WindowId w);
  void Raise(WindowId w);
  WindowId TopmostAt(Point p) const;
  void Deliver(HostEvents& sink);
  void ResizeContent(HostWindow& w);

  Size screen_;
  std::vector<Rect> monitors_;
  Rect wholeScreen_;
  uint32_t now_ = 0;
  Point pointer_;
  std::array<uint8_t, 256> keys_{};
  DesktopNews news_;
  std::map<WindowId, HostWindow> windows_;
  std::vector<WindowId> stacking_;  // bottom to top
  WindowId nextId_ = 1;
  WindowId active_ = 0;
  std::deque<std::function<void(HostEvents&)>> events_;
  std::deque<Step> steps_;
  std::vector<std::unique_ptr<RasterSurface>> surfaces_;
  bool endSent_ = false;
  uint32_t watchdog_ = 100000;
  uint64_t waitsAfterEnd_ = 0;
  uint64_t pointerReads_ = 0;
};

}  // namespace pm::host::headless
