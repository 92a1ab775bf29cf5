// SPDX-License-Identifier: MIT
// What a user sees of a blanker on a wlroots compositor, timed for bench/wayland_footprint: the
// output's pixels through screencopy (a frame asked "with damage" comes when the screen next
// changes, stamped with the time it was shown), the pointer through the compositor's virtual
// pointer, keys through wtype, and the moment the compositor took an input from its idle
// protocol ("resumed" on an idle timeout of our own), which is where every time starts. The
// peer tells what it ran through a FIFO, one line ("off", "on") a command.
//
// Usage: wayland_probe together FIFO      both programs wait out the same idle minute: the input,
//                                          then each one's blank, a line on stdin, a key, then
//                                          each one's desktop back
//        wayland_probe corner ROUNDS      the pointer into the lower-left corner until the screen
//                                          is black, a key until the desktop is back, each round
//        wayland_probe peer FIFO ROUNDS   the peer's blank (a line "off"), a key until its "on",
//                                          and the frame the compositor draws next
// WAYLAND_DISPLAY names the compositor; its first output is the one watched.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "idle-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "wayland_probe: %s\n", what.c_str());
  std::exit(1);
}

struct Globals {
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  wl_output* output = nullptr;
  zwlr_screencopy_manager_v1* screencopy = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
  org_kde_kwin_idle* idle = nullptr;
  int cx = 0, cy = 0;  // the output's current mode
};

void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t) {}
void OnMode(void* d, wl_output*, uint32_t flags, int32_t cx, int32_t cy, int32_t) {
  auto& g = *static_cast<Globals*>(d);
  if (flags & WL_OUTPUT_MODE_CURRENT) g.cx = cx, g.cy = cy;
}
void OnDone(void*, wl_output*) {}
void OnScale(void*, wl_output*, int32_t) {}
void OnName(void*, wl_output*, const char*) {}
constexpr wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone,
                                                OnScale,    OnName, OnName};

