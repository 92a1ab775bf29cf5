// SPDX-License-Identifier: MIT
// The headless host's windows, input script and scenario driver.
#include "host/headless/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pm::host::headless {
namespace {

constexpr Argb kDesktopColour = 0xFF2F5F8F;
constexpr Argb kTitleColour = 0xFF1F3F7F;
constexpr Argb kBorderColour = 0xFFB0B0B0;
// The decorations are those of the window manager the end-to-end tests run under (openbox's
// default theme, measured on Xvfb), so a layout that fits here fits there: a 1 px border around
// every decorated window, a 19 px title bar inside the top border, and a 4 px grip above the
// bottom border of a window with a sizing border.
constexpr int32_t kBorder = 1;
constexpr int32_t kTitleHeight = 19;
constexpr int32_t kGripHeight = 4;

bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

bool Contains(const Rect& r, Point p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.cx && p.y < r.y + r.cy;
}

Insets InsetsFor(const WindowSpec& spec) {
  if (spec.kind != WindowKind::Frame) return {};
  const Decor& d = spec.decor;
  const bool title = d.titleBar || d.sysMenu || d.minButton || d.maxButton;
  const int32_t b = (title || d.sizeBorder || d.dlgBorder || d.border) ? kBorder : 0;
  return {b, b, b + (title ? kTitleHeight : 0), b + (d.sizeBorder ? kGripHeight : 0)};
}

// Stacking layers, bottom to top: frames, popups, covers.
int Layer(WindowKind kind) {
  switch (kind) {
    case WindowKind::Frame:
      return 0;
    case WindowKind::Popup:
      return 1;
    case WindowKind::Cover:
      return 2;
  }
  return 0;
}

}  // namespace

HeadlessHost::HeadlessHost(Size screen) : screen_(screen) {}
HeadlessHost::~HeadlessHost() = default;

HostWindow* HeadlessHost::Get(WindowId w) {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : &it->second;
}

const HostWindow* HeadlessHost::Find(WindowId w) const {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : &it->second;
}

std::vector<WindowId> HeadlessHost::Windows() const { return stacking_; }

void HeadlessHost::Raise(WindowId w) {
  auto it = std::find(stacking_.begin(), stacking_.end(), w);
  if (it == stacking_.end()) return;
  stacking_.erase(it);
  // The top of its layer: covers stay above popups, popups above frames.
  const HostWindow* hw = Find(w);
  const int layer = hw ? Layer(hw->spec.kind) : 0;
  auto pos = std::find_if(stacking_.begin(), stacking_.end(), [&](WindowId o) {
    const HostWindow* ow = Find(o);
    return ow && Layer(ow->spec.kind) > layer;
  });
  stacking_.insert(pos, w);
}

WindowId HeadlessHost::TopmostAt(Point p) const {
  for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
    const HostWindow* w = Find(*it);
    if (w && w->visible && w->state != ShowState::Minimized && Contains(w->outer, p)) return *it;
  }
  // Over no window: a shown popup holds the pointer.
  for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
    const HostWindow* w = Find(*it);
    if (w && w->visible && w->spec.kind == WindowKind::Popup) return *it;
  }
  return 0;
}

void HeadlessHost::MovePointer(Point p) {
  pointer_ = p;
  const WindowId w = TopmostAt(p);
  if (!w) return;
  const HostWindow* hw = Find(w);
  const Point content{p.x - hw->outer.x - hw->insets.left, p.y - hw->outer.y - hw->insets.bottom};
  events_.push_back([w, content](HostEvents& s) { s.PointerMoved(w, content); });
}

void HeadlessHost::Key(const KeyEvent& key) {
  if (key.vk && key.vk < 256) keys_[key.vk] = key.up ? 0 : 0x80;
  WindowId w = active_;
  // Without an active window, the topmost one that can have the focus: never a popup.
  for (auto it = stacking_.rbegin(); !Find(w) && it != stacking_.rend(); ++it)
    if (Find(*it)->spec.kind != WindowKind::Popup) w = *it;
  if (!Find(w)) return;
  events_.push_back([w, key](HostEvents& s) { s.Key(w, key); });
}

void HeadlessHost::Press(Point p, int button, bool down) {
  pointer_ = p;
  if (button >= 1 && button <= 3) keys_[static_cast<size_t>(button)] = down ? 0x80 : 0;
  const WindowId w = TopmostAt(p);
  if (!w) return;
  const HostWindow* hw = Find(w);
  const Point content{p.x - hw->outer.x - hw->insets.left, p.y - hw->outer.y - hw->insets.bottom};
  events_.push_back(
      [w, button, down, content](HostEvents& s) { s.Button(w, button, down, content); });
}

void HeadlessHost::Click(Point p, int button) {
  MovePointer(p);
  Press(p, button, true);
  Press(p, button, false);
}

void HeadlessHost::Tap(const KeyEvent& key) {
  KeyEvent down = key;
  down.up = false;
  Key(down);
  KeyEvent up = key;
  up.up = true;
  Key(up);
}

