// SPDX-License-Identifier: MIT
// The main window on a real X server, and the ways the program ends there.
#include "e2e_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

std::vector<long> CardinalProperty(Display* dpy, Window w, const char* name) {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1 << 20, False, XA_CARDINAL,
                         &type, &format, &n, &after, &data) == Success &&
      data && format == 32) {
    const long* v = reinterpret_cast<const long*>(data);
    out.assign(v, v + n);
  }
  if (data) XFree(data);
  return out;
}

class MainWindowOnX : public Desktop {
 protected:
  // Waits until the window manager has framed the main window (a close goes through it) and
  // the program runs its loop (it has ticked).
  bool WaitManaged() {
    const Window w = MainWindow();
    return WaitFor([&] { return CardinalProperty(dpy, w, "_NET_FRAME_EXTENTS").size() == 4; }) &&
           WaitTicks(1);
  }
};

TEST_F(MainWindowOnX, Is450By200OutsidePaleGreyInsideWithTheMonitorIcon) {
  StartApp();
  const Window w = MainWindow();
  std::vector<long> extents;
  ASSERT_TRUE(WaitFor([&] {
    extents = CardinalProperty(dpy, w, "_NET_FRAME_EXTENTS");
    XWindowAttributes a;
    XGetWindowAttributes(dpy, w, &a);
    return extents.size() == 4 && a.width + extents[0] + extents[1] == 450 &&
           a.height + extents[2] + extents[3] == 200;
  })) << "outer size is not 450 x 200";
  XWindowAttributes a;
  XGetWindowAttributes(dpy, w, &a);
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
  // Low in the client, below any menu bar: the pale grey of the control window.
  EXPECT_TRUE(WaitFor([&] { return Pixel(x + a.width / 2, y + a.height - 10) == 0xCCCCCC; }));

  const std::vector<long> icon = CardinalProperty(dpy, w, "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u + 32 * 32);
  EXPECT_EQ(icon[0], 32);
  EXPECT_EQ(icon[1], 32);
  int opaque = 0;
  for (size_t i = 2; i < 2 + 32 * 32; ++i) opaque += (icon[i] >> 24 & 0xFF) == 0xFF;
  EXPECT_EQ(opaque, 711);
  // Top three rows transparent around the shape.
  for (size_t i = 2; i < 2 + 3 * 32; ++i) EXPECT_EQ(icon[i] >> 24 & 0xFF, 0) << i;

  const auto name = server->Xprop({"-id", std::to_string(w), "WM_CLASS", "WM_PROTOCOLS"});
  EXPECT_NE(name.out.find("WM_DELETE_WINDOW"), std::string::npos) << name.out;
}

// The server keeps a window's content through a move and exposes only what the move
// uncovered: a move within the screen is painted with nothing, and a window moved half off the
// screen and back shows again exactly what it showed, the parts it kept and those it painted.
TEST_F(MainWindowOnX, AMoveRepaintsNothingAndAMoveBackFromOffTheScreenShowsTheWholeWindow) {
  StartApp();
  ASSERT_TRUE(WaitManaged());
  const Window w = MainWindow();
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(dpy, w, &a));
  auto at = [&] {
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return std::pair{x, y};
  };
  // Moves the window manager's frame by the client's place on the screen, until it is there.
  auto moveTo = [&](int x, int y) {
    const auto [cx, cy] = at();
    Window root = 0, parent = w, *kids = nullptr;
    unsigned n = 0;
    Window frame = w;
    while (XQueryTree(dpy, frame, &root, &parent, &kids, &n) && parent != root) frame = parent;
    if (kids) XFree(kids);
    int fx = 0, fy = 0;
    Window child;
    XTranslateCoordinates(dpy, frame, root, 0, 0, &fx, &fy, &child);
    server->Xdotool({"windowmove", std::to_string(frame), std::to_string(fx + x - cx),
                     std::to_string(fy + y - cy)});
    return WaitFor([&] { return at() == std::pair{x, y}; });
  };
  auto window = [&](const xenv::Screenshot& shot, int x, int y) {
    std::vector<uint32_t> px;
    for (int j = 0; j < a.height; ++j)
      for (int i = 0; i < a.width; ++i) px.push_back(shot.At(x + i, y + j));
    return px;
  };
  ASSERT_TRUE(moveTo(200, 150));
  const std::vector<uint32_t> before = window(StillScreen(), 200, 150);

  const long fills = FillsOn(w);
  ASSERT_TRUE(moveTo(300, 250));
  ASSERT_TRUE(WaitTicks(2));
  EXPECT_EQ(FillsOn(w), fills) << "a move within the screen was painted";

  ASSERT_TRUE(moveTo(screenWidth - a.width / 3, screenHeight - a.height / 2));
  ASSERT_TRUE(moveTo(200, 150));
  ASSERT_TRUE(WaitTicks(2));
  const std::vector<uint32_t> after = window(StillScreen(), 200, 150);
  size_t differ = 0;
  for (size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i];
  EXPECT_EQ(differ, 0u) << "pixels of the window not as before its trip off the screen";
}

