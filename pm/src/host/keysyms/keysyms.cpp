// SPDX-License-Identifier: MIT
#include "host/keysyms/keysyms.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "pm/pmwin.h"

namespace pm::host::keysyms {

uint16_t VirtualKey(uint32_t keysym) {
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return VK_F1 + (keysym - XKB_KEY_F1);
  switch (keysym) {
    case XKB_KEY_BackSpace:
      return VK_BACKSPACE;
    case XKB_KEY_Tab:
    case XKB_KEY_KP_Tab:
      return VK_TAB;
    case XKB_KEY_ISO_Left_Tab:
      return VK_BACKTAB;
    case XKB_KEY_Return:
      return VK_NEWLINE;
    case XKB_KEY_KP_Enter:
      return VK_ENTER;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      return VK_SHIFT;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
      return VK_CTRL;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Meta_L:
      return VK_ALT;
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_R:
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_Mode_switch:
      return VK_ALTGRAF;
    case XKB_KEY_Pause:
      return VK_PAUSE;
    case XKB_KEY_Break:
      return VK_BREAK;
    case XKB_KEY_Caps_Lock:
      return VK_CAPSLOCK;
    case XKB_KEY_Escape:
      return VK_ESC;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space:
      return VK_SPACE;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
      return VK_PAGEUP;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
      return VK_PAGEDOWN;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
      return VK_END;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
      return VK_HOME;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
      return VK_LEFT;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
      return VK_UP;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
      return VK_RIGHT;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
      return VK_DOWN;
    case XKB_KEY_Print:
      return VK_PRINTSCRN;
    case XKB_KEY_Sys_Req:
      return VK_SYSRQ;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert:
      return VK_INSERT;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
      return VK_DELETE;
    case XKB_KEY_Scroll_Lock:
      return VK_SCRLLOCK;
    case XKB_KEY_Num_Lock:
      return VK_NUMLOCK;
    default:
      return 0;
  }
}

uint16_t KeyCharacter(uint32_t keysym) {
  if (keysym >= 0x20 && keysym <= 0xFF && keysym != 0x7F) return static_cast<uint16_t>(keysym);
  switch (keysym) {
    case XKB_KEY_BackSpace:
      return '\b';
    case XKB_KEY_Tab:
    case XKB_KEY_KP_Tab:
      return '\t';
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return '\r';
    case XKB_KEY_Escape:
      return 0x1B;
    default:
      return 0;
  }
}

uint8_t KeyTableIndex(uint32_t keysym) {
  if (uint16_t vk = VirtualKey(keysym); vk != 0) return static_cast<uint8_t>(vk);
  if (keysym >= 0x21 && keysym <= 0xFF && keysym != 0x7F) {
    // Latin-1 keysyms are the character codes; fold lower case up.
    if (keysym >= 'a' && keysym <= 'z') return static_cast<uint8_t>(keysym - 0x20);
    if (keysym >= 0xE0 && keysym <= 0xFE && keysym != 0xF7) {
      return static_cast<uint8_t>(keysym - 0x20);
    }
    if (keysym == 0xA0) return kOtherKeyIndex;  // no-break space: no character of its own
    return static_cast<uint8_t>(keysym);
  }
  // Keypad characters sit at keysym 0xFF80 + their ASCII code.
  if ((keysym >= XKB_KEY_KP_Multiply && keysym <= XKB_KEY_KP_9) || keysym == XKB_KEY_KP_Equal) {
    return static_cast<uint8_t>(keysym - 0xFF80);
  }
  return kOtherKeyIndex;
}

uint8_t ButtonTableIndex(unsigned xButton) {
  int pm = PmButton(xButton);
  return pm == 0 ? kOtherButtonIndex : static_cast<uint8_t>(VK_BUTTON1 + pm - 1);
}

int PmButton(unsigned xButton) {
  switch (xButton) {
    case 1:
      return 1;
    case 2:
      return 3;
    case 3:
      return 2;
    default:
      return 0;
  }
}

}  // namespace pm::host::keysyms
