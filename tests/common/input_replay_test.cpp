// A replay recorded in one headless run and played back in another gives the
// game the same input, and the same random numbers, on every frame. The
// recording run is a child process: this test program run again with only
// the recording test, which writes the recording's save part and what it saw
// of each frame to files.
#include <SDL.h>
#include <gtest/gtest.h>

#include "catalogue/message_catalogue.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/error_report.h"
#include "common/game_random.h"
#include "save_buffer/save_buffer.h"
#include "tests/common/input_poll_fixture.h"
#include "tests/support/replay_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

// What the game sees of one frame: the held up, down, left, right, decide,
// cancel, sub and button 11; the pressed decide, cancel, sub and button 11;
// dir8, dir4, dir4Repeat, decideRepeat; and the frame's random number.
using SeenFrame = std::array<std::int64_t, 17>;

SeenFrame See() {
  const InputState& in = gInput;
  return {in.up, in.down, in.left, in.right, in.decide, in.cancel, in.sub, in.button11,
          in.decidePressed, in.cancelPressed, in.subPressed, in.button11Pressed, in.dir8, in.dir4,
          in.dir4Repeat, in.decideRepeat,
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

// Names the file the recording run writes; set only for the child run.
constexpr const char* kRecordTo = "ZARK_REPLAY_RECORD_TO";

// The recording run, live: the title build starts a fresh recording. Writes
// what a save would hold (the open run closed) to the named file, and the
// seen frames, one line each, to that name followed by ".frames".
TEST_F(ReplayRunTest, RecordsARunForThePlaybackRun) {
  const char* path = std::getenv(kRecordTo);
  if (path == nullptr || *path == '\0') GTEST_SKIP() << "the child run of the playback test";
  GameRandom(kGameRandomSet, 4242);
  gLiveReplay = ReplayRecorder{};
  std::ofstream frames(std::string(path) + ".frames");
  for (int frame = 1; frame <= kFrames; ++frame) {
    for (const KeyChange& change : kScript) {
      if (change.frame == frame) PushKey(change.key, change.down);
    }
    Frame();
    for (const std::int64_t value : See()) frames << value << ' ';
    frames << '\n';
  }
  ReplayRecorder recording = gLiveReplay;
  recording.AddSeedMarker(GameRandom(kGameRandomRead));
  const std::vector<std::uint8_t> part = WriteReplaySavePart(recording);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(part.data()), static_cast<std::streamsize>(part.size()));
}

TEST_F(ReplayRunTest, PlaybackMatchesTheRecordedRunFrameByFrame) {
  // Run 1 in a process of its own.
  TempDir dir;
  const std::filesystem::path part = dir.Path() / "replay.part";
  const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                              std::string(kRecordTo) + "='" + part.string() + "' '" +
                              std::filesystem::read_symlink("/proc/self/exe").string() +
                              "' --gtest_filter=ReplayRunTest.RecordsARunForThePlaybackRun > '" +
                              (dir.Path() / "child.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.Read("child.txt");
  std::vector<SeenFrame> live;
  std::istringstream lines(dir.Read("replay.part.frames"));
  for (SeenFrame seen; lines >> seen[0];) {
    for (std::size_t i = 1; i < seen.size(); ++i) lines >> seen[i];
    live.push_back(seen);
  }
  ASSERT_EQ(live.size(), static_cast<std::size_t>(kFrames)) << dir.Read("child.txt");

  // Run 2, this process: the recording read back as a save's part; the keys
  // held now are not the recorded ones, and the generator is elsewhere.
  const std::string bytes = dir.Read("replay.part");
  SaveBuffer buffer;
  buffer.BeginRead(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), true, 0);
  GameRandom(kGameRandomSet, 99);
  ReplayRecorder recording;
  ASSERT_TRUE(LoadReplayRecord(recording, buffer));
  EXPECT_EQ(buffer.Position(), buffer.Size());
  EXPECT_EQ(recording.entryValues[0], 4242);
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
