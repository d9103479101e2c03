/*
 * Fills the frame step's call table with the operations that run on the live game. Each entry
 * either names a subsystem's free function directly or is a capture-less lambda that calls a
 * member on a global (gMapState, gAppState, gGameSystem, gPlayer) or on the object it is handed.
 * The globals are therefore read each time an entry runs, not when the table is built, so the one
 * table that StepGameFrame keeps in a function-local static stays valid across map changes and
 * resets.
 */
#include "shell/frame_step_calls.h"

#include "common/app_state.h"
#include "interpreter/common_event_runners.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/map_event_triggers.h"
#include "interpreter/text_input_box.h"
#include "pictures/picture_list.h"
#include "platform/movies/movies.h"
#include "presentation/game_system_state.h"
#include "presentation/message_windows.h"
#include "presentation/sound_manager.h"
#include "save/net_download.h"
#include "save/save_manager.h"
#include "shell/debug_window.h"
#include "shell/game_scene.h"
#include "shell/graphic_cache.h"
#include "shell/window_title.h"
#include "world/map_drawing.h"
#include "world/map_state.h"

// Every field that FrameStepCalls declares is assigned here. A field left unset would be an empty
// std::function, and calling it would throw std::bad_function_call.
FrameStepCalls DefaultFrameStepCalls() {
  FrameStepCalls calls;
  calls.updateMovies = UpdateMovies;
  calls.updateMap = [] { gMapState.Update(); };
  calls.updatePlayerTriggers = UpdatePlayerTriggers;
  calls.updateLayerScroll = [](GameScene& scene) { scene.UpdateLayerScroll(); };
  calls.pollDownload = PollDownload;
  calls.runInterpreter = RunInterpreterFrame;
  calls.stepCommonEventRunner = StepCommonEventRunner;
  calls.updateChoiceWindow = [](ChoiceWindow& window) { window.Update(); };
  calls.updateMessageWindow = [](MessageWindow& window) { window.Update(); };
  calls.updatePictures = UpdatePictures;
  calls.updateSoundFades = UpdateSoundFades;
  calls.updateAppState = [] { gAppState.Update(); };
  calls.advanceEffects = [] { gGameSystem.AdvanceEffects(); };
  calls.flushSaveFiles = FlushSaveFiles;

  calls.freeSounds = FreeSounds;
  calls.loadMap = LoadMap;
  calls.startMapSounds = StartMapSounds;
  // The position is in half tiles. It is always applied to gPlayer, because the transfer code
  // passes only the coordinates.
  calls.placePlayer = [](int x, int y) { PlaceCharacterAndCenter(gPlayer, x, y); };
  calls.resetPlayerPattern = [] { gPlayer.ResetPattern(); };
  calls.gatherFollowers = [] { gPlayer.GatherFollowers(); };
  calls.releaseAllGraphics = ReleaseAllGraphics;
  calls.reloadTileset = [](TileMap& tileMap) { tileMap.ReloadTileset(); };
  calls.loadTilesetImages = LoadTilesetImages;
  calls.loadSpriteGraphics = [](CharacterSprite& sprite) { sprite.LoadGraphics(); };

  calls.playSound = PlaySound;
  calls.loadSoundFile = LoadSoundFile;
  calls.reloadMapLayers = ReloadMapLayers;

  calls.applyScreenFilters = [](int stage) { gGameSystem.ApplyScreenFilters(stage); };
  // The brightness pointer is passed through unchanged. The frame step always passes nullptr, so
  // the tone is drawn rather than filled into a brightness.
  calls.applyScreenTone = [](int first, int second, DrawBrightness* brightness) {
    gGameSystem.ApplyScreenTone(first, second, brightness);
  };
  // The frame step treats a result of 1 as a fresh map capture and then releases the cached
  // "<MAP_SCREENSHOT>" entry.
  calls.captureScreen = [](int kind) { return gGameSystem.CaptureScreen(kind); };
  // A tag that starts with '<', such as "<MAP_SCREENSHOT>", releases only the cached entries and
  // leaves the remembered graphic failures in place.
  calls.releaseCachedGraphics = ReleaseCachedGraphics;
  calls.drawPictureLayer = DrawPictureLayer;
  calls.drawMessageWindow = [](MessageWindow& window) { window.Draw(); };
  calls.drawChoiceWindow = [](ChoiceWindow& window) { window.Draw(); };
  calls.drawScreenFlash = [] { gGameSystem.DrawScreenFlash(); };
  calls.drawTransition = [] { gAppState.DrawTransition(); };
  calls.drawFrozenScreen = [] { gAppState.DrawFrozenScreen(); };
  calls.drawTextInputBox = DrawTextInputBox;
  calls.drawActiveTextInput = DrawActiveTextInput;
  calls.drawRunnerTextInput = DrawRunnerTextInput;
  calls.updateTitleInfoLine = UpdateTitleInfoLine;
  calls.updateDebugWindow = UpdateDebugWindow;

  calls.drawPanorama = [](PanoramaLayer& panorama) { panorama.Draw(); };
  calls.drawTiles = [](TileMap& tileMap, int pass, int row) { tileMap.Draw(pass, row); };
  calls.beginDrawList = BeginCharacterDrawList;
  calls.nextDrawItem = NextCharacterDrawItem;
  calls.drawSprite = [](CharacterSprite& sprite) { sprite.Draw(); };
  calls.drawFog = [](FogLayer& fog) { fog.Draw(); };
  return calls;
}
