// SPDX-License-Identifier: MIT
// Buffers in anonymous memory (memfd), shared with the compositor through one pool each.
#include "host/wayland/wl_shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace pm::host::wayland {
namespace {

void OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }

constexpr wl_buffer_listener kBufferListener = {OnRelease};

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, int32_t cx, int32_t cy) {
  if (cx <= 0 || cy <= 0) return nullptr;
  const size_t stride = static_cast<size_t>(cx) * 4;
  const size_t bytes = stride * static_cast<size_t>(cy);
  const int fd = memfd_create("noctra-shm", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<ShmBuffer> b(new ShmBuffer);
  b->map_ = map;
  b->bytes_ = bytes;
  b->pixelCount_ = bytes / 4;
  b->cx_ = cx, b->cy_ = cy;
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  b->buffer_.reset(wl_shm_pool_create_buffer(pool, 0, cx, cy, static_cast<int32_t>(stride),
                                             WL_SHM_FORMAT_ARGB8888));
  // The buffer keeps the memory; neither the pool nor the descriptor is needed any more.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(b->buffer_.get(), &kBufferListener, b.get());
  return b;
}

ShmBuffer::~ShmBuffer() {
  buffer_.reset();
  if (map_) munmap(map_, bytes_);
}

ShmBuffer* ShmBuffers::Free(wl_shm* shm, int32_t cx, int32_t cy) {
  // Buffers of another size are of no more use once free.
  std::erase_if(buffers_,
                [&](const auto& b) { return !b->busy && (b->cx() != cx || b->cy() != cy); });
  for (auto& b : buffers_)
    if (!b->busy) return b.get();
  if (buffers_.size() >= 2) return nullptr;
  auto b = ShmBuffer::Make(shm, cx, cy);
  if (!b) return nullptr;
  buffers_.push_back(std::move(b));
  return buffers_.back().get();
}

}  // namespace pm::host::wayland

namespace pm::host::wayland {

void ShmBuffers::DropFree() {
  std::erase_if(buffers_, [](const auto& b) { return !b->busy; });
}

}  // namespace pm::host::wayland
