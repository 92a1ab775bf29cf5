// SPDX-License-Identifier: MIT
// The application's shared records and process-wide handles.
#pragma once

#include <pm/pm.h>

#include "noctra_ids.h"

#define APP_NAME "Tarvo's Noctra!"
#define MAX_MONITORS 16

struct SETTINGS {
  LONG waitMinutes;        // 0 or less: no automatic blanking
  ULONG activationCorner;  // ID_CORNER_*
  ULONG minimizeOnLoad;    // 0 or 1
};

struct IDLESTATE {
  ULONG blanked;          // 0 or 1
  ULONG idleAccumMs;      // idle time gathered since the last restart
  ULONG lastActivityMs;   // clock reading up to which idle time has been gathered
  POINTL lastPointerPos;  // pointer at the previous tick
  RECTL desktopRect;      // the desktop, read at WM_CREATE and again at every tick
  HWND hwndBlankFrame;    // the blank window's frame while it exists
  // The desktop's monitors, read with the desktop at every tick; of more than MAX_MONITORS,
  // those the activation corner can be taken at (KeepCornerMonitors).
  RECTL monitors[MAX_MONITORS];
  ULONG cMonitors;
};

extern SETTINGS Settings;
extern IDLESTATE IdleState;

extern HAB hab;             // the application's anchor block
extern HWND hwndMainFrame;  // main frame, captured at the control window's first message
extern HWND hwndControl;    // the control window, recorded before any blank window exists
extern HWND hwndMenu;       // the frame's menu bar, set by the settings load
extern HWND hwndSlider;     // the wait-time slider, set by the slider set-up
extern HPOINTER hptrBlank;  // the blank pointer while a blank window exists

// Once-only flags of the control window's first-message captures.
extern BOOL fFrameCaptured;
extern BOOL fTimeCaptured;

// Puts all of the above back to its starting value; the first thing NoctraMain does.
VOID InitGlobals(VOID);

// Entry point of the application, called by the layer once the display is open.
int NoctraMain(void);

MRESULT EXPENTRY ControlWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY BlankWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