void HeadlessHost::RequestClose(WindowId w) {
  events_.push_back([w](HostEvents& s) { s.CloseRequested(w); });
}

void HeadlessHost::OtherProgramTakesTheKeys() {
  // The window that has them: the active one, or the one keys would reach without one.
  WindowId had = active_;
  for (auto it = stacking_.rbegin(); !Find(had) && it != stacking_.rend(); ++it)
    if (Find(*it)->spec.kind != WindowKind::Popup) had = *it;
  active_ = 0;
  if (had != 0) events_.push_back([had](HostEvents& s) { s.Activated(had, false); });
}

void HeadlessHost::UserActivates(WindowId w) {
  const WindowId had = active_;
  active_ = w;
  events_.push_back([had, w](HostEvents& s) {
    if (had != 0 && had != w) s.Activated(had, false);
    s.Activated(w, true);
  });
}

void HeadlessHost::RequestQuit(QuitReason why) {
  events_.push_back([why](HostEvents& s) { s.QuitRequested(why); });
}

void HeadlessHost::UserSetState(WindowId w, ShowState state) {
  HostWindow* hw = Get(w);
  if (!hw) return;
  Rect outer = hw->outer;
  if (state == ShowState::Maximized) {
    if (hw->state == ShowState::Normal) hw->restore = hw->outer;
    outer = {0, 0, screen_.cx, screen_.cy};
  } else if (state == ShowState::Normal && hw->state == ShowState::Maximized) {
    outer = hw->restore;
  }
  hw->state = state;
  hw->outer = outer;
  ResizeContent(*hw);
  const Insets in = hw->insets;
  events_.push_back([w, outer, in, state](HostEvents& s) { s.Configured(w, outer, in, state); });
}

std::span<const Rect> HeadlessHost::Monitors() {
  if (!monitors_.empty()) return monitors_;
  wholeScreen_ = {0, 0, screen_.cx, screen_.cy};
  return {&wholeScreen_, 1};
}

void HeadlessHost::SetScreenSize(Size size) {
  screen_ = size;
  events_.push_back([size](HostEvents& s) { s.ScreenChanged(size); });
  for (auto& [id, hw] : windows_) {
    if (hw.spec.kind != WindowKind::Cover && hw.state != ShowState::Maximized) continue;
    hw.outer = {0, 0, size.cx, size.cy};
    ResizeContent(hw);
    const WindowId w = id;
    const Rect outer = hw.outer;
    const Insets in = hw.insets;
    const ShowState state = hw.state;
    events_.push_back([w, outer, in, state](HostEvents& s) { s.Configured(w, outer, in, state); });
  }
}

HeadlessHost& HeadlessHost::Then(std::string label, Action action) {
  steps_.push_back({std::move(label), std::move(action)});
  return *this;
}

HeadlessHost& HeadlessHost::Pass(uint32_t ms) {
  Step s;
  s.label = "pass " + std::to_string(ms) + " ms";
  s.passMs = ms;
  steps_.push_back(std::move(s));
  return *this;
}

Point HeadlessHost::PointerPos() {
  ++pointerReads_;
  return pointer_;
}

void HeadlessHost::KeyTable(std::span<uint8_t, 256> table) {
  std::copy(keys_.begin(), keys_.end(), table.begin());
}

void HeadlessHost::AskBlank(bool on) {
  news_.blank = on;
  news_.unblank = !on;
  events_.push_back([](HostEvents& s) { s.DesktopAsked(); });
}

DesktopNews HeadlessHost::TakeDesktopNews() {
  const DesktopNews told = news_;
  news_ = {};
  news_.inhibited = told.inhibited;
  return told;
}

void HeadlessHost::Deliver(HostEvents& sink) {
  while (!events_.empty()) {
    auto e = std::move(events_.front());
    events_.pop_front();
    e(sink);
  }
}

void HeadlessHost::Poll(HostEvents& sink) { Deliver(sink); }

void HeadlessHost::Wait(std::optional<uint32_t> deadline, HostEvents& sink) {
  if (!events_.empty()) {
    Deliver(sink);
    return;
  }
  if (steps_.empty()) {
    if (!endSent_) {
      endSent_ = true;
      sink.QuitRequested(QuitReason::Signal);
      return;
    }
    if (++waitsAfterEnd_ > watchdog_) {
      std::fprintf(stderr, "headless watchdog: the program did not end after its scenario\n");
      std::abort();
    }
    if (deadline) now_ = *deadline;
    return;
  }
  Step& step = steps_.front();
  if (step.action) {
    Action a = std::move(step.action);
    steps_.pop_front();
    a(*this);
    Deliver(sink);
    return;
  }
  if (!step.started) {
    step.started = true;
    step.until = now_ + step.passMs;
  }
  if (deadline && Before(*deadline, step.until)) {
    if (Before(now_, *deadline)) now_ = *deadline;
    return;
  }
  now_ = step.until;
  steps_.pop_front();
}

