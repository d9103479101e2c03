/*
 * Holds the single back-screen buffer and changes its size and contents. Each change settles the
 * held draw batch first, so held draws land on the pixels before they are changed.
 */
#include "platform/drawing/back_screen.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

BackScreenBuffer gBackScreen;

}  // namespace

void BackScreenBuffer::Resize(int width, int height) {
  SettleDrawBatch();
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kOpaqueBlack);
}

void BackScreenBuffer::Release() {
  SettleDrawBatch();
  width_ = 0;
  height_ = 0;
  // Swapping with an empty vector frees the memory, which clear would keep.
  decltype(pixels_)().swap(pixels_);
}

void BackScreenBuffer::Fill(std::uint32_t argb) {
  SettleDrawBatch();
  std::fill(pixels_.begin(), pixels_.end(), argb);
}

BackScreenBuffer& BackScreen() { return gBackScreen; }
