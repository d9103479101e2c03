// The frame loop of the running game (scene 1): each pass keeps the window
// alive, paces the frame to the game's frame rate, decides whether the frame
// is drawn, shows the frame drawn in the previous pass, polls input, runs the
// frame step, then the function keys and the frame count.
//
// Pacing has two modes, chosen every pass by the measured frame rate
// (gMeasuredFps): below kFineWaitFps the coarse mode evens out the latest
// three frames on the millisecond clock and lets a late frame give up its
// drawing, never two frames in a row; from kFineWaitFps on the fine mode
// waits until kFineWaitMicroseconds have passed since the frame's start.
// Drawing is thinned by the drawing-rate accumulator (frame skipping). All
// time comes from the platform clock, so a ManualClock makes it exact.
#pragma once

#include <functional>

class GameScene;

inline constexpr int kFineWaitFps = 54;
inline constexpr int kFineWaitMicroseconds = 16650;

// (int)(period × 16.6 + 0.5) and (int)(period × 16.6 × 3 + 0.5).
int BaseFrameBudget(int framePeriod);
int ThreeFrameBudget(int framePeriod);

// The operations a pass calls besides pacing; tests replace them.
struct FrameLoopCalls {
  std::function<void()> pollInput;
  std::function<void(GameScene&)> stepFrame;
  std::function<int()> present;
  std::function<int()> handleFunctionKeys;
};
// PollInput, StepGameFrame, PresentScreen, HandleFunctionKeys.
FrameLoopCalls DefaultFrameLoopCalls();

// Runs frames until the window is closed, the scene number is -1 after a
// frame step, or it is no longer 1 after the function keys (then the windows
// are closed and the sounds stopped and freed).
void RunGameFrames(GameScene& scene);
void RunGameFrames(GameScene& scene, const FrameLoopCalls& calls);

// Limits the level to 0..2, stores its drawing rate (1.0, 0.5, 0.25) in
// gGameSystem and the level in gFrameSkip and gFrameSkipSetting.
void SetFrameSkipLevel(int level);
