// The operations of the map, the interpreter, the windows and effects, the
// pictures and the saves that the frame step calls, gathered in one table so
// that tests can watch their order. DefaultFrameStepCalls forwards each to
// its subsystem; the game only ever runs with it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class Game_Event;
class CharacterSprite;
struct ChoiceWindow;
struct CommonEventRunner;
struct CharacterDrawList;
struct DrawBrightness;
struct EventInterpreter;
struct FogLayer;
struct MessageWindow;
struct PanoramaLayer;
struct TileMap;
class GameScene;

struct FrameStepCalls {
  // Update phase.
  std::function<void()> updateMovies;                  // UpdateMovies, before the rest
  std::function<void()> updateMap;                     // MapState::Update on gMapState
  std::function<void(int, int)> updatePlayerTriggers;  // (input, update)
  std::function<void(GameScene&)> updateLayerScroll;   // GameScene::UpdateLayerScroll
  std::function<void()> pollDownload;
  std::function<void(EventInterpreter&)> runInterpreter;  // RunInterpreterFrame
  std::function<void(CommonEventRunner&)> stepCommonEventRunner;
  std::function<void(ChoiceWindow&)> updateChoiceWindow;
  std::function<void(MessageWindow&)> updateMessageWindow;
  std::function<void()> updatePictures;
  std::function<void()> updateSoundFades;
  std::function<void()> updateAppState;  // AppState::Update on gAppState
  std::function<void()> advanceEffects;  // GameSystemState::AdvanceEffects on gGameSystem
  std::function<bool()> flushSaveFiles;

  // Map transfer, tileset and sprite reloads.
  std::function<void(int)> freeSounds;
  std::function<void(int)> loadMap;
  std::function<void()> startMapSounds;
  std::function<void(int, int)> placePlayer;  // PlaceCharacterAndCenter on gPlayer, half tiles
  std::function<void()> resetPlayerPattern;
  std::function<void()> gatherFollowers;
  std::function<void()> releaseAllGraphics;
  std::function<void(TileMap&)> reloadTileset;
  std::function<void(TileMap&)> loadTilesetImages;
  std::function<void(CharacterSprite&)> loadSpriteGraphics;

  // Re-initialisation after the interpreters were stopped.
  std::function<void(int, int, int, int, int)> playSound;  // (channel, id, frames, position, tag)
  std::function<void(int, int, const std::string&)> loadSoundFile;  // (channel, id, file)
  std::function<void(int)> reloadMapLayers;

  // Draw phase.
  std::function<void(int)> applyScreenFilters;  // stage 0, 1, 2
  // (first, second, brightness): draws the tone, or fills in the brightness.
  std::function<void(int, int, DrawBrightness*)> applyScreenTone;
  std::function<int(int)> captureScreen;
  std::function<void(std::string_view)> releaseCachedGraphics;
  std::function<void(int)> drawPictureLayer;
  std::function<void(MessageWindow&)> drawMessageWindow;
  std::function<void(ChoiceWindow&)> drawChoiceWindow;
  std::function<void()> drawScreenFlash;
  std::function<void()> drawTransition;    // AppState::DrawTransition
  std::function<void()> drawFrozenScreen;  // AppState::DrawFrozenScreen
  std::function<void(EventInterpreter&)> drawTextInputBox;
  std::function<void(Game_Event&)> drawActiveTextInput;
  std::function<void(CommonEventRunner&)> drawRunnerTextInput;
  std::function<void()> updateTitleInfoLine;
  std::function<void()> updateDebugWindow;

  // The map part of a drawn frame.
  std::function<void(PanoramaLayer&)> drawPanorama;
  std::function<void(TileMap&, int, int)> drawTiles;  // (pass, row)
  std::function<void(CharacterDrawList&)> beginDrawList;
  std::function<int(CharacterDrawList&, int)> nextDrawItem;  // (list, scroll pixel y)
  std::function<void(CharacterSprite&)> drawSprite;
  std::function<void(FogLayer&)> drawFog;
};

// Every entry calls the operation of its subsystem on the live globals.
FrameStepCalls DefaultFrameStepCalls();
