// SPDX-License-Identifier: MIT
// Keysym and button mapping onto PM's key table and virtual keys.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "host/keysyms/keysyms.h"
#include "pm/pmwin.h"

namespace pm::host::keysyms {
namespace {

// One keysym with the results expected of both lookups, KeyTableIndex and VirtualKey. A vk of 0
// marks a key that has a place in the table but no virtual key: the plain characters and the keys
// sent to the catch-all entry.
struct KeyCase {
  uint32_t keysym;
  uint8_t index;
  uint16_t vk;
};

TEST(Keysyms, KeysymsLandOnVirtualKeysOrUpperCaseCharacters) {
  // Letters are filed under upper case, in Latin-1 too: XK_eacute is 0xE9 and lands on 0xC9.
  // Keypad digits and signs share the entry of their character, while Return and the keypad's
  // Enter stay apart.
  const KeyCase cases[] = {
      {XK_a, 'A', 0},
      {XK_Z, 'Z', 0},
      {XK_1, '1', 0},
      {XK_comma, ',', 0},
      {XK_eacute, 0xC9, 0},
      {XK_ssharp, 0xDF, 0},  // no upper case in Latin-1
      {XK_KP_Add, '+', 0},
      {XK_KP_0, '0', 0},
      {XK_space, VK_SPACE, VK_SPACE},
      {XK_Return, VK_NEWLINE, VK_NEWLINE},
      {XK_KP_Enter, VK_ENTER, VK_ENTER},
      {XK_Shift_R, VK_SHIFT, VK_SHIFT},
      {XK_Control_L, VK_CTRL, VK_CTRL},
      {XK_Alt_L, VK_ALT, VK_ALT},
      {XK_ISO_Level3_Shift, VK_ALTGRAF, VK_ALTGRAF},
      {XK_F1, VK_F1, VK_F1},
      {XK_F12, VK_F12, VK_F12},
      {XK_F24, VK_F24, VK_F24},
      {XK_KP_Home, VK_HOME, VK_HOME},
      {XK_Delete, VK_DELETE, VK_DELETE},
      {XK_ISO_Left_Tab, VK_BACKTAB, VK_BACKTAB},
      {XK_Caps_Lock, VK_CAPSLOCK, VK_CAPSLOCK},
      {XK_Super_L, kOtherKeyIndex, 0},
      {XK_Menu, kOtherKeyIndex, 0},
      {0x1008FF11 /* XF86AudioLowerVolume */, kOtherKeyIndex, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyTableIndex(c.keysym), c.index) << std::hex << c.keysym;
    EXPECT_EQ(VirtualKey(c.keysym), c.vk) << std::hex << c.keysym;
  }
}

TEST(Keysyms, ButtonsFollowPmNumbering) {
  EXPECT_EQ(ButtonTableIndex(1), VK_BUTTON1);
  EXPECT_EQ(ButtonTableIndex(3), VK_BUTTON2);  // right
  EXPECT_EQ(ButtonTableIndex(2), VK_BUTTON3);  // middle
  for (unsigned wheel : {4u, 5u, 6u, 7u, 9u}) EXPECT_EQ(ButtonTableIndex(wheel), kOtherButtonIndex);
  // A wheel click has a table entry but no PM button number, hence 0.
  EXPECT_EQ(PmButton(4), 0);
}

// The catch-all entries must not be ones a real key uses, or a key could hide another.
TEST(Keysyms, CatchAllEntriesAreOtherwiseUnused) {
  for (uint32_t sym = 0x20; sym <= 0xFF; ++sym) {
    EXPECT_NE(KeyTableIndex(sym), kOtherButtonIndex) << sym;
    // These two codes may share the catch-all key entry; the button entry is still barred to them
    // above.
    if (sym != 0xA0 && sym != 0x7F) {
      EXPECT_NE(KeyTableIndex(sym), kOtherKeyIndex) << sym;
    }
  }
  // Here kOtherKeyIndex is allowed, since XK_Super_L (0xFFEB) belongs there. The counter is wider
  // than 16 bits, so it can pass 0xFFFF and end the loop.
  for (uint32_t sym = 0xFF00; sym <= 0xFFFF; ++sym) {
    uint8_t i = KeyTableIndex(sym);
    EXPECT_NE(i, kOtherButtonIndex) << sym;
    EXPECT_NE(i, 0) << sym;
  }
}

}  // namespace
}  // namespace pm::host::keysyms
