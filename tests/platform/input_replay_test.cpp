// A replay recorded in one headless run and played back in another gives the
// game the same input, and the same random numbers, on every frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include "catalogue/message_catalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/common/error_report.h"
#include "shell/common/game_random.h"
#include "tests/platform/input_poll_fixture.h"

namespace zark::test {
namespace {

// What the game sees of one frame.
struct SeenFrame {
  std::array<int, 8> held;  // up down left right decide cancel sub button11
  std::array<int, 4> pressed;
  int dir8, dir4, dir4Repeat, decideRepeat;
  std::uint32_t random;
  bool operator==(const SeenFrame&) const = default;
};

SeenFrame See() {
  const InputState& in = gInput;
  return {{in.up, in.down, in.left, in.right, in.decide, in.cancel, in.sub, in.button11},
          {in.decidePressed, in.cancelPressed, in.subPressed, in.button11Pressed},
          in.dir8,
          in.dir4,
          in.dir4Repeat,
          in.decideRepeat,
          // The game draws from the generator every frame, as moving
          // characters do.
          GameRandom(kGameRandomAdvance)};
}

// Key changes at frame numbers of the live run.
struct KeyChange {
  int frame;
  SDL_Scancode key;
  bool down;
};
const std::vector<KeyChange> kScript = {
    {2, SDL_SCANCODE_RIGHT, true}, {5, SDL_SCANCODE_UP, true},    {9, SDL_SCANCODE_RIGHT, false},
    {12, SDL_SCANCODE_Z, true},    {40, SDL_SCANCODE_Z, false},   {41, SDL_SCANCODE_UP, false},
    {45, SDL_SCANCODE_X, true},    {46, SDL_SCANCODE_C, true},    {50, SDL_SCANCODE_X, false},
    {50, SDL_SCANCODE_C, false},   {60, SDL_SCANCODE_DOWN, true}, {330, SDL_SCANCODE_DOWN, false},
};
constexpr int kFrames = 340;

std::vector<std::string> gReports;
void RecordReport(std::string line1, std::string, std::string, bool) { gReports.push_back(line1); }

using ReplayRunTest = InputPollTest;

TEST_F(ReplayRunTest, PlaybackMatchesTheRecordedRunFrameByFrame) {
  // Run 1, live: the title build starts a fresh recording.
  GameRandom(kGameRandomSet, 4242);
  gLiveReplay = ReplayRecorder{};
  std::vector<SeenFrame> live;
  for (int frame = 1; frame <= kFrames; ++frame) {
    for (const KeyChange& change : kScript) {
      if (change.frame == frame) PushKey(change.key, change.down);
    }
    Frame();
    live.push_back(See());
  }
  // What a save would hold: the entries, the open run closed.
  ReplayRecorder recording = gLiveReplay;
  recording.AddSeedMarker(GameRandom(kGameRandomRead));
  EXPECT_EQ(recording.entryValues[0], 4242);

  // Run 2, another platform start: the keys held now are not the recorded
  // ones, and the generator has moved on.
  ShutDownPlatform();
  ASSERT_EQ(InitializePlatform(), 0);
  ResetGameInput();
  GameRandom(kGameRandomSet, 99);
  SetErrorReportHandler(RecordReport);
  gReports.clear();
  PushKey(SDL_SCANCODE_LEFT, true);
  PushKey(SDL_SCANCODE_X, true);

  gLiveReplay = recording;
  gReplayPlaying = 1;
  gReplayStopRequested = 0;
  GameRandom(kGameRandomSet, static_cast<std::uint32_t>(gLiveReplay.entryValues[0]));
  for (int frame = 1; frame <= kFrames; ++frame) {
    Frame();
    ASSERT_EQ(See(), live[frame - 1]) << "frame " << frame;
    EXPECT_EQ(gInput.liveCancel, 1);  // the live buttons still steer the replay
  }
  EXPECT_EQ(gLiveReplay.framesPlayed, kFrames);
  EXPECT_TRUE(gReports.empty());

  // The recording is used up: the next poll reports the end and asks to
  // stop; polls after it change nothing.
  Frame();
  EXPECT_EQ(gReplayStopRequested, 1);
  EXPECT_EQ(gReports,
            (std::vector<std::string>{TranslateTextUtf8(u"リプレイデータが終了しました")}));
  EXPECT_EQ(gInput.down, 0);
  EXPECT_EQ(gInput.dir8, 0);
  PushKey(SDL_SCANCODE_Z, true);
  Frame();
  EXPECT_EQ(gInput.keys[0x2C], 0);
  SetErrorReportHandler(nullptr);
}

}  // namespace
}  // namespace zark::test
