// SPDX-License-Identifier: MIT
// The dialog manager: dialog templates as applications see them, loading and running dialogs,
// the default dialog procedure, dialog items by id, and dialog units.
#pragma once

#include "pm/pmtypes.h"

typedef SHORT* PSHORT;

// A dialog template item (DLGTITEM) and the template header (DLGTEMPLATE), as stored in an
// RT_DIALOG resource: packed, offsets counted from the start of the template.
#pragma pack(push, 2)
typedef struct _DLGTITEM {
  USHORT fsItemStatus;
  USHORT cChildren;
  USHORT cchClassName;
  USHORT offClassName;
  USHORT cchText;
  USHORT offText;
  ULONG flStyle;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
  USHORT id;
  USHORT offPresParams;
  USHORT offCtlData;
} DLGTITEM;
typedef DLGTITEM* PDLGTITEM;

typedef struct _DLGTEMPLATE {
  USHORT cbTemplate;
  USHORT type;
  USHORT codepage;
  USHORT offadlgti;
  USHORT fsTemplateStatus;
  USHORT iItemFocus;
  USHORT coffPresParams;
  DLGTITEM adlgti[1];
} DLGTEMPLATE;
typedef DLGTEMPLATE* PDLGTEMPLATE;
#pragma pack(pop)

static_assert(sizeof(DLGTITEM) == 30, "DLGTITEM is 30 bytes in a template");

// WinEnumDlgItem codes.
#define EDI_FIRSTTABITEM 0
#define EDI_LASTTABITEM 1
#define EDI_NEXTTABITEM 2
#define EDI_PREVTABITEM 3
#define EDI_FIRSTGROUPITEM 4
#define EDI_LASTGROUPITEM 5
#define EDI_NEXTGROUPITEM 6
#define EDI_PREVGROUPITEM 7

// Loading and running dialogs; WinProcessDlg and WinDismissDlg are in pmwin.h. A resource
// module NULLHANDLE means the program's own resources.
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
HWND WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, PDLGTEMPLATE pdlgt,
                  PVOID pCreateParams);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

// Dialog items by id.
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned);
BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText);
LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code);

// Dialog units to window coordinates (fCalcWindowCoords TRUE) or back.
BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords);
