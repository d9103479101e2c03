// The delayed-command queue of a picture: one encoder and one decoder per
// kind, so that what a delayed show, move or erase stores is exactly what the
// update replays. Integer part: frames left, kind, the operation's arguments
// without the delay, then the relative flag where the operation has one.
// Text part: the name or text, then (test play with the debug window open)
// the trace line.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "pictures/picture.h"

enum PictureQueueKind : int {
  kQueueFileShow = 0,
  kQueueTextShow = 1,
  kQueueMove = 2,
  kQueueErase = 3,
  kQueueShapeShow = 4,
  kQueueCornerShow = 5,
  kQueueCornerMove = 6,
};

// Appends one command. `relative` below 0 means the kind has no relative
// flag (the erase). `watchKind` is the trace label: 0 new, 1 move, 2 delete.
void QueuePictureCommand(Picture& picture, int delay, int kind, std::initializer_list<int> args,
                         int relative, const std::string& text, int watchKind);
// Runs one stored command with delay 0; a malformed entry does nothing.
void ReplayPictureCommand(Picture& picture, const std::vector<int>& command,
                          const std::string& text);
