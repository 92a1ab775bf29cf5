// SPDX-License-Identifier: MIT
// WinDefDlgProc: what a dialog does with what its procedure passes on. Keys the focused item did
// not use come here (a control hands them to its owner, the dialog): Tab and Shift+Tab move
// between tab stops, the arrow keys round the focused item's group (an automatic radio button
// moved onto is clicked, so it checks itself and notifies), Enter presses the focused push
// button or else the default one, Escape is WM_COMMAND DID_CANCEL. A command dismisses the
// dialog with its id; so does a close request, as a cancel. Everything else goes to the frame.
#include <algorithm>

#include "dialog.h"

namespace pm::dlg {
namespace {

bool IsAutoRadio(HWND hwnd) {
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  return (DlgCodeOf(hwnd) & DLGC_RADIOBUTTON) &&
         (style & BS_PRIMARYSTYLES) == static_cast<ULONG>(BS_AUTORADIOBUTTON) &&
         !(style & BS_NOCURSORSELECT);
}

HWND DefaultPushButton(HWND hwndDlg) {
  for (HWND h : ItemsOf(hwndDlg)) {
    const ULONG code = DlgCodeOf(h);
    if ((code & DLGC_PUSHBUTTON) && (code & DLGC_DEFAULT) && WinIsWindowEnabled(h) &&
        WinIsWindowVisible(h))
      return h;
  }
  return NULLHANDLE;
}

void Press(HWND button) {
  if (button) WinSendMsg(button, BM_CLICK, MPFROMSHORT(TRUE), nullptr);
}

// Moves the focus as `action` says; false when the key is not the dialog's.
bool Navigate(HWND hwnd, KeyAction action) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const HWND current = ItemHolding(hwnd, focus);
  HWND to = NULLHANDLE;
  switch (action) {
    case KeyAction::NextTab:
      to = WinEnumDlgItem(hwnd, current, current ? EDI_NEXTTABITEM : EDI_FIRSTTABITEM);
      break;
    case KeyAction::PrevTab:
      to = WinEnumDlgItem(hwnd, current, current ? EDI_PREVTABITEM : EDI_LASTTABITEM);
      break;
    case KeyAction::NextInGroup:
      to = WinEnumDlgItem(hwnd, current, EDI_NEXTGROUPITEM);
      break;
    case KeyAction::PrevInGroup:
      to = WinEnumDlgItem(hwnd, current, EDI_PREVGROUPITEM);
      break;
    default:
      return false;
  }
  if (!to || to == current) return true;
  WinSetFocus(HWND_DESKTOP, to);
  const bool arrow = action == KeyAction::NextInGroup || action == KeyAction::PrevInGroup;
  if (arrow && WinQueryFocus(HWND_DESKTOP) == to && IsAutoRadio(to)) Press(to);
  return true;
}

MRESULT OnChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const HWND current = ItemHolding(hwnd, focus);
  const bool onPushButton = current && (DlgCodeOf(current) & DLGC_PUSHBUTTON);
  const KeyAction action = ActionForKey({SHORT1FROMMP(mp1), SHORT2FROMMP(mp2), onPushButton});
  switch (action) {
    case KeyAction::None:
      return MRFROMLONG(FALSE);
    case KeyAction::PressFocused:
      Press(current);
      return MRFROMLONG(TRUE);
    case KeyAction::PressDefault:
      Press(DefaultPushButton(hwnd));
      return MRFROMLONG(TRUE);
    case KeyAction::Cancel:
      WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      return MRFROMLONG(TRUE);
    default:
      return MRFROMLONG(Navigate(hwnd, action) ? TRUE : FALSE);
  }
}

}  // namespace

MRESULT EXPENTRY DialogFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  DialogRecord* record = DialogOf(hwnd);
  if (!record) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  const PFNWP proc = record->dlgProc ? record->dlgProc : WinDefDlgProc;
  if (msg != WM_DESTROY) return proc(hwnd, msg, mp1, mp2);
  const MRESULT result = proc(hwnd, msg, mp1, mp2);
  FreeRecord(hwnd);
  ForgetEarlyDismissal(hwnd);
  return result;
}

}  // namespace pm::dlg

using namespace pm::dlg;

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const DialogRecord* record = DialogOf(hwndDlg);
  if (!record) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);  // the dialog manager sets the focus
    case WM_CHAR:
      return OnChar(hwndDlg, mp1, mp2);
    case WM_COMMAND:
      WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CLOSE:
      // Close, from the system menu or the window manager, is a cancel.
      WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return nullptr;
    default:
      return record->frameProc ? record->frameProc(hwndDlg, msg, mp1, mp2)
                               : WinDefWindowProc(hwndDlg, msg, mp1, mp2);
  }
}