TEST_F(MainWindowOnX, ClosingThroughTheWindowManagerSavesAndExitsZero) {
  StartApp();
  ASSERT_TRUE(WaitManaged());
  CloseThroughWindowManager();
  EXPECT_EQ(WaitExit(), 0);
  const std::string ini = Profile();
  EXPECT_NE(ini.find("\"Minimize On Load\" = \"FALSE\""), std::string::npos) << ini;
  EXPECT_NE(ini.find("\"Activation Corner\" = <DD 00 00 00>"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\"Time To Wait\" = \"\\x05\""), std::string::npos) << ini;
}

TEST_F(MainWindowOnX, MinimizeOnLoadStartsAsAnIcon) {
  {
    std::ofstream ini(dir + "/Noctra.INI");
    ini << "[\"Tarvo's Noctra!\"]\n\"Minimize On Load\" = \"TRUE\"\n";
  }
  StartApp();
  const Window w = MainWindow();
  const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
  auto iconic = [&] {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool yes = false;
    if (XGetWindowProperty(dpy, w, wmState, 0, 2, False, wmState, &type, &format, &n, &after,
                           &data) == Success &&
        data && n >= 1)
      yes = reinterpret_cast<const long*>(data)[0] == IconicState;
    if (data) XFree(data);
    return yes;
  };
  EXPECT_TRUE(WaitFor(iconic)) << "the main window is not iconified";
  // Restored by the user (a taskbar activates it), it stays restored.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &e);
  XFlush(dpy);
  EXPECT_TRUE(WaitFor([&] { return !iconic(); })) << "the restore did not take";
  // The program answers the restore before its next timer; by the third tick seen any
  // minimising of its own is on the server.
  ASSERT_TRUE(WaitTicks(3));
  EXPECT_FALSE(iconic()) << "iconified again after the user restored it";
  kill(app, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(Profile().find("\"Minimize On Load\" = \"TRUE\""), std::string::npos) << Profile();
}

TEST_F(MainWindowOnX, SigtermSavesAndExitsZero) {
  StartApp();
  kill(app, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(Profile().find("Time To Wait"), std::string::npos);
}

// On X11 the program maps nothing of the Wayland host: neither its module nor the libraries the
// module needs (libwayland-client, and libffi below it). They cost every X11 session memory of
// its own for nothing.
TEST_F(MainWindowOnX, MapsNothingOfTheWaylandHost) {
  StartApp();
  ASSERT_TRUE(WaitTicks(1));
  std::ifstream maps("/proc/" + std::to_string(app) + "/maps");
  ASSERT_TRUE(maps.is_open());
  std::string line, mapped;
  bool any = false;
  while (std::getline(maps, line)) {
    any = any || line.find("libxcb.so") != std::string::npos;
    for (const char* lib : {"libwayland-", "libffi.so", "wayland-host.so"})
      if (line.find(lib) != std::string::npos) mapped += line + "\n";
  }
  EXPECT_TRUE(any) << "the maps were not read: no libxcb in them";
  EXPECT_EQ(mapped, "");
}

// Write system calls the process has made so far (its writes to the X server, when idle).
long WritesOf(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "syscw:") return value;
  return -1;
}

// The X server stops answering (SIGSTOP, as a machine deep in swap): the program's next tick
// asks it something and waits. A SIGTERM still saves the settings at once, so a SIGKILL after
// it would lose nothing; the program ends once the server is back.
TEST_F(MainWindowOnX, SigtermWhileTheServerDoesNotAnswerSavesAtOnceAndEndsWhenItIsBack) {
  StartApp();
  ASSERT_TRUE(WaitManaged());  // the window manager has done with the new window
  ASSERT_FALSE(std::filesystem::exists(dir + "/Noctra.INI"));
  const long before = WritesOf(app);
  ASSERT_GE(before, 0);
  ASSERT_EQ(kill(server->serverPid(), SIGSTOP), 0);
  // The tick's requests went out to the stopped server: the program waits for the answer.
  const bool asked = WaitFor([&] { return WritesOf(app) > before; });
  kill(app, SIGTERM);
  // Saved at once: a limit well short of the fixture's patience, since without the server the
  // program must not need it at all (and the server is woken only after).
  const bool saved =
      WaitFor([&] { return Profile().find("\"Time To Wait\"") != std::string::npos; }, 3s);
  kill(server->serverPid(), SIGCONT);
  EXPECT_TRUE(asked) << "no request of the program's reached the stopped server";
  EXPECT_TRUE(saved) << "the settings were not saved while the server was stopped";
  EXPECT_EQ(WaitExit(), 0);
}

// Another client destroys the main window: the program ends as if it had been closed, rather
// than running on with no window to close, and asks nothing more of the window that is gone.
TEST_F(MainWindowOnX, DestroyedByAnotherClientSavesAndExitsZero) {
  StartApp();
  ASSERT_TRUE(WaitManaged());
  XDestroyWindow(dpy, MainWindow());
  XSync(dpy, False);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(Profile().find("Time To Wait"), std::string::npos);
  EXPECT_EQ(Output(), "");
}

TEST_F(MainWindowOnX, LosingTheDisplaySavesAndExitsWithoutACrash) {
  StartApp();
  // Its settings are read once it ticks; a display lost before that leaves nothing to save, and
  // the profile is rightly not written then.
  ASSERT_TRUE(WaitTicks(1));
  StopWatchingTicks();
  XCloseDisplay(dpy);
  dpy = nullptr;
  server->KillServer();
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(Profile().find("Time To Wait"), std::string::npos);
}

// On an X server without a window manager nobody hands out the keyboard: the program takes it
// for its window itself, so the keys work wherever the pointer is.
class BareServer : public Desktop {
 protected:
  BareServer() { windowManager = false; }
};

TEST_F(BareServer, TheKeysReachTheWindowWithThePointerElsewhere) {
  StartApp();
  Move(1000, 700);
  ASSERT_TRUE(WaitFor([&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    return focus == MainWindow();
  })) << "the main window did not get the focus";
  Key("Tab");
  Key("End");
  ASSERT_TRUE(WaitTicks(2));  // a tick after the keys reads the slider
  kill(app, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_NE(Profile().find("\"Time To Wait\" = \"<\""), std::string::npos) << Profile();  // 60
}

// The blank window takes the focus; when it goes, X gives the focus to the root, and with no
// window manager to hand it on, the program gives it back to its window: F10 opens the menu
// again with the pointer elsewhere.
TEST_F(BareServer, AfterABlankingTheKeysReachTheWindowAgain) {
  StartApp();
  ASSERT_TRUE(WaitFor([&] { return Focused() == MainWindow(); }));
  Move(500, 400);
  Move(2, 765);  // the lower-left activation corner
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "no blank window";
  Move(1000, 700);
  ASSERT_TRUE(WaitFor([&] { return Cover() == 0; })) << "the blanking did not end";
  EXPECT_TRUE(WaitFor([&] { return Focused() == MainWindow(); }, 3s))
      << "the focus stayed on " << Focused();
  Key("F10");
  Key("Down");
  EXPECT_TRUE(WaitFor([&] { return PullDown() != 0; })) << "F10 and Down opened no pull-down";
  kill(app, SIGTERM);
  EXPECT_EQ(WaitExit(), 0);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Without a display the program says so in one line and ends with 1; no window, no profile.
TEST(NoDisplay, OneLineAndExitStatusOne) {
  for (const char* display : {static_cast<const char*>(nullptr), ":987"}) {
    char tmpl[] = "/tmp/noctra-nodisplay-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    // (Nor a Wayland compositor, which the program would take first.)
    const std::string cmd = std::string("cd ") + dir + " && env -u WAYLAND_DISPLAY " +
                            (display ? std::string("DISPLAY=") + display : "-u DISPLAY") + " " +
                            NoctraBin() + " 2>err.txt; echo $? > rc.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream rc(dir + "/rc.txt"), err(dir + "/err.txt");
    int status = -1;
    rc >> status;
    std::string line, more;
    std::getline(err, line);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(std::getline(err, more)) << "more than one line: " << more;
    EXPECT_EQ(line, display ? "noctra: cannot open display :987" : "noctra: DISPLAY is not set");
    EXPECT_FALSE(std::filesystem::exists(dir + "/Noctra.INI"));
    std::filesystem::remove_all(dir);
  }
}

// What a command line writes on stderr, and its exit status, run in `dir`.
struct Ran {
  int status = -1;
  std::vector<std::string> lines;
};
Ran RunIn(const std::string& dir, const std::string& command) {
  const std::string cmd = "cd " + dir + " && " + command + " 2>err.txt; echo $? > rc.txt";
  Ran ran;
  if (std::system(cmd.c_str()) != 0) return ran;
  std::ifstream rc(dir + "/rc.txt"), err(dir + "/err.txt");
  rc >> ran.status;
  for (std::string line; std::getline(err, line);) ran.lines.push_back(line);
  return ran;
}

// Where WAYLAND_DISPLAY names a compositor the program loads the Wayland host's module from its
// own folder's layout: a copy of the program without the module beside it says so in one line,
// naming the path and the loader's reason, and ends with 1; it never falls back to X11 behind
// the compositor (DISPLAY names a server that is not there: falling back would say so instead).
// A link to the program elsewhere still finds the module (the program's own file counts, not
// the name it was started by), and with no compositor answering the program goes on to X11.
TEST(WaylandModule, MissingSaysSoOnceAndNeverFallsBackToX11) {
  char tmpl[] = "/tmp/noctra-module-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  std::filesystem::create_directories(dir + "/bin");
  std::filesystem::copy_file(NoctraBin(), dir + "/bin/noctra");
  // (A runtime folder without the compositor's socket in it: nobody answers there.)
  const std::string env =
      "env XDG_RUNTIME_DIR=" + dir + " WAYLAND_DISPLAY=wayland-nobody-here DISPLAY=:987 ";
  const Ran copy = RunIn(dir, env + dir + "/bin/noctra");
  EXPECT_EQ(copy.status, 1);
  ASSERT_EQ(copy.lines.size(), 1u) << (copy.lines.size() > 1 ? copy.lines[1] : "");
  const std::string& line = copy.lines[0];
  const std::string head = "noctra: cannot load the Wayland host " + dir + "/";
  EXPECT_EQ(line.substr(0, head.size()), head) << line;
  EXPECT_NE(line.find("/wayland-host.so: "), std::string::npos) << line;
  EXPECT_NE(line.find("No such file"), std::string::npos) << line;
  EXPECT_EQ(line.find("/../"), std::string::npos) << "not the folder's own path: " << line;

  std::filesystem::create_symlink(NoctraBin(), dir + "/bin/linked");
  const Ran linked = RunIn(dir, env + dir + "/bin/linked");
  EXPECT_EQ(linked.status, 1);
  ASSERT_EQ(linked.lines.size(), 1u);
  EXPECT_EQ(linked.lines[0], "linked: cannot open display :987");
  EXPECT_FALSE(std::filesystem::exists(dir + "/Noctra.INI"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace e2e
