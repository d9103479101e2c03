// The back screen: the 32-bit ARGB (0xAARRGGBB) picture that the game draws
// into and PresentScreen shows. Its pixels survive PresentScreen, because the
// game draws over the last frame and presents it again (error boxes, notices).
// Rows are Width() pixels apart, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

// Makes every draw a draw batch holds (draw_batch.h) now; nothing when none
// is held or while they are being made. Whatever touches the back screen's
// pixels, or changes or releases a graph, calls it first.
void SettleDrawBatch();

// Hands out blocks that begin on a cache line. Every row of a screen whose
// width is a multiple of 16 pixels then begins on one too, and a 64-byte
// store into it never straddles two lines; from a plain allocation the
// screen began wherever the heap left off, so its alignment, and with it the
// cost of every draw, changed with what had been allocated before.
template <typename T>
struct CacheLineAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlign{64};
  CacheLineAllocator() = default;
  template <typename U>
  explicit CacheLineAllocator(const CacheLineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, kAlign); }
  friend bool operator==(const CacheLineAllocator&, const CacheLineAllocator&) { return true; }
};

class BackScreenBuffer {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }
  std::span<std::uint32_t> Pixels() {
    SettleDrawBatch();
    return pixels_;
  }
  std::span<const std::uint32_t> Pixels() const {
    SettleDrawBatch();
    return pixels_;
  }
  // `y` must be within 0..Height()-1.
  std::uint32_t* Row(int y) {
    SettleDrawBatch();
    return HeldRow(y);
  }
  const std::uint32_t* Row(int y) const {
    SettleDrawBatch();
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  // Row `y` without making the held draws: for the draw batch alone.
  std::uint32_t* HeldRow(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }

  // Reallocates to `width` × `height` (both positive) and fills it with
  // opaque black.
  void Resize(int width, int height);
  // Frees the pixels; the size becomes 0 × 0.
  void Release();
  void Fill(std::uint32_t argb);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t, CacheLineAllocator<std::uint32_t>> pixels_;
};

// The one back screen. It is 0 × 0 until the platform is initialised and
// again after it is shut down; its size is the screen-mode size.
BackScreenBuffer& BackScreen();
