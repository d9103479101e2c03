/*
 * Gives the picture and text-compiler layers lambdas that read gMapState and the running-event
 * globals, plus a picture-state reader for value sources. Each lambda reads its global at the
 * moment it is called, so the results follow later map and event changes.
 */
#include "shell/picture_hooks.h"

#include <cstdint>

#include "interpreter/event_interpreter.h"
#include "interpreter/value_sources.h"
#include "pictures/picture_queries.h"
#include "pictures/picture_services.h"
#include "presentation/text_compiler.h"
#include "world/map_state.h"

void InstallPictureHooks() {
  PictureServices services;
  // Scroll values are cast to int, which truncates any fractional part.
  services.mapScrollX = [] { return static_cast<int>(gMapState.scrollX); };
  services.mapScrollY = [] { return static_cast<int>(gMapState.scrollY); };
  services.mapLoopsX = [] { return gMapState.loopX != 0; };
  services.mapLoopsY = [] { return gMapState.loopY != 0; };
  services.mapWidth = [] { return gMapState.Width(); };
  services.mapHeight = [] { return gMapState.Height(); };
  services.mapId = [] { return static_cast<int>(gMapState.mapId); };
  services.runningMapEventId = [] { return gRunningMapEventId; };
  services.runningCommonEventId = [] { return gRunningCommonEventId; };
  services.runningLine = [] { return gRunningLine; };
  SetPictureServices(services);
  TextCompilerServices text;
  text.pictureText = [](int number) { return PictureTextByNumber(number); };
  SetTextCompilerServices(text);
  // Reads a picture property through ReadPictureState, and the result is narrowed to 32 bits.
  gValueSourceAccess.pictureState = [](std::int32_t number, std::int32_t property) {
    return static_cast<std::int32_t>(ReadPictureState(number, property));
  };
}
