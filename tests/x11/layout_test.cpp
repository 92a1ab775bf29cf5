// SPDX-License-Identifier: MIT
// Keys on the user's keyboard layout: the keysym and character of a key follow the layout the
// server has (also when it changes while the host runs) and the group that is locked; so does
// the key table's place of a held key.
#include <array>

#include "pm/pmwin.h"
#include "x11/host_fixture.h"
// clang-format off
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace x11test {
namespace {

// Key codes of the server's evdev keymap: Y on a US layout (Z on a German one), and the key
// right of 0 (minus; sharp s on a German layout).
constexpr unsigned kKeyY = 29, kKeyMinus = 20;

class LayoutTest : public HostTest {
 protected:
  // Presses and releases `keycode` through XTest; the character of the press, -1 when no press
  // came.
  int Type(unsigned keycode) {
    rec.events.clear();
    XTestFakeKeyEvent(probe, keycode, True, 0);
    XTestFakeKeyEvent(probe, keycode, False, 0);
    XSync(probe, False);
    if (!PumpUntil([&] { return Released(); })) return -1;
    for (const auto& e : rec.events) {
      if (e.kind == Event::Key && !e.key.up) return e.key.ch;
    }
    return -1;
  }
  bool Released() const {
    for (const auto& e : rec.events) {
      if (e.kind == Event::Key && e.key.up) return true;
    }
    return false;
  }
  // Types `keycode` until it gives `ch`: the host takes a new layout when the server's notice
  // of it arrives.
  bool TypesAfterAWhile(unsigned keycode, int ch) {
    const uint32_t until = host->NowMs() + 3000;
    while (static_cast<int32_t>(until - host->NowMs()) > 0) {
      if (Type(keycode) == ch) return true;
    }
    return false;
  }
};

TEST_F(LayoutTest, KeysFollowTheLayoutAndTheLockedGroup) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  const WindowId w = MakeCover();
  host->Show(w, true);
  host->Activate(w);
  Pump(50);
  EXPECT_EQ(Type(kKeyY), 'y');
  ASSERT_EQ(server->Run({"setxkbmap", "-layout", "de"}).status, 0);
  EXPECT_TRUE(TypesAfterAWhile(kKeyY, 'z'));
  EXPECT_EQ(Type(kKeyMinus), 0xDF);  // Latin-1 sharp s

  // Two groups: the second is the one locked.
  ASSERT_EQ(server->Run({"setxkbmap", "-layout", "us,de"}).status, 0);
  EXPECT_TRUE(TypesAfterAWhile(kKeyY, 'y'));
  ASSERT_TRUE(XkbLockGroup(probe, XkbUseCoreKbd, 1));
  XSync(probe, False);
  EXPECT_EQ(Type(kKeyY), 'z');
  EXPECT_EQ(Type(kKeyMinus), 0xDF);
  ASSERT_TRUE(XkbLockGroup(probe, XkbUseCoreKbd, 0));
  XSync(probe, False);
  EXPECT_EQ(Type(kKeyMinus), '-');
  host->DestroyWindow(w);
}

// The key table files a held key under the symbol the layout gives it, before any key has
// reached a window of the host and after the layout changed.
TEST_F(LayoutTest, TheKeyTableFollowsTheLayout) {
  ASSERT_NO_FATAL_FAILURE(Start(false));
  auto heldAt = [&](char index) {
    std::array<uint8_t, 256> t{};
    XTestFakeKeyEvent(probe, kKeyY, True, 0);
    XSync(probe, False);
    host->KeyTable(t);
    XTestFakeKeyEvent(probe, kKeyY, False, 0);
    XSync(probe, False);
    return t[static_cast<uint8_t>(index)] == 0x80;
  };
  EXPECT_TRUE(heldAt('Y'));
  ASSERT_EQ(server->Run({"setxkbmap", "-layout", "de"}).status, 0);
  const uint32_t until = host->NowMs() + 3000;
  bool moved = false;
  while (!moved && static_cast<int32_t>(until - host->NowMs()) > 0) {
    Pump(20);
    moved = heldAt('Z');
  }
  EXPECT_TRUE(moved);
  EXPECT_FALSE(heldAt('Y'));
  ASSERT_EQ(server->Run({"setxkbmap", "-layout", "us"}).status, 0);
}

}  // namespace
}  // namespace x11test
