// SPDX-License-Identifier: MIT
// Making dialogs from templates (WinCreateDlg, WinLoadDlg) and running them (WinDlgBox).
//
// A dialog is made in this order: the template is read and checked; the frame is created
// hidden, at its place (placement.h) and with the decorations its frame control data and style
// ask for, and subclassed with the dialog procedure; the items follow in template order, each
// inside its parent, which is also their z-order and keyboard order; then WM_INITDLG, the focus,
// and the frame shown. When an item cannot be made, the frame goes again with what it held.
// Positions and sizes are dialog units (dialog_units.h); an item's position counts from its
// parent's lower-left corner, the dialog's own edges (decorations included) for the dialog's
// children, and the template's size of the dialog is its outer size.
#include <optional>
#include <string>
#include <vector>

#include "creation_order.h"
#include "dialog.h"
#include "placement.h"
#include "res/dialog_template.h"

namespace pm::dlg {
namespace {

constexpr uint16_t kFrameClass = 0x0001;

PCSZ ClassOf(const res::DialogItem& item) {
  if (item.className.empty()) return reinterpret_cast<PCSZ>(0xFFFF0000UL | item.classIndex);
  return item.className.c_str();
}

bool IsFrame(const res::DialogItem& item) {
  return item.className.empty() ? item.classIndex == kFrameClass : item.className == "#1";
}

// The frame creation flags: the frame control data (one 32-bit word of FCF_ flags), plus the
// borders the frame style names.
ULONG FrameFlagsOf(const res::DialogItem& item) {
  ULONG fcf = 0;
  for (size_t i = 0; i < 4 && i < item.ctlData.size(); ++i)
    fcf |= ULONG{item.ctlData[i]} << (8 * i);
  if (item.style & FS_DLGBORDER) fcf |= FCF_DLGBORDER;
  if (item.style & FS_BORDER) fcf |= FCF_BORDER;
  if (item.style & FS_SIZEBORDER) fcf |= FCF_SIZEBORDER;
  return fcf;
}

// Where the dialog's position counts from, in its parent's coordinates.
Point ReferenceOf(HWND parent, HWND owner, ULONG style) {
  POINTL p{0, 0};
  switch (AlignOf(style)) {
    case Align::Pointer:
      WinQueryPointerPos(HWND_DESKTOP, &p);
      WinMapWindowPoints(HWND_DESKTOP, parent, &p, 1);
      break;
    case Align::Screen:
      WinMapWindowPoints(HWND_DESKTOP, parent, &p, 1);
      break;
    case Align::Owner:
      if (owner && owner != HWND_DESKTOP) WinMapWindowPoints(owner, parent, &p, 1);
      break;
  }
  return {p.x, p.y};
}

void ApplyPresParams(HWND hwnd, const res::DialogItem& item) {
  for (const res::PresParam& pp : item.presParams) {
    std::vector<uint8_t> value = pp.value;
    value.push_back(0);
    WinSetPresParam(hwnd, pp.id, static_cast<ULONG>(pp.value.size()), value.data());
  }
}

HWND CreateFrame(const res::DialogTemplate& dlg, HWND parent, HWND owner, PFNWP pfnDlgProc,
                 UnitBase base) {
  const res::DialogItem& item = dlg.items.front();
  FRAMECDATA fcd{sizeof(FRAMECDATA), FrameFlagsOf(item), 0, 0};
  const PixelBox box = UnitsToPixels(item.x, item.y, item.cx, item.cy, base);
  Point at = ReferenceOf(parent, owner, item.style);
  at = {at.x + box.x, at.y + box.y};
  if (parent == HWND_DESKTOP) {
    RECTL screen{};
    WinQueryWindowRect(HWND_DESKTOP, &screen);
    at = KeepOnScreen(at, {box.cx, box.cy}, {screen.xRight, screen.yTop});
  }
  const HWND frame =
      WinCreateWindow(parent, WC_FRAME, item.text.c_str(), item.style & ~WS_VISIBLE, at.x, at.y,
                      box.cx, box.cy, owner, HWND_TOP, item.id, &fcd, nullptr);
  if (!frame) return NULLHANDLE;
  DialogRecord* record = NewRecord<DialogRecord>(frame);
  if (!record) {
    WinDestroyWindow(frame);
    return NULLHANDLE;
  }
  record->dlgProc = pfnDlgProc;
  record->frameProc = WinSubclassWindow(frame, DialogFrameProc);
  ApplyPresParams(frame, item);
  return frame;
}

// The item to focus when the dialog procedure leaves it to the dialog manager: the template's
// focus item when it can take the focus, else the first tab stop.
HWND DefaultFocus(HWND frame, const res::DialogTemplate& dlg, const std::vector<HWND>& made) {
  const std::vector<HWND> items = ItemsOf(frame);
  const std::vector<NavItem> nav = NavItemsOf(items);
  if (dlg.itemFocus < made.size() && dlg.itemFocus > 0) {
    const HWND wanted = made[dlg.itemFocus];
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == wanted && nav[i].focusable) return wanted;
  }
  const auto first = FirstTabItem(nav);
  return first ? items[*first] : NULLHANDLE;
}

HWND CreateFromTemplate(HWND parent, HWND owner, PFNWP pfnDlgProc, res::Bytes bytes,
                        PVOID pCreateParams) {
  const HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  if (!hab) return NULLHANDLE;
  if (!parent) parent = HWND_DESKTOP;
  if (!WinIsWindow(hab, parent)) return NULLHANDLE;
  if (owner && !WinIsWindow(hab, owner)) owner = NULLHANDLE;

  const res::Result<res::DialogTemplate> read = res::ReadDialogTemplate(bytes);
  if (!read) return NULLHANDLE;
  const res::DialogTemplate& dlg = *read;
  if (!IsFrame(dlg.items.front())) return NULLHANDLE;
  std::vector<uint16_t> children;
  for (const res::DialogItem& item : dlg.items) children.push_back(item.children);
  const auto order = CreationOrder(children);
  if (!order) return NULLHANDLE;

  const UnitBase base = SystemUnitBase();
  const HWND frame = CreateFrame(dlg, parent, owner, pfnDlgProc, base);
  if (!frame) return NULLHANDLE;
  std::vector<HWND> made(dlg.items.size(), NULLHANDLE);
  made[0] = frame;
  for (const CreateStep& step : *order) {
    if (step.parent == kNoParent) continue;
    const res::DialogItem& item = dlg.items[step.item];
    const PixelBox box = UnitsToPixels(item.x, item.y, item.cx, item.cy, base);
    // A resource reference (0xFF and a 16-bit id) may hold a NUL byte: it goes as "#id".
    const auto resource = item.TextResourceId();
    std::string text = item.text;
    if (resource) text = std::string("#").append(std::to_string(*resource));
    // The control data goes with its length, which the control checks its structure against.
    const HWND hwnd = pm::kit::CreateWindowWithData(made[step.parent], ClassOf(item), text.c_str(),
                                                    item.style, box.x, box.y, box.cx, box.cy, frame,
                                                    HWND_TOP, item.id, item.ctlData, nullptr);
    if (!hwnd || !WinIsWindow(hab, frame)) {
      WinDestroyWindow(frame);
      return NULLHANDLE;
    }
    ApplyPresParams(hwnd, item);
    made[step.item] = hwnd;
  }

  const HWND focus = DefaultFocus(frame, dlg, made);
  const MRESULT own = WinSendMsg(frame, WM_INITDLG, MPFROMLONG(focus), pCreateParams);
  if (!WinIsWindow(hab, frame)) return NULLHANDLE;
  if (!LONGFROMMR(own) && focus) WinSetFocus(HWND_DESKTOP, focus);
  // Dismissed already (from WM_INITDLG): it stays out of sight.
  if ((dlg.items.front().style & WS_VISIBLE) && !IsDismissedEarly(frame)) {
    WinShowWindow(frame, TRUE);
    const HWND now = WinQueryFocus(HWND_DESKTOP);
    WinSetActiveWindow(HWND_DESKTOP, now && IsInside(now, frame) ? now : frame);
  }
  return frame;
}

}  // namespace
}  // namespace pm::dlg

