/*
 * Answers the pictures' queries about the map and the running event through one table of function
 * pointers installed from above, falling back to fixed defaults when a member is null: 0 for
 * scroll and size, false for loops, and -1 for the map id and the running event's location.
 * SetPictureServices merges the table member by member, so several callers can each install a part
 * without undoing the others; ClearPictureServices resets every member to null. PictureDataVersion
 * bypasses the table and reads gBasicInfo directly.
 */
#include "pictures/picture_services.h"

#include "data/basic_info.h"

namespace {

PictureServices gServices;

template <typename T>
void Take(T& to, T from) {
  if (from != nullptr) to = from;
}

int CallOr(int (*f)(), int fallback) { return f != nullptr ? f() : fallback; }

}  // namespace

void SetPictureServices(const PictureServices& s) {
  Take(gServices.mapScrollX, s.mapScrollX);
  Take(gServices.mapScrollY, s.mapScrollY);
  Take(gServices.mapLoopsX, s.mapLoopsX);
  Take(gServices.mapLoopsY, s.mapLoopsY);
  Take(gServices.mapWidth, s.mapWidth);
  Take(gServices.mapHeight, s.mapHeight);
  Take(gServices.mapId, s.mapId);
  Take(gServices.runningMapEventId, s.runningMapEventId);
  Take(gServices.runningCommonEventId, s.runningCommonEventId);
  Take(gServices.runningLine, s.runningLine);
}

void ClearPictureServices() { gServices = {}; }

int PictureMapScrollX() { return CallOr(gServices.mapScrollX, 0); }
int PictureMapScrollY() { return CallOr(gServices.mapScrollY, 0); }
// The && short-circuit keeps a null member from being called, so an unset member reads as a map
// that does not loop.
bool PictureMapLoopsX() { return gServices.mapLoopsX != nullptr && gServices.mapLoopsX(); }
bool PictureMapLoopsY() { return gServices.mapLoopsY != nullptr && gServices.mapLoopsY(); }
int PictureMapWidth() { return CallOr(gServices.mapWidth, 0); }
int PictureMapHeight() { return CallOr(gServices.mapHeight, 0); }
int PictureMapId() { return CallOr(gServices.mapId, -1); }
int PictureRunningMapEventId() { return CallOr(gServices.runningMapEventId, -1); }
int PictureRunningCommonEventId() { return CallOr(gServices.runningCommonEventId, -1); }
int PictureRunningLine() { return CallOr(gServices.runningLine, -1); }

int PictureDataVersion() { return gBasicInfo.values[kValueDataVersion]; }
