// SPDX-License-Identifier: MIT
// What the dialog manager's dialog files share: the record a dialog frame keeps, the procedure
// it is subclassed with, and the dialog's items as the keyboard sees them.
#pragma once

#include <vector>

#include "dialog_units.h"
#include "dlg.h"
#include "navigation.h"

namespace pm::dlg {

// A dialog's record in its frame's words: the application's dialog procedure, called for every
// message the frame gets, and (in FrameRecord) the frame procedure WinDefDlgProc ends in.
struct DialogRecord : FrameRecord {
  static constexpr Kind kKind = Kind::Dialog;
  DialogRecord() : FrameRecord(kKind) {}
  PFNWP dlgProc = nullptr;
};

inline DialogRecord* DialogOf(HWND hwnd) { return RecordAs<DialogRecord>(hwnd); }

// The procedure a dialog frame is subclassed with: the dialog procedure, then freeing the record
// once the frame has heard of its end.
MRESULT EXPENTRY DialogFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The system font's figures, which dialog units come from.
UnitBase SystemUnitBase();

// The dialog's items, its direct children in sibling order (the order of the template), and
// what navigation needs to know of each.
std::vector<HWND> ItemsOf(HWND hwndDlg);
std::vector<NavItem> NavItemsOf(const std::vector<HWND>& items);

ULONG DlgCodeOf(HWND hwnd);

// The item of `hwndDlg` that is `hwnd` or holds it; NULLHANDLE when there is none.
HWND ItemHolding(HWND hwndDlg, HWND hwnd);

}  // namespace pm::dlg
