// SPDX-License-Identifier: MIT
// The outputs (monitors) and where each lies in the compositor's logical layout: xdg-output's
// logical position and size where offered, else wl_output's position with its current mode
// divided by its scale. The desktop is the rectangle that holds them all, counted from its own
// upper-left corner; PM's rectangles count from its lower-left. Outputs that come and go are
// followed: `changed` is set whenever the layout moved, for the host to tell.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/host.h"
#include "host/wayland/wl_protocols.h"
#include "host/wayland/wl_proxy.h"

namespace pm::host::wayland {

struct Output {
  uint32_t name = 0;  // the registry's
  uint32_t version = 0;
  wl_output* output = nullptr;
  Proxy<zxdg_output_v1> xdg;
  // wl_output's own account, and xdg-output's logical one when it came.
  int32_t x = 0, y = 0, modeCx = 0, modeCy = 0, scale = 1;
  bool logical = false;
  int32_t lx = 0, ly = 0, lcx = 0, lcy = 0;
  bool done = false;
  Rect told;  // the layout last published
  class Outputs* list = nullptr;
  ~Output();
  // The output in compositor coordinates (y down), empty until known.
  Rect Layout() const;
};

class Outputs {
 public:
  void Add(wl_registry* registry, uint32_t name, uint32_t version, zxdg_output_manager_v1* manager);
  void Remove(uint32_t name);
  // Outputs announced before xdg-output's manager was bound get theirs now.
  void WatchLogical(zxdg_output_manager_v1* manager);

  const std::vector<std::unique_ptr<Output>>& all() const { return outputs_; }
  const Output* Find(const wl_output* o) const;
  // The layout's bounding rectangle in compositor coordinates (0, 0, 0, 0 with no output).
  Rect Desktop() const;
  // PM rectangles of the outputs, within the desktop.
  std::span<const Rect> InPm();
  // Compositor coordinates to PM's and back (points: pixel positions).
  Point ToPm(int32_t x, int32_t y) const;

  bool changed = false;
  void Changed();

 private:
  std::vector<std::unique_ptr<Output>> outputs_;
  std::vector<Rect> pm_;
};

}  // namespace pm::host::wayland
