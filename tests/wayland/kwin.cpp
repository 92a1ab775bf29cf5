// SPDX-License-Identifier: MIT
#include "wayland/kwin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace wltest {
namespace {

using namespace std::chrono_literals;

// Talks to KWin over its own sd-bus connection, to take screenshots of the workspace and to run
// small scripts inside the compositor. Capture hands KWin a pipe, drains it on a thread during the
// call, then unpacks the pixels by the sizes in the reply. Windows and Close build JavaScript for
// Script, which writes it to a file, has KWin load and run it, and picks its printed lines out of
// the compositor's log. A failed connection leaves bus_ null: Ready then says false and the other
// calls give nothing.
constexpr const char* kKWin = "org.kde.KWin";

// A ScreenShot2 reply's number by its key, 0 when it has none.
uint32_t Number(sd_bus_message* m, const char* key) {
  uint32_t value = 0;
  // Rewinding lets Capture look up several keys in the same reply, whatever position the last
  // lookup left it in.
  if (sd_bus_message_rewind(m, 1) < 0 || sd_bus_message_enter_container(m, 'a', "{sv}") < 0)
    return 0;
  while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
    const char* k = nullptr;
    sd_bus_message_read(m, "s", &k);
    if (k && std::strcmp(k, key) == 0 && sd_bus_message_read(m, "v", "u", &value) >= 0) break;
    sd_bus_message_skip(m, "v");
    sd_bus_message_exit_container(m);
  }
  return value;
}

}  // namespace

KWinBus::KWinBus(const std::string& address, std::string dir, std::function<std::string()> log)
    : dir_(std::move(dir)), log_(std::move(log)) {
  if (sd_bus_new(&bus_) < 0) return;
  // Being a bus client makes sd-bus introduce itself to the daemon with Hello, which a message bus
  // requires before other calls.
  if (sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
      sd_bus_start(bus_) < 0) {
    // The unref returns null, so bus_ itself records the failure.
    bus_ = sd_bus_flush_close_unref(bus_);
  }
}

KWinBus::~KWinBus() { sd_bus_flush_close_unref(bus_); }

// Asks the bus daemon whether both names have an owner; a failed call leaves `has` at 0 and counts
// as not ready yet.
bool KWinBus::Ready() {
  if (bus_ == nullptr) return false;
  for (const char* name : {"org.kde.KWin.ScreenShot2", kKWin}) {
    sd_bus_error err = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int has = 0;
    const int r =
        sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &err, &reply, "s", name);
    if (r >= 0) sd_bus_message_read(reply, "b", &has);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&err);
    if (!has) return false;
  }
  return true;
}

Shot KWinBus::Capture() {
  if (bus_ == nullptr) return {};
  int p[2];
  // Close-on-exec keeps the write end out of programs started meanwhile; a copy held there would
  // keep the reader from seeing the end.
  if (pipe2(p, O_CLOEXEC) != 0) return {};
  // KWin writes the pixels as it answers: read them meanwhile, to the pipe's end.
  std::string bytes;
  // A pipe holds only a limited amount, so without a reader KWin could block on writing a large
  // image. `bytes` belongs to this thread until the join.
  std::thread reader([&] {
    char buf[65536];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
  });
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error err = SD_BUS_ERROR_NULL;
  int r = sd_bus_message_new_method_call(bus_, &call, kKWin, "/org/kde/KWin/ScreenShot2",
                                         "org.kde.KWin.ScreenShot2", "CaptureWorkspace");
  // An empty options dictionary: zero entries.
  if (r >= 0) r = sd_bus_message_append(call, "a{sv}", 0);
  if (r >= 0) r = sd_bus_message_append(call, "h", p[1]);
  // The timeout is in microseconds: 10 seconds.
  if (r >= 0) r = sd_bus_call(bus_, call, 10'000'000, &err, &reply);
  close(p[1]);  // the message holds its own copy
  // Drops the message's copy of the write end. With this one and p[1] both closed, the reader can
  // reach the end of the pipe, so both must precede the join.
  sd_bus_message_unref(call);
  call = nullptr;
  reader.join();
  close(p[0]);
  Shot s;
  if (r >= 0) {
    s.cx = static_cast<int>(Number(reply, "width"));
    s.cy = static_cast<int>(Number(reply, "height"));
    const size_t stride = Number(reply, "stride");
    // Rows may be padded, so the stride can exceed the width times 4. For 1280 x 800 with a stride
    // of 5120 at least 4096000 bytes must have come; a shorter read gives an empty Shot.
    if (s.cx > 0 && s.cy > 0 && stride >= static_cast<size_t>(s.cx) * 4 &&
        bytes.size() >= stride * static_cast<size_t>(s.cy)) {
      s.rgb.resize(static_cast<size_t>(s.cx) * s.cy);
      // QImage's 32-bit formats: 0xAARRGGBB words in the machine's order.
      for (int y = 0; y < s.cy; ++y)
        for (int x = 0; x < s.cx; ++x) {
          uint32_t px = 0;
          std::memcpy(&px, bytes.data() + y * stride + x * 4u, 4);
          // Drops the alpha byte: 0xFF102030 is kept as 0x102030.
          s.rgb[static_cast<size_t>(y) * s.cx + x] = px & 0xFFFFFF;
        }
    } else {
      s = {};
    }
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&err);
  return s;
}

