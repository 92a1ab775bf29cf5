// SPDX-License-Identifier: MIT
// The one blocking call: X events and signals become HostEvents here and nowhere else.
//
// Wait: deliver what is queued already, else poll the X socket and the signal pipe until the
// deadline, or until the next grab retry is due, and read only what poll says is there. EINTR
// just loops; any other failure of poll loses the display, which ends the program in order.
// Poll delivers what is queued and reads nothing.
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cerrno>

#include "host/x11/x11_errors.h"
#include "host/x11/x11_host.h"
#include "host/x11/x11_keys.h"
#include "host/x11/x11_xinput.h"

namespace pm::host::x11 {
namespace {

constexpr int kGrabRetryStepMs = 50;

// Counts what reaches the real sink, so Wait knows whether it may return.
class CountingSink final : public HostEvents {
 public:
  explicit CountingSink(HostEvents& inner) : inner_(inner) {}
  int count = 0;
  void Exposed(WindowId w, const Rect& a) override { ++count, inner_.Exposed(w, a); }
  void Configured(WindowId w, const Rect& o, const Insets& i, ShowState s) override {
    ++count, inner_.Configured(w, o, i, s);
  }
  void Key(WindowId w, const KeyEvent& k) override { ++count, inner_.Key(w, k); }
  void PointerMoved(WindowId w, Point at) override { ++count, inner_.PointerMoved(w, at); }
  void Button(WindowId w, int b, bool down, Point at) override {
    ++count, inner_.Button(w, b, down, at);
  }
  void Activated(WindowId w, bool active) override { ++count, inner_.Activated(w, active); }
  void CloseRequested(WindowId w) override { ++count, inner_.CloseRequested(w); }
  void QuitRequested(QuitReason why) override { ++count, inner_.QuitRequested(why); }
  void ScreenChanged(Size size) override { ++count, inner_.ScreenChanged(size); }

