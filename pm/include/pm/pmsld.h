// SPDX-License-Identifier: MIT
// The slider control (WC_SLIDER): its styles, control data, messages, their attributes and the
// notifications it sends its owner as WM_CONTROL.
//
// A slider shows a shaft with an arm that stands on one of the increments of its primary scale.
// Positions are given either as an increment (SMA_INCREMENTVALUE) or as pixels from the home end
// (SMA_RANGEVALUE).
#pragma once

#include "pm/pmtypes.h"

// Slider styles. Orientation, shaft placement, scale placement, buttons and home end.
#define SLS_HORIZONTAL 0x00000000L
#define SLS_VERTICAL 0x00000001L
#define SLS_CENTER 0x00000000L
#define SLS_BOTTOM 0x00000002L  // horizontal: shaft at the bottom of the window
#define SLS_TOP 0x00000004L
#define SLS_LEFT 0x00000002L  // vertical: shaft at the left edge
#define SLS_RIGHT 0x00000004L
#define SLS_SNAPTOINCREMENT 0x00000008L  // a released arm comes to rest on the nearest increment
#define SLS_BUTTONSBOTTOM 0x00000010L    // vertical: step buttons below the shaft
#define SLS_BUTTONSTOP 0x00000020L
#define SLS_BUTTONSLEFT 0x00000010L  // horizontal: step buttons left of the shaft
#define SLS_BUTTONSRIGHT 0x00000020L
#define SLS_OWNERDRAW 0x00000040L
#define SLS_READONLY 0x00000080L  // shows a value; no input, no buttons, a narrow arm
#define SLS_RIBBONSTRIP 0x00000100L
#define SLS_HOMEBOTTOM 0x00000000L
#define SLS_HOMETOP 0x00000200L
#define SLS_HOMELEFT 0x00000000L
#define SLS_HOMERIGHT 0x00000200L
#define SLS_PRIMARYSCALE1 0x00000000L  // scale 1 (above or right of the shaft) positions the arm
#define SLS_PRIMARYSCALE2 0x00000400L  // scale 2 (below or left of it)

// Control data of WinCreateWindow for WC_SLIDER. A spacing of 0 lets the slider spread the
// increments over the shaft.
typedef struct _SLDCDATA {
  ULONG cbSize;
  USHORT usScale1Increments;
  USHORT usScale1Spacing;
  USHORT usScale2Increments;
  USHORT usScale2Spacing;
} SLDCDATA;
typedef SLDCDATA* PSLDCDATA;
static_assert(sizeof(SLDCDATA) == 12, "SLDCDATA is 12 bytes");

// Slider messages.
#define SLM_ADDDETENT 0x0369
#define SLM_QUERYDETENTPOS 0x036A
#define SLM_QUERYSCALETEXT 0x036B   // mp1 (tick, buffer length), mp2 buffer; the text's length
#define SLM_QUERYSLIDERINFO 0x036C  // mp1 (SMA_ item, SMA_ format)
#define SLM_QUERYTICKPOS 0x036D     // mp1 tick; (x, y) of its end at the shaft
#define SLM_QUERYTICKSIZE 0x036E    // mp1 tick; its length
#define SLM_REMOVEDETENT 0x036F
#define SLM_SETSCALETEXT 0x0370   // mp1 tick, mp2 text (NULL: none)
#define SLM_SETSLIDERINFO 0x0371  // mp1 (SMA_ item, SMA_ format), mp2 the value
#define SLM_SETTICKSIZE 0x0372    // mp1 (tick or SMA_SETALLTICKS, length)

// Items and formats of SLM_SETSLIDERINFO and SLM_QUERYSLIDERINFO.
#define SMA_SHAFTDIMENSIONS 0x0000      // (length, breadth); set: breadth
#define SMA_SHAFTPOSITION 0x0001        // (x, y) of the shaft's lower-left corner
#define SMA_SLIDERARMDIMENSIONS 0x0002  // (length, breadth)
#define SMA_SLIDERARMPOSITION 0x0003    // in the format below
#define SMA_RANGEVALUE 0x0000           // pixels from home; a query adds the range in pixels
#define SMA_INCREMENTVALUE 0x0001       // an increment of the primary scale
#define SMA_SETALLTICKS 0xFFFF          // SLM_SETTICKSIZE: every tick of the primary scale

// Notification codes (high word of mp1 of WM_CONTROL). SLN_CHANGE and SLN_SLIDERTRACK carry the
// arm's pixels from home in mp2, the focus notifications the slider's handle.
#define SLN_CHANGE 1
#define SLN_SLIDERTRACK 2
#define SLN_SETFOCUS 3
#define SLN_KILLFOCUS 4

// Error result of the queries.
#define SLDERR_INVALID_PARAMETERS (-1)
