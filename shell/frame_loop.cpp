#include "shell/frame_loop.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/app_state.h"
#include "common/fps_counter.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/int_range.h"
#include "common/replay.h"
#include "common/settings_file.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sound_mixer.h"
#include "platform/system/clock.h"
#include "platform/window/messages.h"
#include "platform/window/present.h"
#include "presentation/game_system_state.h"
#include "presentation/message_windows.h"
#include "presentation/sound_manager.h"
#include "shell/function_keys.h"
#include "shell/game_scene.h"
#include "shell/run_control.h"
#include "shell/screenshot_hook.h"

namespace {

constexpr std::array<float, 3> kDrawRates = {1.0f, 0.5f, 0.25f};
// Frame budgets of a replay fast-forward: decide held, decide and sub held.
constexpr int kFastForwardBudget = 5;
constexpr int kFastestForwardBudget = 1;

// Working values of one RunGameFrames call.
struct LateFrames {
  int carry = 0;  // lateness carried over, ms
  int count = 0;  // late frames in a row
};

void ShiftDurations(FramePacing& pacing, int now) {
  pacing.durations[2] = pacing.durations[1];
  pacing.durations[1] = pacing.durations[0];
  pacing.durations[0] = MillisecondsBetween(pacing.frameStart, now);
}

void PaceCoarse(FramePacing& pacing, LateFrames& late) {
  const int now = GetMillisecondClock();
  const int lateness = MillisecondsBetween(pacing.frameStart, now) - pacing.frameBudget;
  if (pacing.previousFrameDrawn) {
    late.carry += std::max(0, lateness);
  } else {
    late.carry = lateness;
  }
  ShiftDurations(pacing, now);

  if (late.carry > 0) {
    ++late.count;
    pacing.drawThisFrame = false;
    if (late.count > 1) {
      // Two late frames in a row: this one is drawn all the same.
      pacing.drawThisFrame = pacing.accumulator >= 1.0f;
      late.count = 0;
      late.carry = 0;
    }
    pacing.previousPassPaced = false;
    if (gExtraFrameWait >= 1) {
      if (gExtraFrameWait >= late.carry) {
        gExtraFrameWait -= late.carry;
        late.carry = 0;
        if (gExtraFrameWait >= 1) WaitMilliseconds(gExtraFrameWait);
        gExtraFrameWait = 0;
      } else {
        late.carry -= gExtraFrameWait;
        gExtraFrameWait = 0;
      }
    }
    return;
  }

  if (pacing.previousFrameDrawn) {
    int wait = std::max(0, pacing.threeFrameBudget - pacing.durations[0] - pacing.durations[1] -
                               pacing.durations[2]);
    // Evening out three frames alone keeps any three lengths that fill the
    // budget: once a short first frame or a slow one had set them unevenly
    // (67, 33 and 0 ms at 30 frames a second), frames came in bursts for
    // good. So a frame that follows a paced one waits no longer than its
    // even share; the first pass after a late or skipped frame still catches
    // up over three. Not while an event asks for an extra wait: the pacing
    // wait counts against that, and shares that filled it every frame would
    // swallow a wait asked for every frame.
    if (pacing.previousPassPaced && gExtraFrameWait <= 0) {
      const int evenShare = (pacing.threeFrameBudget + 2) / 3;
      wait = std::min(wait, std::max(0, evenShare - pacing.durations[0]));
    }
    WaitMilliseconds(wait);
    pacing.durations[0] += wait;
    // The pacing wait counts against an event's extra wait, but never below
    // 0: a debt would swallow the next wait an event asks for.
    gExtraFrameWait = std::max(0, gExtraFrameWait - wait);
  }
  pacing.previousPassPaced = pacing.previousFrameDrawn;
  late.count = 0;
  pacing.drawThisFrame = pacing.accumulator >= 1.0f;
  if (gExtraFrameWait >= 1) {
    WaitMilliseconds(gExtraFrameWait);
    gExtraFrameWait = 0;
  }
}

void PaceFine(FramePacing& pacing, LateFrames& late) {
  ShiftDurations(pacing, GetMillisecondClock());
  late.carry = 0;
  pacing.previousPassPaced = false;
  // Wide: the longest extra wait less a short frame lies past the int range.
  WaitMilliseconds(
      std::max(0, ClampToInt32(std::int64_t{gExtraFrameWait} - pacing.durations[0] + 16)));
  // The rest on the microsecond clock; yielding keeps a processor free.
  PlatformClock& clock = CurrentPlatformClock();
  while (ProcessWindowMessages() == 0 &&
         GetMicrosecondClock() - pacing.frameStartMicroseconds <= kFineWaitMicroseconds) {
    clock.SleepMicroseconds(0);
  }
  gExtraFrameWait = 0;
  pacing.drawThisFrame = pacing.accumulator >= 1.0f;
}

// The test hook without pacing: no wait at all, every frame the drawing rate
// allows is drawn.
void PaceNone(FramePacing& pacing, LateFrames& late) {
  ShiftDurations(pacing, GetMillisecondClock());
  late = LateFrames{};
  pacing.previousPassPaced = false;
  gExtraFrameWait = 0;
  pacing.drawThisFrame = pacing.accumulator >= 1.0f;
}

void CloseWindowsAndSounds(GameScene& scene) {
  scene.messageWindow.Close();
  scene.choiceWindow.Close();
}

}  // namespace

