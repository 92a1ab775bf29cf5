// SPDX-License-Identifier: MIT
// Pointer position and the key table, driven by XTest through xdotool.
#include <array>

#include "host/keysyms/keysyms.h"
#include "pm/pmwin.h"
#include "x11/host_fixture.h"

namespace x11test {
namespace {

using Table = std::array<uint8_t, 256>;

class InputTest : public HostTest {
 protected:
  Table Read() {
    Table t{};
    host->KeyTable(t);
    return t;
  }
  void Tool(const std::vector<std::string>& args) {
    ASSERT_EQ(server->Xdotool(args).status, 0) << args[0];
  }
};

TEST_F(InputTest, PointerPosIsInPmCoordinates) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  EXPECT_EQ(host->ScreenSize(), (Size{1024, 768}));
  ASSERT_NO_FATAL_FAILURE(Tool({"mousemove", "100", "200"}));
  EXPECT_EQ(host->PointerPos(), (Point{100, 567}));
  ASSERT_NO_FATAL_FAILURE(Tool({"mousemove", "0", "767"}));
  EXPECT_EQ(host->PointerPos(), (Point{0, 0}));
}

TEST_F(InputTest, HeldKeysAndButtonsShowWhileHeld) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  Read();
  ASSERT_NO_FATAL_FAILURE(Tool({"keydown", "a"}));
  ASSERT_NO_FATAL_FAILURE(Tool({"keydown", "Shift_L"}));
  ASSERT_NO_FATAL_FAILURE(Tool({"mousedown", "3"}));
  for (int read = 0; read < 2; ++read) {  // held, not only latched
    Table t = Read();
    EXPECT_EQ(t['A'], 0x80);
    EXPECT_EQ(t[VK_SHIFT], 0x80);
    EXPECT_EQ(t[VK_BUTTON2], 0x80);
    EXPECT_EQ(t[VK_BUTTON1], 0);
  }
  ASSERT_NO_FATAL_FAILURE(Tool({"keyup", "a"}));
  ASSERT_NO_FATAL_FAILURE(Tool({"keyup", "Shift_L"}));
  ASSERT_NO_FATAL_FAILURE(Tool({"mouseup", "3"}));
  Table t = Read();
  EXPECT_EQ(t['A'], 0);
  EXPECT_EQ(t[VK_SHIFT], 0);
  EXPECT_EQ(t[VK_BUTTON2], 0);
}

// A tap or a wheel click on a cover, which holds the grabs while it blanks, is seen by exactly
// one key-table read, however short: the press ends a blanking that activity does not.
TEST_F(InputTest, PressesOnACoverLatchForOneRead) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId cover = MakeCover();
  host->Show(cover, true);
  host->Activate(cover);
  ASSERT_TRUE(PumpUntil([&] { return KeyboardTaken() && PointerTaken(); }));
  Read();
  struct Case {
    std::vector<std::string> args;
    uint8_t index;
  };
  const Case cases[] = {
      {{"key", "b"}, 'B'},
      {{"key", "F5"}, VK_F1 + 4},
      {{"key", "Super_L"}, pm::host::keysyms::kOtherKeyIndex},
      {{"click", "4"}, pm::host::keysyms::kOtherButtonIndex},
      {{"click", "5"}, pm::host::keysyms::kOtherButtonIndex},
      {{"click", "1"}, VK_BUTTON1},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Tool(c.args));
    Table first{};
    EXPECT_TRUE(PumpUntil([&] { return (first = Read())[c.index] == 0x80; })) << c.args[1];
    int held = 0;
    for (uint8_t v : first) held += v != 0;
    EXPECT_EQ(held, 1) << c.args[1];
    // The release and anything else of the press dispatched: no read sees it again.
    SyncHost();
    Pump(100);
    EXPECT_EQ(Read()[c.index], 0) << c.args[1];
  }
  // Pointer motion is not activity of the key table.
  ASSERT_NO_FATAL_FAILURE(Tool({"mousemove", "300", "300"}));
  Pump(100);
  Table t = Read();
  EXPECT_EQ(std::count(t.begin(), t.end(), 0), 256);
}

TEST_F(InputTest, LockKeysSetTheToggleBit) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  ASSERT_NO_FATAL_FAILURE(Tool({"key", "Caps_Lock"}));
  // Tapped with no cover shown: on, and not held (the tap was desktop activity).
  EXPECT_EQ(Read()[VK_CAPSLOCK], 0x01);
  EXPECT_EQ(Read()[VK_CAPSLOCK], 0x01);
  ASSERT_NO_FATAL_FAILURE(Tool({"key", "Caps_Lock"}));
  Read();
  EXPECT_EQ(Read()[VK_CAPSLOCK], 0x00);
}

}  // namespace
}  // namespace x11test
