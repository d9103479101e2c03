// One picture as the test-play picture list shows it, and the texts of its
// rows. The values are the current points of the picture's motions, the
// position already less the map scroll and plus the offset.
#pragma once

#include <array>
#include <string>

#include "platform/window/screen_geometry.h"

enum class PictureListKind { kFile, kString, kWindow };

// Where an event last showed or moved the picture; -1 for a part that does
// not apply.
struct PictureEventLocation {
  int mapId = -1;
  int mapEventId = -1;
  int commonEventId = -1;
  int line = -1;
};

struct PictureListEntry {
  int number = 0;
  PictureListKind kind = PictureListKind::kFile;
  bool freeTransform = false;
  int anchor = 0;
  std::string fileName;
  // A string picture's text in source notation, without its text codes.
  std::string text;
  int x = 0;
  int y = 0;
  // Top-left, top-right, bottom-left, bottom-right.
  std::array<ScreenPoint, 4> corners{};
  // The listed size: a window picture's window size times its zoom.
  int width = 0;
  int height = 0;
  int opacity = 255;
  int angle = 0;
  int zoomX = 100;
  int zoomY = 100;
  int remainingFrames = 0;
  int delay = 0;
  PictureEventLocation shown;
  PictureEventLocation moved;
  // The rectangle the picture was last drawn in.
  ScreenRect drawn;
};

// Bytes of a string picture's text the list shows.
inline constexpr std::size_t kPictureListTextBytes = 150;

// The anchor's catalogue text; other anchors give the empty text.
std::string PictureAnchorText(int anchor);
// Rows 1 to 3: position, size and source; opacity, angle, zoom and motion;
// the events that last showed and moved it.
std::array<std::string, 3> PictureListRows(const PictureListEntry& entry);