// The budgets are rounded this way on purpose (the period is positive), so
// that they match what the game's data were made for.
int BaseFrameBudget(int framePeriod) {
  return static_cast<int>(framePeriod * 16.6 + 0.5);  // NOLINT(bugprone-incorrect-roundings)
}
int ThreeFrameBudget(int framePeriod) {
  return static_cast<int>(framePeriod * 16.6 * 3.0 + 0.5);  // NOLINT(bugprone-incorrect-roundings)
}

FrameLoopCalls DefaultFrameLoopCalls() {
  return FrameLoopCalls{[] { PollInput(gInput); }, [](GameScene& scene) { StepGameFrame(scene); },
                        PresentScreen, HandleFunctionKeys};
}

void RunGameFrames(GameScene& scene) {
  static const FrameLoopCalls calls = DefaultFrameLoopCalls();
  RunGameFrames(scene, calls);
}

void RunGameFrames(GameScene& scene, const FrameLoopCalls& calls) {
  FramePacing& pacing = scene.pacing;
  pacing.accumulator = 0.0f;
  pacing.frameStart = GetMillisecondClock();
  scene.Reset();
  pacing.baseBudget = BaseFrameBudget(gFramePeriod);
  pacing.frameBudget = pacing.baseBudget;
  pacing.durations.fill(pacing.baseBudget);
  pacing.threeFrameBudget = ThreeFrameBudget(gFramePeriod);
  pacing.previousPassPaced = false;
  LateFrames late;
  (void)ProcessWindowMessages();
  DetectJoypad(gInput);

  for (;;) {
    ForwardStopRequests();
    InjectScriptedInput();
    if (ProcessWindowMessages() != 0) return;

    pacing.drawThisFrame = false;
    pacing.accumulator += gGameSystem.GetDrawRate();
    if (PacingOff()) {
      PaceNone(pacing, late);
    } else if (gMeasuredFps < kFineWaitFps) {
      PaceCoarse(pacing, late);
    } else {
      PaceFine(pacing, late);
    }

    pacing.frameStart = GetMillisecondClock();
    pacing.frameStartMicroseconds = GetMicrosecondClock();
    // The frame drawn in the previous pass shows now, after this pass's wait.
    if (pacing.previousFrameDrawn) (void)calls.present();

    gAppState.perFrameCount = 0;
    calls.pollInput();

    if (gReplayPlaying != 0 && gReplayStopRequested != 0) {
      gReplayPlaying = 0;
      gReplayStopRequested = 0;
      gSceneNumber = 0;
      CloseWindowsAndSounds(scene);
      return;
    }

    auto& entries = gAppState.frameStartTimes;
    std::copy_backward(entries.begin(), entries.end() - 1, entries.end());
    entries[0] = GetMicrosecondClock();

    calls.stepFrame(scene);
    NoteGameFrameStepped();
    AdvanceCapturedSound(gFramePeriod);
    if (gSceneNumber == -1) return;

    (void)calls.handleFunctionKeys();
    CountFps(true,
             {gMeasuredFps, gPlaySeconds, gGameSystem.PlayMilliseconds, gAppState.secondStart});
    NoteGameFrameDone();

    if (gSceneNumber != 1) {
      CloseWindowsAndSounds(scene);
      MidiStop(GetMidiPlayer());
      StopSe(0);
      FreeSounds(1);
      return;
    }

    pacing.frameBudget = pacing.baseBudget;
    if (gReplayPlaying != 0) {
      if (gInput.liveDecide != 0) {
        pacing.frameBudget = gInput.liveSub != 0 ? kFastestForwardBudget : kFastForwardBudget;
      }
      if (gInput.liveCancel != 0) gReplayStopRequested = 1;
    }
  }
}

void SetFrameSkipLevel(int level) {
  level = std::clamp(level, 0, 2);
  gGameSystem.SetDrawRate(kDrawRates[static_cast<std::size_t>(level)]);
  gFrameSkip = level;
  gFrameSkipSetting = level;
}
