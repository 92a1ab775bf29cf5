// Drawing helpers the controls share, on a presentation space in window coordinates: filled
// and outlined rectangles, 3D edges, the dotted focus frame, antialiased discs and images.
#pragma once

#include <cstdint>

#include "host/host.h"
#include "pm/pmtypes.h"

namespace pm::ctl {

void Fill(HPS hps, const host::Rect& r, LONG colour);
// A frame `thickness` pixels wide along the inside of `r`.
void Outline(HPS hps, const host::Rect& r, LONG colour, int32_t thickness = 1);
// One-pixel edges: `upperLeft` along the top and left, `lowerRight` along the bottom and right.
void Edges(HPS hps, const host::Rect& r, LONG upperLeft, LONG lowerRight);
// Every other pixel along the inside of `r`.
void DottedOutline(HPS hps, const host::Rect& r, LONG colour);
// An antialiased disc of `radius` pixels centred on (cx, cy), coordinates in pixels.
void Disc(HPS hps, double cx, double cy, double radius, LONG colour);
// The image's lower-left pixel at `at`.
void Picture(HPS hps, host::Point at, const host::Image& image);

}  // namespace pm::ctl
