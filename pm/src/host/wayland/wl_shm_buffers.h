// SPDX-License-Identifier: MIT
// Shared-memory buffers (ARGB8888, the raster's own row layout) for one surface. A buffer the
// compositor still reads is busy until its release; a new frame goes into a free one, and a
// second is made only while the first is busy, so a surface keeps at most two.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/host.h"
#include "host/wayland/wl_protocols.h"
#include "host/wayland/wl_proxy.h"

namespace pm::host::wayland {

class ShmBuffer {
 public:
  // cx * cy pixels, or nullptr when the memory cannot be had.
  static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int32_t cx, int32_t cy);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* buffer() const { return buffer_.get(); }
  std::span<Argb> pixels() { return {static_cast<Argb*>(map_), pixelCount_}; }
  int32_t cx() const { return cx_; }
  int32_t cy() const { return cy_; }
  bool busy = false;  // attached and not yet released

 private:
  ShmBuffer() = default;
  Proxy<wl_buffer> buffer_;
  void* map_ = nullptr;
  size_t bytes_ = 0;
  size_t pixelCount_ = 0;
  int32_t cx_ = 0, cy_ = 0;
};

class ShmBuffers {
 public:
  // A free buffer of this size (made when none is), nullptr when none can be had.
  ShmBuffer* Free(wl_shm* shm, int32_t cx, int32_t cy);
  // Gives back the buffers the compositor is done with (the window's raster keeps the content).
  void DropFree();

 private:
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace pm::host::wayland
