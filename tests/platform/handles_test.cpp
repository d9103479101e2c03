/*
 * Tests that closing a library handle calls the closer registered for its kind, returns -1 when no
 * closer is registered or it was cleared with nullptr, and refuses malformed handle values without
 * calling any closer.
 */
#include "platform/system/handles.h"

#include <gtest/gtest.h>

namespace {

// Holds the last handle given to RecordClose, so 0 means no closer ran.
int gClosedHandle = 0;

int RecordClose(int handle) {
  gClosedHandle = handle;
  return 0;
}

}  // namespace

TEST(Handles, CloseDispatchesByKind) {
  RegisterHandleCloser(HandleKind::kFont, &RecordClose);
  const int font = MakeHandle(HandleKind::kFont, 7);
  EXPECT_EQ(CloseLibraryHandle(font), 0);
  EXPECT_EQ(gClosedHandle, font);

  gClosedHandle = 0;
  EXPECT_EQ(CloseLibraryHandle(MakeHandle(HandleKind::kSound, 7)), -1);  // no closer
  EXPECT_EQ(gClosedHandle, 0);

  RegisterHandleCloser(HandleKind::kFont, nullptr);
  EXPECT_EQ(CloseLibraryHandle(font), -1);
  EXPECT_EQ(gClosedHandle, 0);
}

TEST(Handles, MalformedHandlesAreRefused) {
  RegisterHandleCloser(HandleKind::kFont, &RecordClose);
  for (const int handle : {0, -1, 1, 0x7F000001, static_cast<int>(0x80000000u), 12 << 24}) {
    EXPECT_EQ(CloseLibraryHandle(handle), -1) << handle;
  }
  EXPECT_EQ(gClosedHandle, 0);
  // Clears the closer so other tests start with none registered.
  RegisterHandleCloser(HandleKind::kFont, nullptr);
}
