#include "pictures/picture_services.h"

#include "data/basic_info.h"
#include "platform/mask_screen.h"

namespace {

PictureServices gServices;
PictureTextServices gTextServices;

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
  Take(gServices.applyFilter, s.applyFilter);
  Take(gServices.setMaskUse, s.setMaskUse);
  Take(gServices.replayMaskOperations, s.replayMaskOperations);
}

void ClearPictureServices() {
  gServices = {};
  gTextServices = {};
}

void SetPictureTextServices(const PictureTextServices& s) {
  Take(gTextServices.measure, s.measure);
  Take(gTextServices.draw, s.draw);
}

int PictureMapScrollX() { return CallOr(gServices.mapScrollX, 0); }
int PictureMapScrollY() { return CallOr(gServices.mapScrollY, 0); }
bool PictureMapLoopsX() { return gServices.mapLoopsX != nullptr && gServices.mapLoopsX(); }
bool PictureMapLoopsY() { return gServices.mapLoopsY != nullptr && gServices.mapLoopsY(); }
int PictureMapWidth() { return CallOr(gServices.mapWidth, 0); }
int PictureMapHeight() { return CallOr(gServices.mapHeight, 0); }
int PictureMapId() { return CallOr(gServices.mapId, -1); }
int PictureRunningMapEventId() { return CallOr(gServices.runningMapEventId, -1); }
int PictureRunningCommonEventId() { return CallOr(gServices.runningCommonEventId, -1); }
int PictureRunningLine() { return CallOr(gServices.runningLine, -1); }

void ApplyPictureFilterAgain(Picture& picture, const std::vector<int>& filter) {
  if (gServices.applyFilter != nullptr) gServices.applyFilter(picture, filter);
}

void SetPictureMaskUse(int flag) {
  if (gServices.setMaskUse != nullptr) {
    gServices.setMaskUse(flag);
    return;
  }
  // Until the mask layer installs its own: straight to the mask screen.
  if (flag == 1) {
    (void)EnableMaskScreen(1);
  } else if (flag == 0 || flag == -1) {
    (void)EnableMaskScreen(0);
  }
}

void ReplayPictureMaskOperations() {
  if (gServices.replayMaskOperations != nullptr) gServices.replayMaskOperations();
}

void MeasurePictureText(PictureTextDrawer& drawer, int* width, int* height) {
  *width = 0;
  *height = 0;
  if (gTextServices.measure != nullptr) gTextServices.measure(drawer, width, height);
}

void DrawPictureText(PictureTextDrawer& drawer, double zoomX, double zoomY, double angle) {
  if (gTextServices.draw != nullptr) gTextServices.draw(drawer, zoomX, zoomY, angle);
}

int PictureDataVersion() { return gBasicInfo.values[kValueDataVersion]; }
