// SPDX-License-Identifier: MIT
// Keysyms and pointer buttons to PM's key table indexes and virtual keys. Pure functions, no
// connection needed, so the mapping is tested on its own.
//
// Key table mapping:
// - named keys (Shift, Ctrl, Alt, AltGr, arrows, F1 to F24, Enter, ...) use their VK_* value;
//   both Shift keys share VK_SHIFT, Return is VK_NEWLINE, keypad Enter is VK_ENTER;
// - character keys use the upper-case Latin-1 code of their unshifted symbol ('a' -> 'A',
//   'e acute' -> 0xC9, keypad '+' -> '+'); a few of them share an entry with a high function
//   key ('0' to '7' with VK_F17 to VK_F24), which only matters to a reader that tells them apart;
// - every other key (Super, Menu, multimedia keys) lands on kOtherKeyIndex;
// - pointer buttons: X button 1 (left) VK_BUTTON1, 3 (right) VK_BUTTON2, 2 (middle) VK_BUTTON3,
//   as PM numbers them; the wheel and further buttons land on kOtherButtonIndex.
// Neither 0x7F (DEL is VK_DELETE) nor 0x61 (lower case is folded up) is used by any key above.
#pragma once

#include <cstdint>

namespace pm::host::keysyms {

inline constexpr uint8_t kOtherKeyIndex = 0x7F;
inline constexpr uint8_t kOtherButtonIndex = 0x61;

// PM virtual key of a keysym, 0 when it is a character key or unknown.
uint16_t VirtualKey(uint32_t keysym);
// The character a key with this keysym types and PM passes on: a Latin-1 keysym is its
// character, and backspace, tab, return and escape (also from the keypad) their control
// characters; 0 for every other keysym.
uint16_t KeyCharacter(uint32_t keysym);
// Where a key with this (unshifted) keysym is recorded in the key table; never 0.
uint8_t KeyTableIndex(uint32_t keysym);
// Where an X pointer button is recorded in the key table.
uint8_t ButtonTableIndex(unsigned xButton);
// PM button number (1 left, 2 right, 3 middle) of an X button, 0 for wheel and others.
int PmButton(unsigned xButton);

}  // namespace pm::host::keysyms
