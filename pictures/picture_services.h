// What the pictures need from the layers above them: the current map (its
// scroll, loops, size and id), the running event's location, the image
// filters, the mask layer and the text renderer. Each layer installs its
// members at start-up; a member left null reads as no map (scroll 0, no
// loops), no running event, no filter, and the plain mask forwarder.
#pragma once

#include <vector>

#include "pictures/picture_text.h"

struct Picture;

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
  // Applies one recorded filter entry to the picture again.
  void (*applyFilter)(Picture& picture, const std::vector<int>& filter) = nullptr;
  // Mask use while drawing: 1 on, 0 or -1 off.
  void (*setMaskUse)(int flag) = nullptr;
  // Rebuilds the mask screen after the graphics were reset.
  void (*replayMaskOperations)() = nullptr;
};

// Replaces the members that are set; null members keep what was installed.
void SetPictureServices(const PictureServices& services);
// Forgets everything installed (tests).
void ClearPictureServices();
// Installs the text renderer's measure and draw.
void SetPictureTextServices(const PictureTextServices& services);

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
void ApplyPictureFilterAgain(Picture& picture, const std::vector<int>& filter);
void SetPictureMaskUse(int flag);
void ReplayPictureMaskOperations();
void MeasurePictureText(PictureTextDrawer& drawer, int* width, int* height);
void DrawPictureText(PictureTextDrawer& drawer, double zoomX, double zoomY, double angle);
// The data version of the basic game information.
int PictureDataVersion();
