/*
 * Stores and replays a picture's delayed commands. QueuePictureCommand appends the delay, the
 * kind, the arguments and the optional relative flag to delayedCommands, with the matching texts
 * in delayedTexts. ReplayPictureCommand reads one such entry back, checks its length against the
 * kind's count and calls the picture operation. The counts in ArgumentCount must match what the
 * callers queue for each kind, or replay will skip the entry.
 */
#include "pictures/picture_queue.h"

#include <cstddef>

#include "common/debug_log.h"
#include "common/game_setup.h"
#include "pictures/picture_queries.h"

namespace {

// Number of integers after the kind, relative flag included.
std::size_t ArgumentCount(int kind) {
  switch (kind) {
    case kQueueFileShow:
    case kQueueShapeShow:
      return 14;
    case kQueueTextShow:
      return 12;
    case kQueueMove:
      return 11;
    case kQueueErase:
      return 2;
    case kQueueCornerShow:
      return 20;
    case kQueueCornerMove:
      return 17;
    default:
      return 0;
  }
}

}  // namespace

void QueuePictureCommand(Picture& picture, int delay, int kind, std::initializer_list<int> args,
                         int relative, const std::string& text, int watchKind) {
  std::vector<int> command{delay, kind};
  command.insert(command.end(), args.begin(), args.end());
  // A negative relative value adds no item, so that kind's count is one item shorter.
  if (relative >= 0) command.push_back(relative != 0 ? 1 : 0);
  picture.delayedCommands.push_back(std::move(command));
  std::vector<std::string> texts{text};
  // The trace line is stored only in test play with the debug window open; otherwise the text
  // entry holds the name or text alone.
  if (gTestPlay != 0 && gDebugWindow >= 1) texts.push_back(PictureWatchLog(picture, watchKind));
  picture.delayedTexts.push_back(std::move(texts));
}

void ReplayPictureCommand(Picture& p, const std::vector<int>& c, const std::string& text) {
  if (c.size() < 2) return;
  const int kind = c[1];
  const std::size_t count = ArgumentCount(kind);
  // Unknown kinds and entries too short for their kind are skipped; items beyond the count are
  // ignored.
  if (count == 0 || c.size() < count + 2) return;
  const int* a = c.data() + 2;
  switch (kind) {
    case kQueueFileShow:
    case kQueueShapeShow:
      // The 0 placed before the last stored item is the delay argument, so the replayed call runs
      // at once; the last stored item follows it.
      p.ShowPictureShape(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                         a[12], 0, a[13], kind, text);
      break;
    case kQueueTextShow:
      p.ShowPictureText(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], 0, a[11],
                        text);
      break;
    case kQueueMove:
      p.MovePicture(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], 0, a[10]);
      break;
    case kQueueErase:
      p.ErasePicture(a[0], 0, a[1]);
      break;
    case kQueueCornerShow:
      p.ShowPictureFile(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                        a[12], a[13], a[14], a[15], a[16], a[17], a[18], 0, a[19], kind, text);
      break;
    case kQueueCornerMove:
      p.MovePicturePattern(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                           a[12], a[13], a[14], a[15], 0, a[16]);
      break;
    default:
      break;
  }
}
