// The game scene's windows, reachable from the layers that close them.
#include "presentation/message_windows.h"

#include <algorithm>

#include "data/database.h"

MessageWindow* gMessageWindow = nullptr;
ChoiceWindow* gChoiceWindow = nullptr;

WindowImageEntry ReadWindowImageEntry(int data) {
  constexpr int kWindowImageType = 10;
  WindowImageEntry entry;
  // An index at or past the type's entry count gets the defaults: an empty file name and one
  // frame.
  if (data >= gSystemDatabase.GetDatabaseDataCount(kWindowImageType)) return entry;
  // Each item is read only when its field has the expected kind, 2 for the file name and 1 for the
  // frame count; any other kind leaves the default.
  if (gSystemDatabase.GetDatabaseFieldKind(kWindowImageType, 0) == 2) {
    entry.file = gSystemDatabase.ReadDatabaseString(kWindowImageType, data, 0);
  }
  if (gSystemDatabase.GetDatabaseFieldKind(kWindowImageType, 1) == 1) {
    // A count of 0 or below becomes 1, so the message window's division and modulo by its cursor
    // frames never meet zero.
    entry.frames = std::max(1, gSystemDatabase.ReadDatabaseInt(kWindowImageType, data, 1));
  }
  return entry;
}
