#include "platform/system/heap_room.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define ZARK_HEAP_ROOM_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZARK_HEAP_ROOM_OFF 1
#endif

void PrepareHeapRoom(std::size_t bytes) {
  // A checking allocator keeps every block apart: there is no heap top to
  // ready, and a block this large only costs it time.
#if defined(MADV_HUGEPAGE) && !defined(ZARK_HEAP_ROOM_OFF)
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  constexpr std::size_t kLeastRoom = std::size_t{8} << 20;
  // The allocator hands blocks this large out as mappings of their own,
  // which would be given back whole: no larger room is readied.
  constexpr std::size_t kMostRoom = std::size_t{24} << 20;
  const std::size_t room = std::clamp(bytes, kLeastRoom, kMostRoom);
  // A first block that large is mapped on its own; once it is given back,
  // the allocator takes blocks up to its size from the heap instead.
  static const bool first = [] {
    void* volatile big = std::malloc(kMostRoom + kHugePage);  // kept from being elided
    std::free(big);
    return true;
  }();
  (void)first;
  void* block = std::malloc(room);
  if (block == nullptr) return;
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t start = (at + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (at + room) & ~(kHugePage - 1);
  if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  std::free(block);
#else
  (void)bytes;
#endif
}
