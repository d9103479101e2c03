// The game scene: what the running game draws with, and the frame-pacing
// state of the frame loop. Least form until the game scene is built: the two
// windows, the pacing fields and a frame step that only keeps the frame
// counter and the draw bookkeeping the frame loop relies on.
#pragma once

#include <array>
#include <cstdint>

#include "presentation/message_windows.h"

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
};

class GameScene {
 public:
  // Sets gMessageWindow and gChoiceWindow to the scene's windows.
  GameScene();
  // Clears them again.
  ~GameScene();
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  // Loads the window skins and sets up the screen mask, switched off.
  void SetUpScreen();
  // Rebuilds the drawing parts for the current characters and map.
  void Reset();

  MessageWindow messageWindow;
  ChoiceWindow choiceWindow;
  FramePacing pacing;
};

// Advanced by one each frame step, modulo 10,000,000.
extern int gFrameCounter;

// Runs the frame function of gSceneNumber: 1 the frame loop, 0 returns at
// once; other numbers have none.
void DispatchScene(GameScene& scene);

// One game frame: the update phase, pending saves, and the draw phase when
// the frame loop chose to draw (which marks the frame drawn and empties the
// drawing accumulator).
void StepGameFrame(GameScene& scene);
