// SPDX-License-Identifier: MIT
// The host seam: everything the PM core needs from the machine it runs on.
//
// The core owns windows, messages and painting; a host supplies the clock, input sampling, one
// host window per top-level PM window, drawing surfaces and the one blocking wait. Events flow
// back up through HostEvents, which the core implements. Two hosts exist: headless (tests) and
// x11 (the real desktop), chosen at link time.
//
// Coordinates are PM's: origin at the lower-left corner of the screen, y upwards. A host
// converts to its own system internally.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "pixels/pixel_types.h"

namespace pm::host {

// What every host can represent, and so all the core hands over: each edge of a window (x, y,
// x + cx, y + cy) lies within [-kCoordLimit, kCoordLimit]. X11's wire fields are 16 bits,
// positions counted from the top of the screen (its height less PM's top edge) as well as
// sizes, and both stay in range. The core keeps every window's rectangle inside it.
inline constexpr int32_t kCoordLimit = 16383;

using pixels::Argb;
using pixels::Image;
using pixels::Mask;
using pixels::Point;
using pixels::Rect;
using pixels::Size;

// Space the host's decorations take around a top-level window's content.
struct Insets {
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
  bool operator==(const Insets&) const = default;
};

// A glyph of a font's table and where its mask's lower-left pixel lands. The fonts' tables
// live as long as the program, so a host may keep its own copy of a glyph, found again by the
// mask's address.
struct PlacedGlyph {
  Point at;
  Mask mask;
};

// Drawing on one host window's content area, in that area's PM coordinates (0, 0 at its
// lower-left). Every operation is limited to the current clip.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual void SetClip(const Rect& clip) = 0;
  virtual void FillRect(const Rect& r, Argb colour) = 0;
  // The mask's lower-left pixel lands at `at`; coverage blends `colour` over what is there.
  virtual void DrawMask(Point at, const Mask& mask, Argb colour) = 0;
  // A run of text: each glyph drawn in turn, as DrawMask draws a mask.
  virtual void DrawGlyphs(std::span<const PlacedGlyph> glyphs, Argb colour) = 0;
  // The image's lower-left pixel lands at `at`; alpha 0 pixels leave the surface as it was.
  virtual void DrawImage(Point at, const Image& image) = 0;
  // A one-pixel line from `from` to `to`, both ends included.
  virtual void DrawLine(Point from, Point to, Argb colour) = 0;
};

using WindowId = uint32_t;  // 0 is no window

enum class WindowKind : uint8_t {
  Frame,  // managed top-level window, decorated by the host as `Decor` says
  Cover,  // unmanaged window over the whole screen, above everything (the blank window)
  // Unmanaged, undecorated window above the program's frames (a pull-down menu), kept on the
  // screen. While shown it holds the pointer: a press outside the program's windows reaches
  // it, in its own coordinates, and no other program.
  Popup,
};

struct Decor {
  bool titleBar = false;
  bool sysMenu = false;
  bool minButton = false;
  bool maxButton = false;
  bool sizeBorder = false;
  bool dlgBorder = false;
  bool border = false;
  bool taskList = false;
  bool operator==(const Decor&) const = default;
};

enum class ShowState : uint8_t { Normal, Minimized, Maximized };

struct WindowSpec {
  WindowKind kind = WindowKind::Frame;
  Rect outer;                  // requested outer rectangle, decorations included
  bool shellPosition = false;  // let the host choose the position
  std::string_view title;
  std::string_view className;  // WM_CLASS and the like
  Decor decor;
  WindowId transientFor = 0;  // dialogs and message boxes: their owner's host window
};

