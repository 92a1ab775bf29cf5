// SPDX-License-Identifier: MIT
#include "wayland/fake_input.h"

#include <grp.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "fake-input-client-protocol.h"
#include "wayland/compositor.h"

namespace wltest {
namespace {

using namespace std::chrono_literals;

// Feeds pointer and key input to the compositor through a forked child that runs as the
// compositor's user and holds the Wayland connection. Open starts the child and waits for one byte
// saying whether it got the fake input. After that, each call sends one fixed-size Order over a
// socket pair and blocks until a one-byte answer returns, so orders are carried out one at a time.
// The child finds the display through its inherited environment, which must therefore be set
// before Open.
struct Order {
  char op;  // 'm' move, 'b' button, 'k' key
  int32_t a, b;
};

// The data pointer is the address of Serve's input, which stays null when the interface is absent
// or older than version 4.
void OnGlobal(void* data, wl_registry* r, uint32_t name, const char* iface, uint32_t version) {
  if (std::strcmp(iface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, 4));
  }
}
// libwayland aborts on an event whose listener entry is null, so this empty handler is needed.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

// The child: connects, asks for the fake input and carries out orders until the socket closes.
// Its first answer says whether it has the fake input.
[[noreturn]] void Serve(int fd) {
  wl_display* display = nullptr;
  org_kde_kwin_fake_input* input = nullptr;
  // KWin offers it once its input is set up, which may come after its socket and its bus.
  const auto until = std::chrono::steady_clock::now() + 10s;
  // A new connection on each try lists the globals afresh.
  while (!input && std::chrono::steady_clock::now() < until) {
    if (display) wl_display_disconnect(display), std::this_thread::sleep_for(20ms);
    display = wl_display_connect(nullptr);
    if (!display) continue;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &input);
    // The round trip delivers the globals, so OnGlobal has run by the time it returns.
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
  }
  if (input) {
    org_kde_kwin_fake_input_authenticate(input, "noctra tests", "the tests' pointer and keys");
    wl_display_roundtrip(display);
  }
  const char ready = input ? 1 : 0;
  if (write(fd, &ready, 1) != 1 || !input) _exit(0);
  Order o;
  while (read(fd, &o, sizeof o) == sizeof o) {
    if (o.op == 'm') {
      org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(o.a),
                                                      wl_fixed_from_int(o.b));
    } else if (o.op == 'b') {
      org_kde_kwin_fake_input_button(
          input, static_cast<uint32_t>(o.a),
          o.b ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (o.op == 'k') {
      org_kde_kwin_fake_input_keyboard_key(
          input, static_cast<uint32_t>(o.a),
          o.b ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    // The round trip flushes the request and waits until the compositor has handled it, so the
    // parent's next step comes after the input.
    const char done = wl_display_roundtrip(display) >= 0 ? 1 : 0;
    if (write(fd, &done, 1) != 1) break;
  }
  _exit(0);
}

}  // namespace

std::unique_ptr<FakeInput> FakeInput::Open(std::string& error) {
  uid_t uid = 0;
  gid_t gid = 0;
  int fds[2];
  // Close-on-exec keeps programs started later from holding the parent's end open, which would
  // hide its closing from the child.
  if (!CompositorUser(uid, gid) || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    error = "no user or socket for the fake input's client";
    return nullptr;
  }
  std::unique_ptr<FakeInput> f(new FakeInput);
  const pid_t parent = getpid();
  f->pid_ = fork();
  if (f->pid_ == 0) {
    // Holding the parent's end here would keep the child's own read from ever seeing the socket
    // close.
    close(fds[0]);
    // The user is changed last, since without root the groups could no longer be dropped.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
      _exit(126);
    // A changed user leaves the process closed to others (KWin must read which program it is)
    // and without its parent's death signal.
    prctl(PR_SET_DUMPABLE, 1);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before the death signal was requested, and then no signal would
    // come.
    if (getppid() != parent) _exit(127);
    Serve(fds[1]);
  }
  // With this copy closed, a child that dies ends the read below instead of leaving it blocked.
  close(fds[1]);
  f->fd_ = fds[0];
  char ready = 0;
  if (f->pid_ < 0 || read(f->fd_, &ready, 1) != 1 || ready != 1) {
    error = "the compositor offers no fake input (org_kde_kwin_fake_input v4) to the tests";
    return nullptr;
  }
  return f;
}

FakeInput::~FakeInput() {
  if (fd_ >= 0) close(fd_);  // the child ends at the socket's end
  // Waiting before the close would hang, as the child would still be blocked reading its next
  // order.
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

bool FakeInput::Order(char op, int a, int b) {
  // The member function hides the type of the same name, so the struct keyword is required.
  const struct Order o = {op, a, b};
  char done = 0;
  return write(fd_, &o, sizeof o) == sizeof o && read(fd_, &done, 1) == 1 && done == 1;
}

void FakeInput::Move(int x, int y) { Order('m', x, y); }

void FakeInput::Click(unsigned button) {
  Order('b', static_cast<int>(button), 1);
  Order('b', static_cast<int>(button), 0);
}

// Sends one edge only; a full keystroke takes a call with true and then one with false.
void FakeInput::Key(unsigned evdev, bool down) { Order('k', static_cast<int>(evdev), down); }

unsigned EvdevKey(const std::string& name) {
  static constexpr std::pair<const char*, unsigned> kKeys[] = {
      {"Escape", KEY_ESC},  {"Return", KEY_ENTER}, {"Tab", KEY_TAB},       {"F10", KEY_F10},
      {"Up", KEY_UP},       {"Down", KEY_DOWN},    {"Left", KEY_LEFT},     {"Right", KEY_RIGHT},
      {"space", KEY_SPACE}, {"x", KEY_X},          {"Alt_L", KEY_LEFTALT}, {"F4", KEY_F4}};
  for (const auto& [n, code] : kKeys)
    if (name == n) return code;
  // Names match exactly, case included; 0 means the name is not in the table.
  return 0;
}

}  // namespace wltest
