// SPDX-License-Identifier: MIT
#include "host/x11/x11_keys.h"

#include <X11/keysym.h>

#include "pm/pmwin.h"

namespace pm::host::x11 {

uint16_t VirtualKey(uint32_t keysym) {
  if (keysym >= XK_F1 && keysym <= XK_F24) return VK_F1 + (keysym - XK_F1);
  switch (keysym) {
    case XK_BackSpace:
      return VK_BACKSPACE;
    case XK_Tab:
    case XK_KP_Tab:
      return VK_TAB;
    case XK_ISO_Left_Tab:
      return VK_BACKTAB;
    case XK_Return:
      return VK_NEWLINE;
    case XK_KP_Enter:
      return VK_ENTER;
    case XK_Shift_L:
    case XK_Shift_R:
      return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
      return VK_CTRL;
    case XK_Alt_L:
    case XK_Meta_L:
      return VK_ALT;
    case XK_Alt_R:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift:
    case XK_Mode_switch:
      return VK_ALTGRAF;
    case XK_Pause:
      return VK_PAUSE;
    case XK_Break:
      return VK_BREAK;
    case XK_Caps_Lock:
      return VK_CAPSLOCK;
    case XK_Escape:
      return VK_ESC;
    case XK_space:
    case XK_KP_Space:
      return VK_SPACE;
    case XK_Prior:
    case XK_KP_Prior:
      return VK_PAGEUP;
    case XK_Next:
    case XK_KP_Next:
      return VK_PAGEDOWN;
    case XK_End:
    case XK_KP_End:
      return VK_END;
    case XK_Home:
    case XK_KP_Home:
      return VK_HOME;
    case XK_Left:
    case XK_KP_Left:
      return VK_LEFT;
    case XK_Up:
    case XK_KP_Up:
      return VK_UP;
    case XK_Right:
    case XK_KP_Right:
      return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down:
      return VK_DOWN;
    case XK_Print:
      return VK_PRINTSCRN;
    case XK_Sys_Req:
      return VK_SYSRQ;
    case XK_Insert:
    case XK_KP_Insert:
      return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete:
      return VK_DELETE;
    case XK_Scroll_Lock:
      return VK_SCRLLOCK;
    case XK_Num_Lock:
      return VK_NUMLOCK;
    default:
      return 0;
  }
}

uint8_t ControlCharacter(uint32_t keysym) {
  switch (keysym) {
    case XK_BackSpace:
      return '\b';
    case XK_Tab:
    case XK_KP_Tab:
      return '\t';
    case XK_Return:
    case XK_KP_Enter:
      return '\r';
    case XK_Escape:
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
  if ((keysym >= XK_KP_Multiply && keysym <= XK_KP_9) || keysym == XK_KP_Equal) {
    return static_cast<uint8_t>(keysym - 0xFF80);
  }
  return kOtherKeyIndex;
}

uint8_t ButtonTableIndex(unsigned xButton) {
  int pm = PmButton(xButton);
  // Needs the VK_BUTTON values to be consecutive: X button 2 is PM button 3 and gives VK_BUTTON1 +
  // 2.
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

}  // namespace pm::host::x11
