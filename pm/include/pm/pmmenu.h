// SPDX-License-Identifier: MIT
// Menus: the menu control (WC_MENU) with its styles, item styles and attributes, its messages
// and the notifications it sends its owner, the calls that build one from a menu template, and
// the item macros, with PM's published values.
#pragma once

#include "pm/pmtypes.h"
#include "pm/pmwin.h"

// Menu control styles.
#define MS_ACTIONBAR 0x00000001L
#define MS_TITLEBUTTON 0x00000002L
#define MS_VERTICALFLIP 0x00000004L
#define MS_CONDITIONALCASCADE 0x00000040L

// Menu item styles.
#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800
#define MIS_GROUP 0x1000
#define MIS_SINGLE 0x2000

// Menu item attributes.
#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

// Item positions and results of the menu messages.
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)
#define MIT_FIRST (-2)
#define MIT_LAST (-3)

// Menu messages.
#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYSELITEMID 0x018A
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMHANDLE 0x018D
#define MM_SETITEMTEXT 0x018E
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
#define MM_SETITEMATTR 0x0192
#define MM_ISITEMVALID 0x0193
#define MM_QUERYITEMRECT 0x0194

// Notifications to the menu's owner (a frame passes those of its FID_MENU to its client):
// WM_INITMENU (menu id, menu window) before a menu becomes active; WM_MENUSELECT (item id and
// whether it is being chosen, menu window) at every change of the selection, where an answer
// of FALSE to a choice keeps the menu open and posts nothing; WM_MENUEND (menu id, menu window)
// as a menu ends.
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035

// One menu item, as MM_INSERTITEM and MM_QUERYITEM pass it.
typedef struct _MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;
} MENUITEM;
typedef MENUITEM* PMENUITEM;

// A menu from the menu template `idMenu` of the resources (NULLHANDLE: the program's own), as
// the frame's FID_MENU child, owned by the frame.
HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
// A menu from a menu template in memory, as a child of `hwndParent` with the id FID_MENU.
HWND WinCreateMenu(HWND hwndParent, PVOID lpmt);

// Item attributes and texts through MM_SETITEMATTR, MM_QUERYITEMATTR, MM_ISITEMVALID and
// MM_SETITEMTEXT, the pull-downs searched too. Inline functions rather than macros, so that a
// call made for its effect alone compiles without a warning.
inline BOOL WinCheckMenuItem(HWND hwndMenu, USHORT usId, BOOL fCheck) {
  return LONGFROMMR(WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(usId, TRUE),
                               MPFROM2SHORT(MIA_CHECKED, fCheck ? MIA_CHECKED : 0)));
}
inline BOOL WinIsMenuItemChecked(HWND hwndMenu, USHORT usId) {
  return LONGFROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(usId, TRUE),
                               MPFROMSHORT(MIA_CHECKED))) != 0;
}
inline BOOL WinEnableMenuItem(HWND hwndMenu, USHORT usId, BOOL fEnable) {
  return LONGFROMMR(WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(usId, TRUE),
                               MPFROM2SHORT(MIA_DISABLED, fEnable ? 0 : MIA_DISABLED)));
}
inline BOOL WinIsMenuItemEnabled(HWND hwndMenu, USHORT usId) {
  return LONGFROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMATTR, MPFROM2SHORT(usId, TRUE),
                               MPFROMSHORT(MIA_DISABLED))) == 0;
}
inline BOOL WinIsMenuItemValid(HWND hwndMenu, USHORT usId) {
  return LONGFROMMR(
      WinSendMsg(hwndMenu, MM_ISITEMVALID, MPFROM2SHORT(usId, TRUE), MPFROMLONG(FALSE)));
}
inline BOOL WinSetMenuItemText(HWND hwndMenu, USHORT usId, PCSZ pszText) {
  return LONGFROMMR(
      WinSendMsg(hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(usId), MPFROMP(const_cast<PSZ>(pszText))));
}