using namespace pm::dlg;

HWND WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, PDLGTEMPLATE pdlgt,
                  PVOID pCreateParams) {
  if (!pdlgt) return NULLHANDLE;
  const auto* bytes = reinterpret_cast<const uint8_t*>(pdlgt);
  return CreateFromTemplate(hwndParent, hwndOwner, pfnDlgProc, {bytes, pdlgt->cbTemplate},
                            pCreateParams);
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  if (hmod != NULLHANDLE) return NULLHANDLE;  // only the program's own resources are linked in
  const auto bytes = pm::kit::FindResource(RT_DIALOG, idDlg);
  if (!bytes) return NULLHANDLE;
  return CreateFromTemplate(hwndParent, hwndOwner, pfnDlgProc, *bytes, pCreateParams);
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  const HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  if (!hab) return DID_ERROR;
  const HWND prevFocus = WinQueryFocus(HWND_DESKTOP);
  ULONG result = DID_ERROR;
  HWND owner = WinIsWindow(hab, hwndOwner) ? hwndOwner : NULLHANDLE;
  {
    // The owner takes no input from before the dialog exists until after it is gone.
    OwnerDisabled disabled(TopLevelOf(owner));
    const HWND dlg = WinLoadDlg(hwndParent, owner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!dlg) return DID_ERROR;
    result = WinProcessDlg(dlg);
    WinShowWindow(dlg, FALSE);
    WinDestroyWindow(dlg);
  }
  // Back to where the user was: the window that had the focus, else the owner.
  if (WinIsWindow(hab, prevFocus) && prevFocus != HWND_DESKTOP) {
    WinSetActiveWindow(HWND_DESKTOP, prevFocus);
  } else if (owner && owner != HWND_DESKTOP) {
    WinSetActiveWindow(HWND_DESKTOP, owner);
  }
  return result;
}
