// SPDX-License-Identifier: MIT
// Dialog items: the item list in template order and its navigation (WinEnumDlgItem), messages
// and values by item id, and dialog units by WinMapDlgPoints.
#include <algorithm>
#include <cstdio>
#include <string>

#include "dialog.h"

namespace pm::dlg {

// Lists a dialog's child windows in order, moves among them, and reads or sets single items by id.
// Navigation builds two parallel lists, the windows and their NavItem traits, searches the traits
// by index and maps the index found back to a window. Both are rebuilt at each WinEnumDlgItem
// call, so changes of style or visibility count at once. The calls by id look the item up first
// and give zero or FALSE when it is missing.
UnitBase SystemUnitBase() {
  const kit::FontInfo font = kit::Metrics(NULLHANDLE);
  return {font.avgCharWidth, font.height};
}

// Starts at the bottom sibling and climbs by QW_PREV, which puts the template's first item at
// index 0.
std::vector<HWND> ItemsOf(HWND hwndDlg) {
  std::vector<HWND> items;
  for (HWND h = WinQueryWindow(hwndDlg, QW_BOTTOM); h; h = WinQueryWindow(h, QW_PREV))
    items.push_back(h);
  return items;
}

ULONG DlgCodeOf(HWND hwnd) {
  return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, nullptr, nullptr));
}

std::vector<NavItem> NavItemsOf(const std::vector<HWND>& items) {
  std::vector<NavItem> nav;
  nav.reserve(items.size());
  for (HWND h : items) {
    const ULONG style = WinQueryWindowULong(h, QWL_STYLE);
    // Only the item's own style bits count, not its parents'. A hidden or disabled item is not
    // sent WM_QUERYDLGCODE, as the test below stops at shown.
    const bool shown = (style & WS_VISIBLE) && !(style & WS_DISABLED);
    nav.push_back({.tabStop = (style & WS_TABSTOP) != 0,
                   .group = (style & WS_GROUP) != 0,
                   .focusable = shown && !(DlgCodeOf(h) & DLGC_STATIC)});
  }
  return nav;
}

// Climbs until a window's parent is the dialog, so a window deep inside a control yields that
// control. The dialog itself and windows outside it yield NULLHANDLE.
HWND ItemHolding(HWND hwndDlg, HWND hwnd) {
  for (HWND h = hwnd; h && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT))
    if (WinQueryWindow(h, QW_PARENT) == hwndDlg) return h;
  return NULLHANDLE;
}

}  // namespace pm::dlg

using namespace pm::dlg;

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}

BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item || !pResult) return FALSE;
  // Zeroed, so a buffer left unfilled reads as empty text and fails the digit test.
  char text[32] = {};
  WinQueryWindowText(item, sizeof text, text);
  // Blanks around the number are allowed; anything else that is not a digit is not.
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  // Steps over either sign. Without fSigned the sign stays in place and fails the digit test, so
  // "-5" is refused.
  if (fSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (*p < '0' || *p > '9') return FALSE;
  long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Stopping here keeps value at 655359 or less, however many digits follow.
    if (value > 65535) return FALSE;
  }
  while (*p == ' ') ++p;
  if (*p) return FALSE;
  if (negative) value = -value;
  // "40000" passes the loop but is refused when signed; unsigned, it is stored in the SHORT as
  // -25536, the same 16 bits.
  if (fSigned ? (value < -32768 || value > 32767) : value > 65535) return FALSE;
  *pResult = static_cast<SHORT>(value);
  return TRUE;
}

BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  // The longest text, "-32768", takes 7 bytes with its NUL.
  char text[8];
  if (fSigned) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<SHORT>(usValue)));
  } else {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(usValue));
  }
  return WinSetDlgItemText(hwndDlg, idItem, text);
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText) {
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item) {
    if (pszText && lMaxText > 0) *pszText = '\0';
    return 0;
  }
  return static_cast<ULONG>(WinQueryWindowText(item, lMaxText, pszText));
}

LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem) {
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinQueryWindowTextLength(item) : 0;
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  const HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSetWindowText(item, pszText) : FALSE;
}

HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code) {
  const std::vector<HWND> items = ItemsOf(hwndDlg);
  const std::vector<NavItem> nav = NavItemsOf(items);
  const HWND held = ItemHolding(hwndDlg, hwnd);
  // A null held matches no item, so from stays empty: the next and previous tab codes then search
  // like first and last, and the group codes find nothing.
  const auto at = std::find(items.begin(), items.end(), held);
  const std::optional<size_t> from =
      at == items.end() ? std::nullopt : std::optional<size_t>(at - items.begin());
  std::optional<size_t> to;
  switch (code) {
    case EDI_FIRSTTABITEM:
      to = NextTabItem(nav, std::nullopt, Direction::Forward);
      break;
    case EDI_LASTTABITEM:
      to = NextTabItem(nav, std::nullopt, Direction::Backward);
      break;
    case EDI_NEXTTABITEM:
      to = NextTabItem(nav, from, Direction::Forward);
      break;
    case EDI_PREVTABITEM:
      to = NextTabItem(nav, from, Direction::Backward);
      break;
    case EDI_FIRSTGROUPITEM:
    case EDI_LASTGROUPITEM:
      if (from) {
        const auto [begin, end] = GroupRange(nav, *from);
        for (size_t k = begin; k < end; ++k) {
          // The last item is sought backwards: for a range of 3 up to but not including 6, k = 3,
          // 4, 5 gives i = 5, 4, 3.
          const size_t i = code == EDI_FIRSTGROUPITEM ? k : end - 1 - (k - begin);
          if (nav[i].focusable) {
            to = i;
            break;
          }
        }
      }
      break;
    case EDI_NEXTGROUPITEM:
      if (from) to = NextGroupItem(nav, *from, Direction::Forward);
      break;
    case EDI_PREVGROUPITEM:
      if (from) to = NextGroupItem(nav, *from, Direction::Backward);
      break;
    default:
      break;
  }
  return to ? items[*to] : NULLHANDLE;
}

BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
  if (!WinQueryAnchorBlock(hwndDlg) || !prgwptl) return FALSE;
  // The scale is the system font's, whichever dialog is passed; the points are converted in place.
  const UnitBase base = SystemUnitBase();
  for (ULONG i = 0; i < cwpt; ++i) {
    POINTL& p = prgwptl[i];
    if (fCalcWindowCoords) {
      p = {UnitsToPixelsX(p.x, base), UnitsToPixelsY(p.y, base)};
    } else {
      p = {PixelsToUnitsX(p.x, base), PixelsToUnitsY(p.y, base)};
    }
  }
  return TRUE;
}