void OnGlobal(void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t version) {
  auto& g = *static_cast<Globals*>(data);
  auto is = [&](const wl_interface& i) { return std::strcmp(iface, i.name) == 0; };
  if (is(wl_shm_interface)) {
    g.shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
  } else if (is(wl_seat_interface) && !g.seat) {
    g.seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
  } else if (is(wl_output_interface) && !g.output) {
    g.output = static_cast<wl_output*>(wl_registry_bind(r, name, &wl_output_interface, 1));
    wl_output_add_listener(g.output, &kOutputListener, &g);
  } else if (is(zwlr_screencopy_manager_v1_interface) && version >= 3) {
    g.screencopy = static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(r, name, &zwlr_screencopy_manager_v1_interface, 3));
  } else if (is(zwlr_virtual_pointer_manager_v1_interface)) {
    g.pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (is(org_kde_kwin_idle_interface)) {
    g.idle =
        static_cast<org_kde_kwin_idle*>(wl_registry_bind(r, name, &org_kde_kwin_idle_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

// One screencopy of the output into a buffer of our own, the pixels kept when it is ready.
class Shot {
 public:
  Shot(Globals& g, bool damage) : g_(g), damage_(damage) {
    frame_ = zwlr_screencopy_manager_v1_capture_output(g.screencopy, 0, g.output);
    zwlr_screencopy_frame_v1_add_listener(frame_, &kListener, this);
  }
  ~Shot() {
    zwlr_screencopy_frame_v1_destroy(frame_);
    if (buffer_) wl_buffer_destroy(buffer_);
    if (map_) munmap(map_, bytes_);
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;

  bool done = false, ok = false;
  double shownAt = 0;            // the frame's presentation time (CLOCK_MONOTONIC), ms
  std::vector<uint32_t> pixels;  // 0xRRGGBB

 private:
  static void OnBuffer(void* d, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t cx,
                       uint32_t cy, uint32_t stride) {
    auto& s = *static_cast<Shot*>(d);
    if (s.buffer_ || (format != WL_SHM_FORMAT_XRGB8888 && format != WL_SHM_FORMAT_ARGB8888)) return;
    s.cx_ = cx, s.cy_ = cy, s.stride_ = stride;
    s.bytes_ = static_cast<size_t>(stride) * cy;
    const int fd = memfd_create("wayland-probe", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(s.bytes_)) != 0) Fail("no memory for a shot");
    s.map_ = mmap(nullptr, s.bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (s.map_ == MAP_FAILED) Fail("no memory for a shot");
    wl_shm_pool* pool = wl_shm_create_pool(s.g_.shm, fd, static_cast<int32_t>(s.bytes_));
    s.buffer_ =
        wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(cx), static_cast<int32_t>(cy),
                                  static_cast<int32_t>(stride), static_cast<uint32_t>(format));
    wl_shm_pool_destroy(pool);
    close(fd);
  }
  static void OnFlags(void*, zwlr_screencopy_frame_v1*, uint32_t) {}
  static void OnReady(void* d, zwlr_screencopy_frame_v1*, uint32_t hi, uint32_t lo, uint32_t ns) {
    auto& s = *static_cast<Shot*>(d);
    s.shownAt = static_cast<double>((uint64_t{hi} << 32) | lo) * 1e3 + ns / 1e6;
    s.pixels.resize(static_cast<size_t>(s.cx_) * s.cy_);
    for (uint32_t y = 0; y < s.cy_; ++y) {
      const auto* row =
          static_cast<const uint32_t*>(s.map_) + static_cast<size_t>(y) * (s.stride_ / 4);
      for (uint32_t x = 0; x < s.cx_; ++x) s.pixels[y * s.cx_ + x] = row[x] & 0xFFFFFFu;
    }
    s.done = s.ok = true;
  }
  static void OnFailed(void* d, zwlr_screencopy_frame_v1*) { static_cast<Shot*>(d)->done = true; }
  static void OnDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
  static void OnDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
  static void OnBufferDone(void* d, zwlr_screencopy_frame_v1* f) {
    auto& s = *static_cast<Shot*>(d);
    if (!s.buffer_) {
      s.done = true;
      return;
    }
    if (s.damage_) {
      zwlr_screencopy_frame_v1_copy_with_damage(f, s.buffer_);
    } else {
      zwlr_screencopy_frame_v1_copy(f, s.buffer_);
    }
  }
  static constexpr zwlr_screencopy_frame_v1_listener kListener = {
      OnBuffer, OnFlags, OnReady, OnFailed, OnDamage, OnDmabuf, OnBufferDone};

  Globals& g_;
  bool damage_;
  zwlr_screencopy_frame_v1* frame_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  void* map_ = nullptr;
  size_t bytes_ = 0;
  uint32_t cx_ = 0, cy_ = 0, stride_ = 0;
};

class Probe {
 public:
  explicit Probe(const char* fifo) {
    display_ = wl_display_connect(nullptr);
    if (!display_) Fail("cannot connect to the compositor");
    wl_registry* registry = wl_display_get_registry(display_);
    wl_registry_add_listener(registry, &kRegistry, &g_);
    wl_display_roundtrip(display_);
    wl_display_roundtrip(display_);
    if (!g_.shm || !g_.seat || !g_.output || !g_.screencopy || !g_.pointers || !g_.idle)
      Fail("the compositor lacks a global this needs (screencopy v3, virtual pointer, kde idle)");
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_.pointers, g_.seat);
    idle_ = org_kde_kwin_idle_get_idle_timeout(g_.idle, g_.seat, kIdleMs);
    org_kde_kwin_idle_timeout_add_listener(idle_, &kIdleListener, this);
    wl_seat_add_listener(g_.seat, &kSeatListener, this);
    wl_display_roundtrip(display_);
    cx_ = g_.cx, cy_ = g_.cy;
    if (cx_ <= 0 || cy_ <= 0) Fail("the output has no mode");
    if (fifo) {
      // Read and written here: the peer's shell never waits for a reader.
      fifo_ = open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fifo_ < 0) Fail(std::string("cannot open ") + fifo);
    }
  }

  Globals& globals() { return g_; }
  int cx() const { return cx_; }
  int cy() const { return cy_; }

  // Dispatches until `done` holds, or fails after `limitMs`.
  void Until(const std::function<bool()>& done, double limitMs, const char* what) {
    if (!Within(done, limitMs)) Fail(std::string("timed out waiting for ") + what);
  }
  // The same, false after `limitMs`.
  bool Within(const std::function<bool()>& done, double limitMs) {
    const double until = NowMs() + limitMs;
    while (!done()) {
      ReapWtype();
      const double left = until - NowMs();
      if (left <= 0) return false;
      while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
      wl_display_flush(display_);
      pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {fifo_, POLLIN, 0}};
      const int n = poll(fds, fifo_ >= 0 ? 2 : 1, static_cast<int>(std::min(left, 100.0)) + 1);
      if (n > 0 && (fds[0].revents & POLLIN)) {
        if (wl_display_read_events(display_) < 0) Fail("the compositor went away");
      } else {
        wl_display_cancel_read(display_);
      }
      if (wl_display_dispatch_pending(display_) < 0) Fail("the compositor went away");
      if (n > 0 && fifo_ >= 0 && (fds[1].revents & POLLIN)) ReadFifo();
    }
    return true;
  }

  // The peer's next line, with the time it came.
  std::pair<std::string, double> Line(double limitMs) {
    Until([&] { return !lines_.empty(); }, limitMs, "the peer's command");
    auto l = lines_.front();
    lines_.pop_front();
    return l;
  }
  bool Pop(std::pair<std::string, double>& l) {
    if (lines_.empty()) return false;
    l = lines_.front();
    lines_.pop_front();
    return true;
  }
  void DropLines() {
    ReadFifo();
    lines_.clear();
  }

  // A shot of the screen as it is now (the frame the compositor draws next).
  std::unique_ptr<Shot> Now() {
    auto s = std::make_unique<Shot>(g_, false);
    Until([&] { return s->done; }, 5000, "a screencopy frame");
    if (!s->ok) Fail("screencopy failed");
    return s;
  }
  // Frames as the screen changes until one that `match` accepts: the time it was shown.
  double WaitScreen(const std::function<bool(const std::vector<uint32_t>&)>& match, double limitMs,
                    const char* what) {
    const double until = NowMs() + limitMs;
    for (;;) {
      auto s = std::make_unique<Shot>(g_, true);
      Until([&] { return s->done; }, until - NowMs(), what);
      if (s->ok && match(s->pixels)) return s->shownAt;
    }
  }
  // A still desktop: a shot, and no change on the screen for half a second after it.
  std::vector<uint32_t> Still() {
    for (int i = 0; i < 60; ++i) {
      auto now = Now();
      auto change = std::make_unique<Shot>(g_, true);
      if (!Within([&] { return change->done; }, 500)) return now->pixels;
    }
    Fail("the desktop does not stand still");
  }

  // The same desktop: the same pixels but where the pointer has been (the compositor draws
  // the pointer into its frames, and the blanker hides it over its own surfaces).
  bool Same(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) const {
    if (a.size() != b.size() || a.size() != static_cast<size_t>(cx_) * cy_) return false;
    for (int y = 0; y < cy_; ++y)
      for (int x = 0; x < cx_; ++x) {
        const size_t i = static_cast<size_t>(y) * cx_ + x;
        if (a[i] == b[i]) continue;
        const bool pointer = std::any_of(moves_.begin(), moves_.end(), [&](const auto& m) {
          return x >= m.first - kPointer && x < m.first + kPointer && y >= m.second - kPointer &&
                 y < m.second + kPointer;
        });
        if (!pointer) return false;
      }
    return true;
  }

  void Move(int x, int y) {
    if (std::find(moves_.begin(), moves_.end(), std::pair{x, y}) == moves_.end())
      moves_.emplace_back(x, y);
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, time_ += 10, static_cast<uint32_t>(x),
                                            static_cast<uint32_t>(y), static_cast<uint32_t>(cx_),
                                            static_cast<uint32_t>(cy_));
    zwlr_virtual_pointer_v1_frame(pointer_);
    wl_display_flush(display_);
  }
  // wtype's space, pressed and released (-s: a pause first, or the compositor may lose the new
  // keyboard's first key); it runs on while we wait.
  void Key() {
    ReapWtype();
    wtype_ = fork();
    if (wtype_ == 0) {
      execlp("wtype", "wtype", "-s", "100", "-k", "space", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (wtype_ < 0) Fail("cannot start wtype");
  }
  // Waits until the compositor counts us idle, so that the next input shows as "resumed".
  void AwaitIdle() {
    Until([&] { return idle_now_; }, 10000, "the idle notification");
  }
  // The time the compositor took the next input (our "resumed").
  double AwaitResumed() {
    Until([&] { return !idle_now_; }, 10000, "the input to reach the compositor");
    return resumedAt_;
  }
  const std::vector<double>& keymapMs() const { return keymapMs_; }
  void Finish() {
    while (wtype_ > 0) ReapWtype(true);
  }

 private:
  static constexpr uint32_t kIdleMs = 200;
  static constexpr int kPointer = 64;  // beyond the size of a pointer's image, each way

  void ReapWtype(bool block = false) {
    if (wtype_ > 0 && waitpid(wtype_, nullptr, block ? 0 : WNOHANG) == wtype_) wtype_ = -1;
  }
  void ReadFifo() {
    if (fifo_ < 0) return;
    char buf[256];
    ssize_t n;
    while ((n = read(fifo_, buf, sizeof buf)) > 0) {
      const double at = NowMs();
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] != '\n') {
          partial_ += buf[i];
          continue;
        }
        lines_.emplace_back(partial_, at);
        partial_.clear();
      }
    }
  }

  static void OnIdle(void* d, org_kde_kwin_idle_timeout*) {
    static_cast<Probe*>(d)->idle_now_ = true;
  }
  static void OnResumed(void* d, org_kde_kwin_idle_timeout*) {
    auto& p = *static_cast<Probe*>(d);
    p.idle_now_ = false;
    p.resumedAt_ = NowMs();
  }
  static constexpr org_kde_kwin_idle_timeout_listener kIdleListener = {OnIdle, OnResumed};

  // The keymap that each new keyboard brings, compiled as a client does: what it costs.
  static void OnKeymap(void* d, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto& p = *static_cast<Probe*>(d);
    void* map = format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1
                    ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)
                    : MAP_FAILED;
    close(fd);
    if (map == MAP_FAILED) return;
    xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const double t0 = NowMs();
    xkb_keymap* km = xkb_keymap_new_from_string(
        ctx, static_cast<const char*>(map), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    p.keymapMs_.push_back(NowMs() - t0);
    xkb_keymap_unref(km);
    xkb_context_unref(ctx);
    munmap(map, size);
  }
  // A keyboard of the seat's comes with the first one wtype makes.
  static void OnCapabilities(void* d, wl_seat* seat, uint32_t caps) {
    auto& p = *static_cast<Probe*>(d);
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !p.keyboard_) {
      p.keyboard_ = wl_seat_get_keyboard(seat);
      wl_keyboard_add_listener(p.keyboard_, &kKeyboardListener, &p);
    }
  }
  static void OnSeatName(void*, wl_seat*, const char*) {}
  static constexpr wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

  static void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
  static void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
  static void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
  static void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
  static void OnRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
  static constexpr wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter,     OnLeave,
                                                             OnKey,    OnModifiers, OnRepeat};

  Globals g_;
  wl_display* display_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  org_kde_kwin_idle_timeout* idle_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  int cx_ = 0, cy_ = 0;
  uint32_t time_ = 0;
  bool idle_now_ = false;
  double resumedAt_ = 0;
  int fifo_ = -1;
  std::string partial_;
  std::deque<std::pair<std::string, double>> lines_;
  pid_t wtype_ = -1;
  std::vector<double> keymapMs_;
  std::vector<std::pair<int, int>> moves_;  // where the pointer has been
};