 private:
  HostEvents& inner_;
};

}  // namespace

void X11Host::Poll(HostEvents& sink) {
  sampleFresh_ = false;
  TryGrabs(NowMs());
  Deliver(sink);
}

void X11Host::Wait(std::optional<uint32_t> deadlineMs, HostEvents& sink) {
  sampleFresh_ = false;
  // While the screen is blanked the pages that end it stay (each wait starts the quiet count
  // again): a key must end it at once.
  if (CoverShown()) idlePages_.Covered();
  CountingSink counting(sink);
  for (;;) {
    TryGrabs(NowMs());
    // Out with what is buffered, then in with whatever that, or a round trip, left in XCB's
    // queue: the poll below sees only what is still in the socket.
    conn_.Flush();
    TakeOverQueued();
    Deliver(counting);
    if (counting.count > 0) {
      idlePages_.Active();
      return;
    }
    if (conn_.OutputPending()) continue;  // the events just dispatched asked for something
    const uint32_t now = NowMs();
    int timeout = -1;
    if (deadlineMs) {
      auto left = static_cast<int32_t>(*deadlineMs - now);
      if (left <= 0) {
        idlePages_.Quiet();
        return;
      }
      timeout = left;
    }
    if (Alive() && GrabPending()) {
      timeout = timeout < 0 ? kGrabRetryStepMs : std::min(timeout, kGrabRetryStepMs);
    }
    BusBeforePoll(timeout);
    pollfd fds[3] = {
        {signals_.readFd(), POLLIN, 0}, {-1, POLLIN, 0}, {bus_.fd(), bus_.events(), 0}};
    nfds_t n = 1;
    if (Alive()) {
      fds[1].fd = ConnectionNumber(conn_.dpy());
      n = 2;
    }
    if (poll(fds, 3, timeout) < 0) {
      if (errno == EINTR) continue;
      if (Alive()) {
        conn_.MarkLost();  // delivered at the top of the loop
        continue;
      }
      // Not even the signal pipe can be waited on: sleep out the wait rather than spin, and
      // look at the pipe afterwards.
      poll(nullptr, 0, timeout < 0 ? kGrabRetryStepMs : timeout);
      if (signals_.Drain()) {
        ending_ = true;
        counting.QuitRequested(QuitReason::Signal);
      }
      continue;
    }
    if ((fds[0].revents & POLLIN) && signals_.Drain()) {
      ending_ = true;
      counting.QuitRequested(QuitReason::Signal);
    }
    BusAfterPoll(fds[2].revents);
    if (n == 2 && (fds[1].revents & (POLLERR | POLLNVAL))) {
      conn_.MarkLost();
    } else if (n == 2 && fds[1].revents != 0) {
      XEventsQueued(conn_.dpy(), QueuedAfterReading);  // one read; the end of file loses it
      if (Alive()) drainedAt_ = XLastKnownRequestProcessed(conn_.dpy());
    }
  }
}

void X11Host::TakeOverQueued() {
  if (!Alive()) return;
  Display* dpy = conn_.dpy();
  const bool wrote = conn_.TakeWrote();
  if (!xcbQueued_ && !wrote && XLastKnownRequestProcessed(dpy) == drainedAt_) return;
  XEventsQueued(dpy, QueuedAfterReading);
  xcbQueued_ = false;
  if (Alive()) drainedAt_ = XLastKnownRequestProcessed(dpy);
}

void X11Host::Deliver(HostEvents& sink) {
  // A signal that came while a reply was awaited (the sample's) goes first.
  if (quitPending_) {
    quitPending_ = false;
    sink.QuitRequested(QuitReason::Signal);
  }
  for (size_t i = 0; i < deferred_.size() && Alive(); ++i) Dispatch(deferred_[i], sink);
  deferred_.clear();
  while (Alive() && XEventsQueued(conn_.dpy(), QueuedAlready) > 0) {
    XEvent ev;
    XNextEvent(conn_.dpy(), &ev);
    Dispatch(ev, sink);
  }
  // The errors that came with these events, now that the events have had their effect.
  TellErrors(conn_.dpy());
  if (conn_.TakeLost()) {
    AbandonAll();
    sink.QuitRequested(QuitReason::DisplayLost);
  }
}

void X11Host::Dispatch(XEvent& ev, HostEvents& sink) {
  Display* dpy = conn_.dpy();
  if (const RawPress raw = RawPressOf(ev, conn_.xiOpcode()); raw.kind == RawKind::Key) {
    if (raw.detail < 256) latchedKeys_.set(raw.detail);
    return;
  } else if (raw.kind == RawKind::Button) {
    if (raw.detail < 32) latchedButtons_.set(raw.detail);
    return;
  }
  if (TakeIndicatorEvent(ev)) return;
  if (monitors_.IsNotify(ev.type)) {
    monitors_.Refresh(ReplyTimeoutMs());
    xcbQueued_ = true;
    return;
  }
  if (ev.type == MappingNotify) {
    XRefreshKeyboardMapping(&ev.xmapping);
    RebuildKeyIndex();
    return;
  }
  // Other clients' top-level windows: keep the cover above whatever appears or moves up.
  if ((ev.type == MapNotify || ev.type == ConfigureNotify) && ev.xany.window == conn_.root()) {
    // StructureNotify on the root itself: its size.
    if (ev.type == ConfigureNotify && ev.xconfigure.window == conn_.root()) {
      // Also the sign of a monitor set by hand (xrandr --setmonitor), which RandR tells no other
      // way.
      monitors_.Refresh(ReplyTimeoutMs());
      xcbQueued_ = true;
      OnScreenSize({ev.xconfigure.width, ev.xconfigure.height}, sink);
      return;
    }
    Window other = ev.type == MapNotify ? ev.xmap.window : ev.xconfigure.window;
    WindowId mine = FindByXid(other);
    if (mine == 0 || windows_.at(mine).kind != WindowKind::Cover) RaiseCovers();
    return;
  }

  WindowId id = FindByXid(ev.xany.window);
  if (id == 0) return;
  HostWindow& hw = windows_.at(id);
  switch (ev.type) {
    case Expose: {
      const XExposeEvent& e = ev.xexpose;
      sink.Exposed(id, {e.x, hw.content.cy - e.y - e.height, e.width, e.height});
      break;
    }
    case ConfigureNotify: {
      hw.content = {ev.xconfigure.width, ev.xconfigure.height};
      if (hw.pendingResize) {
        Size want = {hw.outer.cx - hw.insets.left - hw.insets.right,
                     hw.outer.cy - hw.insets.top - hw.insets.bottom};
        if (hw.content == want || hw.state != ShowState::Normal) hw.pendingResize = false;
      } else {
        KeepUserSize(hw);
      }
      Report(id, hw, sink);
      break;
    }
    case MapNotify:
      hw.mapped = true;
      if (hw.focusOnMap) {
        hw.focusOnMap = false;
        XSetInputFocus(dpy, hw.xid, RevertToParent, CurrentTime);
      }
      if (hw.kind == WindowKind::Frame) {
        ReadState(hw);
        // Minimised while its map request was still with the window manager, which may have
        // managed it before it saw the iconic start state: iconify it now.
        if (hw.minimizeRequested && hw.state != ShowState::Minimized)
          XIconifyWindow(dpy, hw.xid, conn_.screen());
      }
      Report(id, hw, sink);
      break;
    case UnmapNotify:
      hw.mapped = false;
      if (hw.restoreOnUnmap) {
        hw.restoreOnUnmap = false;
        XMapWindow(dpy, hw.xid);
      }
      if (hw.kind == WindowKind::Frame) {
        ReadState(hw);
        Report(id, hw, sink);
      }
      break;
    case PropertyNotify: {
      const Atoms& a = conn_.atoms();
      Atom p = ev.xproperty.atom;
      if (p == a.netFrameExtents) {
        ReadFrameExtents(hw);
        FitContent(hw);
      } else if (p == a.netWmState || p == a.wmState) {
        ReadState(hw);
        // A frame without a minimise button (a dialog, a message box) is not minimised, whatever
        // button the window manager drew: gone from the screen while its owner waits, it would
        // leave the program unusable. Mapping an iconic window brings it back.
        if (hw.kind == WindowKind::Frame && hw.state == ShowState::Minimized &&
            !hw.decor.minButton && !hw.minimizeRequested) {
          XMapWindow(dpy, hw.xid);
          break;
        }
        FitContent(hw);
      } else {
        break;
      }
      Report(id, hw, sink);
      break;
    }
    case DestroyNotify:
      // Our own destruction erases the window first, so this one went by another client's
      // hand (a `kill` tool, a misbehaving window manager). A frame that goes so is closed as
      // if its window-manager close was chosen: the program ends in order instead of running
      // on without a window.
      if (ev.xdestroywindow.window != hw.xid) break;
      hw.gone = true;
      hw.mapped = false;
      hw.wantGrab = hw.keyboardGrabbed = hw.pointerGrabbed = false;
      // Requests on its way meanwhile fail; those errors are no news.
      NoteGone(hw.xid);
      if (hw.surface) {
        NoteGone(hw.surface->picture());
        hw.surface->WindowGone();
      }
      if (hw.kind == WindowKind::Frame) sink.CloseRequested(id);
      break;
    case ClientMessage:
      if (ev.xclient.message_type == conn_.atoms().wmProtocols &&
          static_cast<Atom>(ev.xclient.data.l[0]) == conn_.atoms().wmDeleteWindow) {
        sink.CloseRequested(id);
      }
      break;
    case FocusIn:
    case FocusOut:
      if (ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior) break;
      if (ev.type == FocusIn && hw.kind == WindowKind::Frame) focusFrame_ = id;
      sink.Activated(id, ev.type == FocusIn);
      break;
    case KeyPress:
    case KeyRelease:
      OnKey(id, ev.xkey, sink);
      break;
    case ButtonPress:
    case ButtonRelease: {
      int b = PmButton(ev.xbutton.button);
      if (b != 0) {
        sink.Button(id, b, ev.type == ButtonPress,
                    {ev.xbutton.x, hw.content.cy - 1 - ev.xbutton.y});
      }
      break;
    }
    case MotionNotify:
      sink.PointerMoved(id, {ev.xmotion.x, hw.content.cy - 1 - ev.xmotion.y});
      break;
    default:
      break;
  }
}

// The root changed size (RandR): the program hears of it, covers follow it, and frames are told
// their rectangles again, since PM's y counts from the bottom of the screen.
void X11Host::OnScreenSize(Size size, HostEvents& sink) {
  if (size == screen_) return;
  screen_ = size;
  sink.ScreenChanged(size);
  for (auto& [id, hw] : windows_) {
    if (hw.kind == WindowKind::Cover) {
      hw.content = size;
      XResizeWindow(conn_.dpy(), hw.xid, size.cx, size.cy);
    }
    Report(id, hw, sink);
  }
}

void X11Host::OnKey(WindowId id, XKeyEvent& ev, HostEvents& sink) {
  // The keysym of the key with its modifiers, as the keyboard extension's key types say; not
  // through XLookupString, whose text conversion sets up the locale machinery for nothing: the
  // characters passed on are Latin-1 keysyms and four control keys.
  KeySym sym = NoSymbol;
  unsigned consumed = 0;
  if (!XkbLookupKeySym(conn_.dpy(), static_cast<KeyCode>(ev.keycode), ev.state, &consumed, &sym)) {
    sym = NoSymbol;
  }
  KeyEvent k;
  k.vk = VirtualKey(static_cast<uint32_t>(sym));
  if (sym >= 0x20 && sym <= 0xFF && sym != 0x7F) {
    k.ch = static_cast<uint16_t>(sym);  // Latin-1 keysyms are the characters
  } else {
    k.ch = ControlCharacter(static_cast<uint32_t>(sym));
  }
  k.scan = static_cast<uint8_t>(ev.keycode >= 8 ? ev.keycode - 8 : 0);
  k.up = ev.type == KeyRelease;
  unsigned kc = ev.keycode & 0xFF;
  k.repeat = !k.up && keysDown_.test(kc);
  keysDown_.set(kc, !k.up);
  k.shift = (ev.state & ShiftMask) != 0;
  k.ctrl = (ev.state & ControlMask) != 0;
  k.alt = (ev.state & Mod1Mask) != 0;
  sink.Key(id, k);
}

}  // namespace pm::host::x11