std::vector<std::string> KWinBus::Script(const std::string& body) {
  if (bus_ == nullptr) return {};
  // The counter gives each script of this object its own tag, so lines that earlier ones left in
  // the log are not taken for its own.
  const std::string tag = "noctra-script-" + std::to_string(++scripts_);
  const std::string path = dir_ + "/" + tag + ".js";
  {
    std::ofstream f(path);
    f << "function say(line) { print(\"" << tag << " \" + line); }\n"
      << body << "\nsay(\"end\");\n";
  }
  // Sets the mode whatever the umask, so that a KWin running as another user can read the file.
  chmod(path.c_str(), 0644);
  sd_bus_error err = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int id = -1;
  if (sd_bus_call_method(bus_, kKWin, "/Scripting", "org.kde.kwin.Scripting", "loadScript", &err,
                         &reply, "ss", path.c_str(), tag.c_str()) >= 0)
    sd_bus_message_read(reply, "i", &id);
  reply = sd_bus_message_unref(reply);
  sd_bus_error_free(&err);
  std::vector<std::string> lines;
  if (id >= 0) {
    // The script's object path is its id: id 3 is called at "/3".
    const std::string object = "/" + std::to_string(id);
    sd_bus_call_method(bus_, kKWin, object.c_str(), "org.kde.kwin.Script", "run", &err, nullptr,
                       "");
    sd_bus_error_free(&err);
    // Its lines, once the last is there.
    const std::string mark = "js: " + tag + " ";
    const auto until = std::chrono::steady_clock::now() + 5s;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < until) {
      // log_ gives the whole output each time, so the lines are gathered afresh on each pass.
      lines.clear();
      std::istringstream in(log_());
      for (std::string line; std::getline(in, line);) {
        // The mark ends in a space, so script 1 does not match the lines of script 10.
        const size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        std::string said = line.substr(at + mark.size());
        if (said == "end")
          ended = true;
        else
          lines.push_back(said);
      }
      if (!ended) std::this_thread::sleep_for(5ms);
    }
    // Without the end line within 5 seconds the list may be partial, so none of it is returned.
    if (!ended) lines.clear();
  }
  // Unloading and deleting the file happen whether or not the script loaded.
  sd_bus_call_method(bus_, kKWin, "/Scripting", "org.kde.kwin.Scripting", "unloadScript", &err,
                     nullptr, "s", tag.c_str());
  sd_bus_error_free(&err);
  unlink(path.c_str());
  return lines;
}

std::vector<KWinWindow> KWinBus::Windows() {
  // One line a window: app id, the surface's rectangle, minimised, caption (last: it may hold
  // anything but a line's end).
  const auto lines = Script(
      "const ws = workspace.clientList();\n"
      "for (let i = 0; i < ws.length; ++i) {\n"
      "  const w = ws[i];\n"
      "  const g = w.bufferGeometry ? w.bufferGeometry : w.frameGeometry;\n"
      "  say([w.resourceClass, g.x, g.y, g.width, g.height, w.minimized ? 1 : 0, w.caption]"
      ".join(\"\\t\"));\n"
      "}");
  std::vector<KWinWindow> windows;
  for (const auto& line : lines) {
    std::istringstream in(line);
    KWinWindow w;
    std::string field;
    std::getline(in, w.appId, '\t');
    int* numbers[] = {&w.x, &w.y, &w.cx, &w.cy};
    for (int* n : numbers) {
      std::getline(in, field, '\t');
      *n = std::atoi(field.c_str());
    }
    std::getline(in, field, '\t');
    w.minimized = field == "1";
    // Reads up to the line's end rather than to a tab, so a caption that holds tabs stays whole.
    std::getline(in, w.caption);
    windows.push_back(w);
  }
  return windows;
}

void KWinBus::Close(const std::string& caption) {
  std::string quoted;
  for (char c : caption) {
    // Keeps the caption inside the script's string literal: a"b is written as a\"b.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  Script(
      "const ws = workspace.clientList();\n"
      "for (let i = 0; i < ws.length; ++i)\n"
      "  if (ws[i].caption == \"" +
      quoted + "\") ws[i].closeWindow();");
}

}  // namespace wltest
