// SPDX-License-Identifier: MIT
// The wait-time slider: built by the settings load with its arm on the loaded wait, and read
// back at the end of every tick, so the arm's position is the wait time.
#include <stdio.h>

#include "settings.h"

#define SLIDER_STYLE                                                                        \
  (WS_VISIBLE | WS_TABSTOP | WS_GROUP | SLS_HORIZONTAL | SLS_BOTTOM | SLS_SNAPTOINCREMENT | \
   SLS_BUTTONSRIGHT | SLS_HOMELEFT | SLS_PRIMARYSCALE1)

static CHAR szSliderFont[] = "8.Tms Rmn";

VOID SetUpSlider(HWND hwnd) {
  SLDCDATA sldcData;
  sldcData.cbSize = sizeof(SLDCDATA);
  sldcData.usScale1Increments = 61;
  sldcData.usScale1Spacing = 5;
  sldcData.usScale2Increments = 0;
  sldcData.usScale2Spacing = 0;
  hwndSlider = WinCreateWindow(hwnd, WC_SLIDER, "Time to Wait", SLIDER_STYLE, 50, 50, 350, 50, hwnd,
                               HWND_TOP, ID_WAIT_SLIDER, &sldcData, NULL);

  WinSendMsg(hwndSlider, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, 5), 0);

  WinSetPresParam(WinWindowFromID(hwnd, ID_WAIT_SLIDER), PP_FONTNAMESIZE, sizeof(szSliderFont),
                  szSliderFont);

  for (USHORT n = 0; n <= 60; n += 5) {
    CHAR szText[8];
    snprintf(szText, sizeof(szText), "%d", n);
    WinSendMsg(hwndSlider, SLM_SETSCALETEXT, MPFROMSHORT(n), MPFROMP(szText));
  }

  WinSendMsg(hwndSlider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
             MPFROMSHORT((USHORT)(Settings.waitMinutes & 0xFFFF)));
}

VOID ReadBackSlider(VOID) {
  MRESULT mr = WinSendMsg(hwndSlider, SLM_QUERYSLIDERINFO,
                          MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0);
  ULONG ulArm = SHORT1FROMMR(mr);
  if ((LONG)ulArm != Settings.waitMinutes) Settings.waitMinutes = (LONG)ulArm;
}
