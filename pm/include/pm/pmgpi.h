// SPDX-License-Identifier: MIT
// Graphics: colour indices, erasing, text and line drawing on a presentation space.
#pragma once

#include "pm/pmtypes.h"

// Colour indices of the default colour table.
#define CLR_ERROR (-255L)
#define CLR_FALSE (-5L)
#define CLR_TRUE (-6L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
// From here the indices run from 0 to 15 without a gap, while the special values above are
// negative, so a colour has to stay in a signed LONG.
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

// WinDrawText flags.
#define DT_LEFT 0x00000000UL
#define DT_QUERYEXTENT 0x00000002UL
#define DT_UNDERSCORE 0x00000010UL
#define DT_STRIKEOUT 0x00000020UL
#define DT_TEXTATTRS 0x00000040UL
#define DT_EXTERNALLEADING 0x00000080UL
#define DT_CENTER 0x00000100UL
#define DT_RIGHT 0x00000200UL
// Zero, as DT_LEFT is, so a bit test cannot find it: top means that neither DT_VCENTER nor
// DT_BOTTOM is set. For example, 0x0500 centres both ways and 0x0100 centres across at the top.
#define DT_TOP 0x00000000UL
#define DT_VCENTER 0x00000400UL
#define DT_BOTTOM 0x00000800UL
#define DT_HALFTONE 0x00001000UL
#define DT_MNEMONIC 0x00002000UL
#define DT_WORDBREAK 0x00004000UL
#define DT_ERASERECT 0x00008000UL

BOOL GpiErase(HPS hps);
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiMove(HPS hps, const POINTL* pptl);
// Draws from the current position, which GpiMove sets, to pptl and leaves the position there, so
// successive calls join up.
LONG GpiLine(HPS hps, const POINTL* pptl);
LONG GpiCharStringAt(HPS hps, const POINTL* pptl, LONG lCount, PCSZ pchString);
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd);
