// Platform objects are integer handles. Every kind shares one handle space:
// the kind sits in bits 24..30 and the slot index below it, so one release
// call can tell what it was given. Handles are always positive; -1 (0 for a
// failed file open) means failure.
#pragma once

#include <cstdint>

enum class HandleKind : int {
  kNone = 0,
  kGraph = 1,
  kSoftImage = 2,
  kFont = 3,
  kSound = 4,
  kFile = 5,
  kFind = 6,
  kMask = 7,
  kMovie = 8,
  kTextInput = 9,
};

inline constexpr int kHandleIndexBits = 24;
inline constexpr int kHandleIndexMask = (1 << kHandleIndexBits) - 1;

// `index` must be below 2^24.
constexpr int MakeHandle(HandleKind kind, int index) {
  return (static_cast<int>(kind) << kHandleIndexBits) | (index & kHandleIndexMask);
}

// kNone for anything that is not a well-formed handle (0, negatives, ...).
constexpr HandleKind KindOfHandle(int handle) {
  if (handle <= 0) return HandleKind::kNone;
  const int kind = handle >> kHandleIndexBits;
  if (kind < 1 || kind > static_cast<int>(HandleKind::kTextInput)) return HandleKind::kNone;
  return static_cast<HandleKind>(kind);
}

constexpr int IndexOfHandle(int handle) { return handle & kHandleIndexMask; }

// Closes a handle of one kind; 0 on success, -1 when the handle is not open.
using HandleCloser = int (*)(int handle);

// Each kind's owner registers its closer (the file layer on its first open,
// fonts when they exist), so one release call serves every kind without this
// file knowing them all. nullptr unregisters. Safe from any thread.
void RegisterHandleCloser(HandleKind kind, HandleCloser closer);

// Closes any handle through its kind's closer. -1 for a malformed handle, a
// kind without a closer, or whatever the closer reports (a stale handle).
int CloseLibraryHandle(int handle);