// Keyboard event as the core sees it: a PM virtual key (0 when none), the character it
// produces (0 when none), the hardware scan code, and whether it is a release or a repeat.
struct KeyEvent {
  uint16_t vk = 0;
  uint16_t ch = 0;
  uint8_t scan = 0;
  bool up = false;
  bool repeat = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// What the desktop saw or asked since the host was last asked (Host::TakeDesktopNews).
struct DesktopNews {
  bool activity = false;   // input or a program's reset of the idle time that sampling misses
  bool inhibited = false;  // held now, not since: a program asks that waiting not blank
  bool blank = false;      // blank now (the desktop's own command, or a program's request)
  bool unblank = false;    // end blanking (a program's request)
  // Now, as last sampled: the pointer is on another screen of the display.
  bool pointerAway = false;
  bool operator==(const DesktopNews&) const = default;
};

enum class QuitReason : uint8_t { Signal, SessionEnd, DisplayLost };

// Implemented by the core; a host calls these only from inside Host::Wait.
class HostEvents {
 public:
  virtual ~HostEvents() = default;
  // Part of a window's content needs painting (content coordinates).
  virtual void Exposed(WindowId w, const Rect& area) = 0;
  // The window's outer rectangle, decoration insets or show state changed.
  virtual void Configured(WindowId w, const Rect& outer, const Insets& insets, ShowState state) = 0;
  virtual void Key(WindowId w, const KeyEvent& key) = 0;
  // Pointer position in the window's content coordinates.
  virtual void PointerMoved(WindowId w, Point at) = 0;
  virtual void Button(WindowId w, int button, bool down, Point at) = 0;
  virtual void Activated(WindowId w, bool active) = 0;
  // The user asked the host (window manager) to close this window.
  virtual void CloseRequested(WindowId w) = 0;
  // The program is asked to end: a signal, the end of the session, or the display went away.
  virtual void QuitRequested(QuitReason why) = 0;
  // The screen changed size (a monitor came or went, the resolution changed); `size` is new.
  virtual void ScreenChanged(Size size) = 0;
  // The desktop asked to blank or to end blanking (TakeDesktopNews has it), or the pointer came
  // into a corner where only the host sees it (Wayland's corner surfaces): a program that acts
  // on it need not wait for its next look.
  virtual void DesktopAsked() = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Milliseconds since some start, wrapping after 2^32.
  virtual uint32_t NowMs() = 0;
  // The screen's size as last known; changes arrive as HostEvents::ScreenChanged.
  virtual Size ScreenSize() = 0;
  // The monitors the screen is shown on, as last known (kept current from the display's
  // notifications, never asked for here): never empty, the whole screen when the display tells
  // of none. PM coordinates.
  virtual std::span<const Rect> Monitors() = 0;
  virtual Point PointerPos() = 0;
  // 256 entries indexed by PM virtual key or character: 0x80 held, 0x01 toggled.
  virtual void KeyTable(std::span<uint8_t, 256> table) = 0;
  // What the desktop saw and asked since the last call; the inhibition as it stands.
  virtual DesktopNews TakeDesktopNews() = 0;

  // Block until at least one event has been handed to `sink` or `deadlineMs` (a NowMs value)
  // has come; no deadline means wait for an event. Returns at once if events are pending.
  virtual void Wait(std::optional<uint32_t> deadlineMs, HostEvents& sink) = 0;
  // Deliver whatever is already pending without blocking.
  virtual void Poll(HostEvents& sink) = 0;

  // Top-level windows.
  virtual WindowId CreateWindow(const WindowSpec& spec) = 0;
  virtual void DestroyWindow(WindowId w) = 0;
  // Decorations the host puts around the content of a window of this kind and decor; the
  // headless host uses fixed metrics, X11 what the window manager reports (zero until known).
  virtual Insets DecorInsets(WindowId w) = 0;
  virtual void SetOuterRect(WindowId w, const Rect& outer) = 0;
  virtual void SetShowState(WindowId w, ShowState state) = 0;
  virtual void Show(WindowId w, bool visible) = 0;
  virtual void SetTitle(WindowId w, std::string_view title) = 0;
  // The window's icon (frame icon, taskbar), or none with an empty image.
  virtual void SetIcon(WindowId w, const Image& icon) = 0;
  // Raise, take the input focus and, for a Cover window, grab keyboard and pointer.
  virtual void Activate(WindowId w) = 0;
  virtual void SetEnabled(WindowId w, bool enabled) = 0;
  // Pointer shape over the window: an image with its hot spot (counted from the image's
  // lower-left pixel, y up), or the default arrow when the image is empty.
  virtual void SetCursor(WindowId w, const Image& image, Point hotSpot) = 0;

  // Drawing: the surface stays valid until EndPaint.
  virtual Surface* BeginPaint(WindowId w) = 0;
  virtual void EndPaint(WindowId w) = 0;
};

// The host this program was linked with. The X11 host's Connect may fail (no display); the
// headless host always succeeds. `program`: the program's name, which what the host tells on
// stderr begins with.
std::unique_ptr<Host> Connect(std::string_view program, std::string& error);

}  // namespace pm::host
