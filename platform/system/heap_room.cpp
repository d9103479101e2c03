#include "platform/system/heap_room.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define ZARK_HEAP_ROOM_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZARK_HEAP_ROOM_OFF 1
#endif

#if defined(MADV_HUGEPAGE) && !defined(ZARK_HEAP_ROOM_OFF)
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

std::uintptr_t HugePageBelow(std::uintptr_t at) { return at & ~(kHugePage - 1); }
std::uintptr_t HugePageAbove(std::uintptr_t at) { return HugePageBelow(at + kHugePage - 1); }

// The heap below this address is marked already.
std::uintptr_t gMarkedEnd = 0;
// A huge page's stretch just above the marked heap that the allocator wrote
// (the header of its free top, when the room was taken) before it could be
// marked: the kernel keeps backing such a stretch with small pages unless
// they are let go once it is marked. 0 while there is none.
std::uintptr_t gStraggler = 0;
std::mutex gMarkMutex;

}  // namespace
#endif

std::size_t PrepareHeapRoom(std::size_t bytes) {
  // A checking allocator keeps every block apart: there is no heap top to
  // ready, and a block this large only costs it time.
#if defined(MADV_HUGEPAGE) && !defined(ZARK_HEAP_ROOM_OFF)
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
  const std::lock_guard lock(gMarkMutex);
  // A heap that shrank has given back what lay above its end; the memory it
  // grows into again is new.
  const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (heapEnd != static_cast<std::uintptr_t>(-1) && heapEnd < gMarkedEnd) {
    gMarkedEnd = HugePageBelow(heapEnd);
    if (gStraggler >= gMarkedEnd) gStraggler = 0;
  }
  void* block = std::malloc(room);
  if (block == nullptr) return 0;
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  if (at + room > reinterpret_cast<std::uintptr_t>(sbrk(0))) {
    // Not from the heap's top (another thread's heap, a mapping of its own):
    // only the block itself is marked.
    if (HugePageBelow(at + room) > HugePageAbove(at)) {
      (void)madvise(reinterpret_cast<void*>(HugePageAbove(at)),
                    HugePageBelow(at + room) - HugePageAbove(at), MADV_HUGEPAGE);
    }
    std::free(block);
    return room;
  }
  if (gMarkedEnd == 0) {
    // Records also fill memory the heap held before and has let go of (a
    // map's records after the previous map's were freed): the first time,
    // the heap below the block is marked as well.
#if defined(__GLIBC__)
    const std::uintptr_t heapStart = heapEnd - mallinfo2().arena;
#else
    const std::uintptr_t heapStart = at;
#endif
    gMarkedEnd = HugePageAbove(at >= heapStart && at < heapEnd ? heapStart : at);
  }
  // Taking the block wrote the header of the free memory past it, in the
  // stretch that holds its end: only what lies below that stretch can be
  // marked before it is touched.
  const std::uintptr_t end = HugePageBelow(at + room);
  if (end > gMarkedEnd) {
    const std::uintptr_t start = gMarkedEnd;
    (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    // The stretch written before lies inside the block now, marked: its one
    // small page is let go (the block is ours, and what it holds is stale),
    // so that the kernel can drop its table of small pages and back it with
    // a huge page when it is next touched.
    if (gStraggler != 0 && gStraggler >= at && gStraggler + kHugePage <= end) {
      (void)madvise(reinterpret_cast<void*>(gStraggler), kHugePage, MADV_DONTNEED);
    }
    gStraggler = end;
    gMarkedEnd = end;
  }
  std::free(block);
  return room;
#else
  (void)bytes;
  return 0;
#endif
}

void PrepareHugeBlock(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE) && !defined(ZARK_HEAP_ROOM_OFF)
  constexpr std::size_t kLeastBlock = std::size_t{4} << 20;
  if (data == nullptr || size < kLeastBlock) return;
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t start = HugePageAbove(at);
  const std::uintptr_t end = HugePageBelow(at + size);
  if (end > start) (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}
