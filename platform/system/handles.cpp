/*
 * Closes a handle of any kind through the closer its kind registered: the kind is read from the
 * handle's high bits and picks a slot in a table of atomic function pointers.
 */
#include "platform/system/handles.h"

#include <array>
#include <atomic>

namespace {

constexpr int kKindCount = static_cast<int>(HandleKind::kTextInput) + 1;

std::array<std::atomic<HandleCloser>, kKindCount> gHandleClosers{};

}  // namespace

void RegisterHandleCloser(HandleKind kind, HandleCloser closer) {
  const int index = static_cast<int>(kind);
  // Slot 0 (kNone) is never filled, and a kind outside the enum is ignored.
  if (index <= 0 || index >= kKindCount) return;
  gHandleClosers[index].store(closer, std::memory_order_release);
}

int CloseLibraryHandle(int handle) {
  const HandleKind kind = KindOfHandle(handle);
  if (kind == HandleKind::kNone) return -1;
  const HandleCloser closer =
      gHandleClosers[static_cast<int>(kind)].load(std::memory_order_acquire);
  if (closer == nullptr) return -1;
  return closer(handle);
}
