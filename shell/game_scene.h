// The game scene: what the running game draws with (the character sprites,
// the tile drawer, panorama and fog, the character draw list, the message and
// choice windows), the frame-pacing state of the frame loop and the table of
// scene frame functions; and the frame step that runs one game frame.
//
// Start-up builds the one scene and keeps it until the scene loop ends; it
// is never copied. Its drawing parts are rebuilt by Reset at the start of
// every frame loop, after a re-initialisation and after every change of map.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "presentation/message_windows.h"
#include "shell/frame_step_calls.h"
#include "world/map_drawing.h"

struct FramePacing {
  // The current pass draws its frame (set by pacing, read by the frame step).
  bool drawThisFrame = false;
  // Sum of the drawing rate since the last drawn frame.
  float accumulator = 0.0f;
  // Millisecond clock at the start of the last frame.
  int frameStart = 0;
  // Lateness is measured against this; the base budget but during a replay
  // fast-forward.
  int frameBudget = 16;
  int baseBudget = 16;
  int threeFrameBudget = 49;
  // Lengths of the latest three frames in ms, newest first.
  std::array<int, 3> durations{16, 16, 16};
  std::int64_t frameStartMicroseconds = 0;
  // The frame step of the previous pass drew.
  bool previousFrameDrawn = false;
  // The previous pass made the coarse mode's on-time wait.
  bool previousPassPaced = false;
};

// Row slices per tile of the character draw list for a tile unit (16, 32, 40,
// 48); any other unit counts as 32, as the screen set-up takes it.
int DrawListRowSlices(int tileUnit);

class GameScene {
 public:
  // Builds the drawing parts for the current characters and map, points
  // gMessageWindow and gChoiceWindow at the scene's windows and fills the
  // scene table.
  GameScene();
  // Clears the pointers to the scene's parts again.
  ~GameScene();
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  // Loads the window skins and sets up the screen mask, switched off.
  void SetUpScreen();
  // Rebuilds the sprites (player, five followers, one per map event), the
  // tile drawer, panorama and fog, and points gAppState at the new layers.
  void Reset();
  // Scrolls the panorama, then the fog.
  void UpdateLayerScroll();

  // Destroyed in the reverse order: the windows, the draw list, the event
  // sprites, the layers, the tile drawer, the follower sprites, the player's.
  CharacterSprite playerSprite;
  std::vector<CharacterSprite> followerSprites;
  TileMap tileMap;
  PanoramaLayer panorama;
  FogLayer fog;
  std::vector<CharacterSprite> eventSprites;
  CharacterDrawList drawList;
  MessageWindow messageWindow;
  ChoiceWindow choiceWindow;
  FramePacing pacing;
  // Entry 0 returns at once; entry 1 runs the frame loop.
  std::array<void (*)(GameScene&), 2> sceneFunctions;
};

// Runs the scene-table entry of gSceneNumber; numbers other than 0 and 1
// have none and return at once.
void DispatchScene(GameScene& scene);

// One game frame: a pending first transfer, the re-initialisation after the
// interpreters were stopped, the update phase in the order the data version
// asks for (value 15 of the basic information: up to kLastOldOrderVersion the
// interpreters run before the player; above it the player moves first), the
// pending saves, and the draw phase when the frame loop chose to draw. The
// frame ends early, without saving or drawing, when the interpreters were
// stopped or halted or the game ends.
void StepGameFrame(GameScene& scene);
void StepGameFrame(GameScene& scene, const FrameStepCalls& calls);

inline constexpr int kLastOldOrderVersion = 230;

// The map part of a drawn frame: panorama, pictures below the map, the lower
// tile layers, pictures under the characters, the characters in row order
// between the upper tile rows, the topmost tiles and the fog.
void DrawGameScene(GameScene& scene);
void DrawGameScene(GameScene& scene, const FrameStepCalls& calls);

// The row offset the draw list walks from: the vertical scroll in pixels
// brought into the map's height (looping maps, drawing mode 0) or kept below
// the last screenful (mode 1). 0 for a map without rows.
int DrawListScrollOffset(int scrollQuarterPixelsY, int mapHeightTiles, int mapDrawMode);

// Carries out the pending map transfer: loads the target map when it differs
// from the current one (ending at once when that fails and the game ends),
// places the player, updates the map, and rebuilds the sprites after a new
// map.
void TransferMap(GameScene& scene);
void TransferMap(GameScene& scene, const FrameStepCalls& calls);