WindowId HeadlessHost::CreateWindow(const WindowSpec& spec) {
  if (refuseWindows) return 0;
  const WindowId id = nextId_++;
  HostWindow w;
  w.spec = spec;
  w.title = std::string(spec.title);
  w.className = std::string(spec.className);
  w.spec.title = {};
  w.spec.className = {};
  w.insets = InsetsFor(spec);
  w.outer = spec.outer;
  ResizeContent(w);
  windows_.emplace(id, std::move(w));
  stacking_.push_back(id);
  Raise(id);
  return id;
}

void HeadlessHost::DestroyWindow(WindowId w) {
  if (!Find(w)) return;
  if (onDestroy) onDestroy(w);
  windows_.erase(w);
  stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), w), stacking_.end());
  if (active_ == w) active_ = 0;
}

Insets HeadlessHost::DecorInsets(WindowId w) {
  const HostWindow* hw = Find(w);
  return hw ? hw->insets : Insets{};
}

void HeadlessHost::ResizeContent(HostWindow& w) {
  const int32_t cx = w.outer.cx - w.insets.left - w.insets.right;
  const int32_t cy = w.outer.cy - w.insets.top - w.insets.bottom;
  if (cx != w.content.cx() || cy != w.content.cy()) w.content.Resize(cx, cy, 0xFF000000);
}

void HeadlessHost::SetOuterRect(WindowId w, const Rect& outer) {
  HostWindow* hw = Get(w);
  if (!hw) return;
  hw->outer = outer;
  if (hw->spec.kind == WindowKind::Popup) {
    // Kept on the screen; the core hears where it went.
    hw->outer.x = std::max(0, std::min(outer.x, screen_.cx - outer.cx));
    hw->outer.y = std::max(0, std::min(outer.y, screen_.cy - outer.cy));
    if (!(hw->outer == outer)) {
      const Rect moved = hw->outer;
      events_.push_back(
          [w, moved](HostEvents& s) { s.Configured(w, moved, {}, ShowState::Normal); });
    }
  }
  ResizeContent(*hw);
}

void HeadlessHost::SetShowState(WindowId w, ShowState state) {
  HostWindow* hw = Get(w);
  if (!hw) return;
  hw->state = state;
  if (state == ShowState::Maximized) {
    hw->outer = {0, 0, screen_.cx, screen_.cy};
    ResizeContent(*hw);
  }
}

void HeadlessHost::Show(WindowId w, bool visible) {
  HostWindow* hw = Get(w);
  if (!hw) return;
  hw->visible = visible;
  if (visible && hw->spec.kind == WindowKind::Popup) Raise(w);
}

void HeadlessHost::SetTitle(WindowId w, std::string_view title) {
  if (HostWindow* hw = Get(w)) hw->title = std::string(title);
}

void HeadlessHost::SetIcon(WindowId w, const Image& icon) {
  HostWindow* hw = Get(w);
  if (!hw) return;
  hw->icon.assign(icon.pixels.begin(), icon.pixels.end());
  hw->iconCx = icon.cx;
  hw->iconCy = icon.cy;
}

void HeadlessHost::Activate(WindowId w) {
  HostWindow* hw = Get(w);
  if (!hw) return;
  active_ = w;
  ++hw->activations;
  Raise(w);
}

void HeadlessHost::SetEnabled(WindowId w, bool enabled) {
  if (HostWindow* hw = Get(w)) hw->enabled = enabled;
}

void HeadlessHost::SetCursor(WindowId w, const Image& image, Point hotSpot) {
  HostWindow* hw = Get(w);
  if (!hw) return;
  hw->cursor.assign(image.pixels.begin(), image.pixels.end());
  hw->cursorCx = image.cx;
  hw->cursorCy = image.cy;
  hw->hotSpot = hotSpot;
  ++hw->cursorSets;
}

Surface* HeadlessHost::BeginPaint(WindowId w) {
  HostWindow* hw = Get(w);
  if (!hw) return nullptr;
  surfaces_.push_back(std::make_unique<RasterSurface>(hw->content));
  return surfaces_.back().get();
}

void HeadlessHost::EndPaint(WindowId) {
  if (!surfaces_.empty()) surfaces_.pop_back();
}

Raster HeadlessHost::Screenshot() const {
  Raster shot;
  shot.Resize(screen_.cx, screen_.cy, kDesktopColour);
  RasterSurface s(shot);
  for (WindowId id : stacking_) {
    const HostWindow* w = Find(id);
    if (!w || !w->visible || w->state == ShowState::Minimized) continue;
    const Rect& o = w->outer;
    s.SetClip({0, 0, screen_.cx, screen_.cy});
    if (!(w->insets == Insets{})) {
      s.FillRect(o, kBorderColour);
      if (w->insets.top > w->insets.left)
        s.FillRect({o.x + w->insets.left, o.y + o.cy - w->insets.top,
                    o.cx - w->insets.left - w->insets.right, w->insets.top - w->insets.left},
                   kTitleColour);
    }
    const Image content{w->content.cx(), w->content.cy(), w->content.pixels()};
    s.DrawImage({o.x + w->insets.left, o.y + w->insets.bottom}, content);
  }
  return shot;
}

}  // namespace pm::host::headless