bool AllBlack(const std::vector<uint32_t>& px) {
  return std::all_of(px.begin(), px.end(), [](uint32_t p) { return p == 0; });
}

// A distribution, and a line "= NAME MEDIAN" for the script.
void Report(const char* name, const char* what, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[static_cast<size_t>(q * (ms.size() - 1) + 0.5)]; };
  std::printf("# %-44s n=%-3zu min %7.1f  p50 %7.1f  p90 %7.1f  max %7.1f  (ms)\n", what, ms.size(),
              ms.front(), at(0.5), at(0.9), ms.back());
  std::printf("= %s %.1f\n", name, at(0.5));
}

void Keymaps(const Probe& p) {
  Report("keymap", "a new keyboard's keymap, compiled", p.keymapMs());
}

// Both wait out the idle time from one input; then one key ends both blankings.
int Together(Probe& p) {
  p.Move(p.cx() / 2, p.cy() / 2);
  const std::vector<uint32_t> desktop = p.Still();
  p.AwaitIdle();
  p.DropLines();
  p.Move(p.cx() / 2, p.cy() / 2 + 1);
  const double t0 = p.AwaitResumed();
  std::printf("input\n");
  std::fflush(stdout);
  double black = 0, off = 0;
  std::unique_ptr<Shot> s;
  p.Until(
      [&] {
        for (std::pair<std::string, double> l; !off && p.Pop(l);)
          if (l.first == "off") off = l.second - t0;
        if (!black && s && s->done) {
          if (s->ok && AllBlack(s->pixels)) black = s->shownAt - t0;
          s.reset();
        }
        if (!black && !s) s = std::make_unique<Shot>(p.globals(), true);
        return black > 0 && off > 0;
      },
      180000, "both blankings");
  s.reset();
  std::printf("# idle -> blank: noctra's screen black %.3f s, the peer's command done %.3f s\n",
              black / 1e3, off / 1e3);
  std::printf("= idle_noctra %.3f\n= idle_peer %.3f\nblanked\n", black / 1e3, off / 1e3);
  std::fflush(stdout);
  // The caller looks at the programs while both are blanked, and says when it is done.
  std::string go;
  std::getline(std::cin, go);

  p.AwaitIdle();
  p.Key();
  const double pressed = p.AwaitResumed();
  double back = 0, on = 0, next = 0;
  std::unique_ptr<Shot> mine, theirs;
  const bool both = p.Within(
      [&] {
        for (std::pair<std::string, double> l; !on && p.Pop(l);)
          if (l.first == "on") on = l.second;
        if (!back && mine && mine->done) {
          if (mine->ok && p.Same(mine->pixels, desktop)) back = mine->shownAt - pressed;
          mine.reset();
        }
        if (!back && !mine) mine = std::make_unique<Shot>(p.globals(), true);
        // The peer's: the frame the compositor draws once its command is done.
        if (on && !next && !theirs) theirs = std::make_unique<Shot>(p.globals(), false);
        if (theirs && theirs->done) {
          if (!theirs->ok) Fail("screencopy failed");
          next = theirs->shownAt - pressed;
          theirs.reset();
        }
        return back > 0 && next > 0;
      },
      10000);
  if (!both) {
    Fail(std::string("timed out waiting for ") + (back ? "" : "noctra's desktop back ") +
         (on ? "" : "the peer's command ") + (on && !next ? "a frame after the peer's" : ""));
  }
  p.Finish();
  std::printf(
      "# key -> desktop: noctra's %.1f ms; the peer's command done %.1f ms, its next "
      "frame %.1f ms\n",
      back, on - pressed, next);
  std::printf("= together_key %.1f\n= together_peer_command %.1f\n= together_peer_key %.1f\n", back,
              on - pressed, next);
  Keymaps(p);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "corner" && argc == 3) {
    Probe p(nullptr);
    const int rounds = std::max(std::atoi(argv[2]), 2);
    const int cx = p.cx(), cy = p.cy();
    std::vector<double> corner, key, firstKey;
    p.Move(cx / 2, cy / 2);
    for (int r = 0; r < rounds; ++r) {
      p.AwaitIdle();
      const std::vector<uint32_t> desktop = p.Still();
      p.AwaitIdle();
      // Spread the moves over the tick's phase: a blanking waits for the next one-second tick.
      usleep(static_cast<useconds_t>((r * 379) % 1000) * 1000);
      p.Move(0, cy - 1);
      const double moved = p.AwaitResumed();
      corner.push_back(p.WaitScreen(AllBlack, 5000, "the screen black") - moved);
      p.AwaitIdle();
      p.Key();
      const double pressed = p.AwaitResumed();
      const double back = p.WaitScreen([&](const auto& px) { return p.Same(px, desktop); }, 5000,
                                       "the desktop back");
      (r == 0 ? firstKey : key).push_back(back - pressed);
      // Out of the corner before the next tick blanks again (a move ends that one too).
      p.Move(cx / 2, cy / 2);
      p.WaitScreen([&](const auto& px) { return p.Same(px, desktop); }, 5000, "the desktop back");
    }
    p.Finish();
    Report("corner", "pointer into the corner -> screen black", corner);
    Report("key", "key -> desktop back", key);
    Report("first_key", "the first key -> desktop back", firstKey);
    Keymaps(p);
    return 0;
  }
  if (mode == "peer" && argc == 4) {
    Probe p(argv[2]);
    const int rounds = std::max(std::atoi(argv[3]), 2);
    std::vector<double> command, frame;
    p.DropLines();
    for (int r = 0; r < rounds; ++r) {
      for (;;) {
        const auto l = p.Line(10000);
        if (l.first == "off") break;
      }
      p.AwaitIdle();
      p.Key();
      const double pressed = p.AwaitResumed();
      for (;;) {
        const auto l = p.Line(5000);
        if (l.first != "on") continue;
        command.push_back(l.second - pressed);
        break;
      }
      frame.push_back(p.Now()->shownAt - pressed);
    }
    p.Finish();
    Report("peer_command", "key -> the peer's resume command done", command);
    Report("peer_key", "key -> the next frame after it", frame);
    Keymaps(p);
    return 0;
  }
  if (mode == "together" && argc == 3) {
    Probe p(argv[2]);
    return Together(p);
  }
  std::fprintf(stderr, "usage: wayland_probe together FIFO | corner ROUNDS | peer FIFO ROUNDS\n");
  return 2;
}
