// What the pictures need from the layers above them: the current map (its
// scroll, loops, size and id) and the running event's location. The shell
// installs them at start-up; a member left null reads as no map (scroll 0,
// no loops) and no running event.
#pragma once

struct PictureServices {
  // The map scroll in quarter pixels.
  int (*mapScrollX)() = nullptr;
  int (*mapScrollY)() = nullptr;
  // Whether the map loops horizontally / vertically.
  bool (*mapLoopsX)() = nullptr;
  bool (*mapLoopsY)() = nullptr;
  // The map's size in tiles.
  int (*mapWidth)() = nullptr;
  int (*mapHeight)() = nullptr;
  int (*mapId)() = nullptr;
  // The running map event, common event and line (-1 none).
  int (*runningMapEventId)() = nullptr;
  int (*runningCommonEventId)() = nullptr;
  int (*runningLine)() = nullptr;
};

// Replaces the members that are set; null members keep what was installed.
void SetPictureServices(const PictureServices& services);
// Forgets everything installed (tests).
void ClearPictureServices();

// Readers with the defaults of an unset member.
int PictureMapScrollX();
int PictureMapScrollY();
bool PictureMapLoopsX();
bool PictureMapLoopsY();
int PictureMapWidth();
int PictureMapHeight();
int PictureMapId();
int PictureRunningMapEventId();
int PictureRunningCommonEventId();
int PictureRunningLine();
// The data version of the basic game information.
int PictureDataVersion();
