// The application state: the scene number and the per-frame flags that the
// loops, the interpreter and the windows share. Least form until the
// application state is built: only the fields the start-up, scene and frame
// loops use, and no transitions or message waiters yet.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kCommandStepLimit = 5'000'000;

struct PanoramaLayer;
struct FogLayer;

struct AppState {
  // 1 the game runs, 0 back to the title, -1 quit.
  int sceneNumber = 0;
  // Set while a title restart begins; every command loop stops at once.
  std::uint8_t stopInterpreters = 0;
  std::uint8_t haltInterpreters = 0;
  // Extra waiting (ms) an event asked for; the frame loop pays it off.
  int extraFrameWait = 0;
  // Microsecond entries of the latest five frames, newest first.
  std::array<std::int64_t, 5> frameMicroseconds{};
  // Reset before each input poll; read by the information line.
  int inputPollCounter = 0;
  // Commands run in this frame; at kCommandStepLimit no further command runs
  // in it.
  int commandStepCount = 0;
  // The pending map transfer (x and y in half tiles).
  std::uint8_t transferPending = 0;
  int transferMapId = 0;
  int transferX = 0;
  int transferY = 0;
  // Per sound channel: the first spare entry of the system database's sound
  // list, and the ring position among the spare entries.
  std::array<std::int32_t, 3> byNameSoundBase{};
  std::array<std::int32_t, 3> byNameSoundCounter{};
  // What the window title's information line shows (-10: the game's title).
  int titleInfoMode = 0;
  // The screen was captured for a transition that has not started yet.
  std::uint8_t transitionPrepared = 0;
  // A two-phase transition waits for its second capture.
  std::uint8_t transitionCaptureAgain = 0;
  // Requests to the next frame step: reload the tileset images, reload the
  // event sprites' graphics, read the map's tile layers again, erase and
  // show the whole back screen once.
  std::uint8_t tilesetReload = 0;
  std::uint8_t eventGraphicsReload = 0;
  std::uint8_t mapLayersReload = 0;
  int clearScreenRequest = 0;
  // The text input of the string command is open.
  int textInputOpen = 0;
  // Microseconds the last draw phase took.
  std::int64_t drawDuration = 0;
  // Set to -99999 before the tiles are drawn; read by the tile drawer.
  int tileDrawRowMarker = -99999;
  // The game scene's panorama and fog, set by every scene reset; event
  // commands change them through these.
  PanoramaLayer* panoramaLayer = nullptr;
  FogLayer* fogLayer = nullptr;
  // The three lines of the last error report joined by "\n" (UTF-8).
  std::string lastErrorText;

  // Makes the screens that transitions draw with; nothing yet.
  void CreateTransitionScreens() {}
  // Once per frame: advances the transition counts. Nothing yet.
  void Update() {}
  // Draws the running transition over the frame. No transition runs yet.
  void DrawTransition() {}
  // Draws the captured picture in place of the frozen scene. Nothing yet.
  void DrawFrozenScreen() {}
};

// Replaced by a fresh record at every title build; the references below
// follow it, since the record is assigned in place.
extern AppState gAppState;
extern int& gSceneNumber;
extern std::uint8_t& gStopInterpreters;
extern std::uint8_t& gHaltInterpreters;
extern int& gExtraFrameWait;
extern int& gCommandStepCount;
extern int& gTitleInfoMode;
extern std::string& gLastErrorText;
