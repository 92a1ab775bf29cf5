// SPDX-License-Identifier: MIT
// The process-wide state: one instance each, zero, null or the built-in defaults at start.
// InitGlobals puts every one back to that starting value, so a program that starts again in the
// same process (as the whole-program tests do) finds nothing of the run before.
#include "noctra.h"
#include "settings/settings.h"

#define DEFAULT_SETTINGS \
  { 5, ID_CORNER_LOWER_LEFT, 0 }

SETTINGS Settings = DEFAULT_SETTINGS;
IDLESTATE IdleState;

HAB hab;
HWND hwndMainFrame;
HWND hwndControl;
HWND hwndMenu;
HWND hwndSlider;
HPOINTER hptrBlank;

BOOL fFrameCaptured;
BOOL fTimeCaptured;

VOID InitGlobals(VOID) {
  static const SETTINGS DefaultSettings = DEFAULT_SETTINGS;
  static const IDLESTATE StartIdleState = {};
  Settings = DefaultSettings;
  IdleState = StartIdleState;
  hab = NULLHANDLE;
  hwndMainFrame = NULLHANDLE;
  hwndControl = NULLHANDLE;
  hwndMenu = NULLHANDLE;
  hwndSlider = NULLHANDLE;
  hptrBlank = NULLHANDLE;
  fFrameCaptured = FALSE;
  fTimeCaptured = FALSE;
  szWaitText[0] = '\0';
  szWaitText[1] = '\0';
}
