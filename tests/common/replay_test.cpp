/*
 * Tests the replay recorder against its global state. Recording stores runs of packed button input
 * plus seed markers, and playback turns them back into the eight button outputs while checking
 * stored seeds. The tests also cover saving and loading the recording part, and destroying the
 * recorder. Before each test the fixture seeds the game random generator, rebuilds gLiveReplay,
 * clears the playing and stop flags, and routes error reports into a list. As a result, every
 * fresh recorder starts with a seed marker holding 12345, and reports can be compared as text.
 */
#include "common/replay.h"

#include <gtest/gtest.h>

#include "catalogue/message_catalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/error_report.h"
#include "common/game_random.h"
#include "tests/support/replay_writer.h"

namespace {

// Each captured report, as its three lines joined by "|"; an empty second and third line give
// "text||".
std::vector<std::string> gReplayReports;

void RecordReplayReport(std::string line1, std::string line2, std::string line3, bool /*flush*/) {
  gReplayReports.push_back(line1 + "|" + line2 + "|" + line3);
}

using Frame = std::array<std::uint8_t, 8>;  // up down left right decide cancel sub button11

// Bit i of the packed byte goes to field i, so 0x11 sets the first and fifth fields (up and
// decide) and clears the rest.
Frame FrameOf(std::uint8_t packed) {
  Frame frame{};
  for (int bit = 0; bit < 8; ++bit) frame[bit] = (packed >> bit) & 1;
  return frame;
}

void Record(std::uint8_t packed) {
  const Frame f = FrameOf(packed);
  RecordReplayFrame(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
}

// Prefilling with 9 makes any output that PlayReplayFrame leaves unwritten differ from both 0 and
// 1.
Frame Play() {
  Frame f;
  f.fill(9);
  PlayReplayFrame(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
  return f;
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seeding comes before the recorder is rebuilt, because the fresh recorder's opening seed
    // marker takes the random state at construction.
    GameRandom(kGameRandomSet, 12345);
    gLiveReplay = ReplayRecorder{};
    gReplayPlaying = 0;
    gReplayStopRequested = 0;
    gReplayReports.clear();
    SetErrorReportHandler(RecordReplayReport);
    // The expected report texts are the Japanese messages, so the language is set here and put
    // back in TearDown.
    gLanguage = kLanguageJapanese;
  }
  void TearDown() override {
    SetErrorReportHandler(nullptr);
    gLanguage = kLanguageEnglish;
    gLiveReplay = ReplayRecorder{};
    gReplayStopRequested = 0;
  }
};

TEST_F(ReplayTest, RecordingStartsWithTheRandomStateAndStoresRuns) {
  ASSERT_EQ(gLiveReplay.entryCounts.size(), 1u);
  EXPECT_EQ(gLiveReplay.entryCounts[0], kReplaySeedMarker);
  EXPECT_EQ(gLiveReplay.entryValues[0], 12345);

  // 500 equal frames: runs of 240 and 240; the last 20 stay open until the
  // input changes.
  for (int i = 0; i < 500; ++i) Record(0x11);
  // The leading 250 is the seed marker's count; each full run is stored as 240 frames, so 500
  // frames give 240 + 240 with 20 left open.
  EXPECT_EQ(gLiveReplay.entryCounts, (std::vector<std::uint8_t>{250, 240, 240}));
  EXPECT_EQ(gLiveReplay.runLength, 20);
  Record(0x00);
  Record(0x00);
  Record(0xFF);
  // Each change of input closes the open run: 0x00 closes the twenty 0x11 frames, and 0xFF closes
  // the two 0x00 frames, leaving 0xFF open with length 1.
  EXPECT_EQ(gLiveReplay.entryCounts, (std::vector<std::uint8_t>{250, 240, 240, 20, 2}));
  EXPECT_EQ(gLiveReplay.entryValues, (std::vector<std::int32_t>{12345, 0x11, 0x11, 0x11, 0}));

  // A seed marker closes the open run first.
  gLiveReplay.AddSeedMarker(777);
  EXPECT_EQ(gLiveReplay.entryCounts.back(), kReplaySeedMarker);
  EXPECT_EQ(gLiveReplay.entryValues.back(), 777);
  // The open 0xFF run of one frame is stored at index 5, ahead of the marker at index 6.
  EXPECT_EQ(gLiveReplay.entryCounts[5], 1);
  EXPECT_EQ(gLiveReplay.entryValues[5], 0xFF);
  EXPECT_EQ(gLiveReplay.runLength, 0);
}

// The first frames of a recording are all-zero frames: they match the
// run input of a fresh recorder and extend it.
TEST_F(ReplayTest, PlaybackGivesTheRecordedFramesThenEnds) {
  const std::vector<std::uint8_t> frames = {0x00, 0x01, 0x01, 0x30, 0x80, 0x80, 0x80, 0x0C};
  for (std::uint8_t packed : frames) Record(packed);
  Record(0x00);  // closes the last run
  ReplayRecorder recording = gLiveReplay;

  gLiveReplay = recording;
  gReplayPlaying = 1;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(Play(), FrameOf(frames[i])) << "frame " << i;
    EXPECT_EQ(gReplayStopRequested, 0);
  }
  EXPECT_EQ(gLiveReplay.framesPlayed, static_cast<int>(frames.size()));
  EXPECT_TRUE(gReplayReports.empty());

  // Once the entries are used up, playback gives an all-zero frame, requests a stop and reports
  // the end once.
  EXPECT_EQ(Play(), FrameOf(0));
  EXPECT_EQ(gReplayStopRequested, 1);
  EXPECT_EQ(gReplayReports, (std::vector<std::string>{"リプレイデータが終了しました||"}));
}

// Seed checks are passed before entry 10 and reported from there on; the
// replay goes on either way.
TEST_F(ReplayTest, SeedChecksFromTheTenthEntryOn) {
  ReplayRecorder& recorder = gLiveReplay;
  // Entries 0 and 1 are markers below index 10 and pass unchecked; the eight runs give frames 1 to
  // 8. Entry 10 stores 999 against the current 12345 and is reported, entry 11 matches, and entry
  // 12 gives frame 9.
  recorder.entryCounts = {250, 251, 1, 1, 1, 1, 1, 1, 1, 1, 251, 251, 1};
  recorder.entryValues = {5, 6, 1, 2, 3, 4, 5, 6, 7, 8, 999, 12345, 9};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(Play(), FrameOf(static_cast<std::uint8_t>(i)));
  EXPECT_TRUE(gReplayReports.empty());
  EXPECT_EQ(Play(), FrameOf(9));
  EXPECT_EQ(gReplayReports,
            (std::vector<std::string>{"乱数シードが違います 保存=999 現在=12345||"}));
  EXPECT_EQ(recorder.playPosition, 12);
  // Playback counts a run down in place, so entry 12's single frame leaves 0.
  EXPECT_EQ(recorder.entryCounts[12], 0);  // used up
}

// The error report polls input while it waits, and during a replay each
// poll plays a frame from inside the report.
std::vector<Frame> gFramesPlayedDuringReport;
void PlayWhileReporting(std::string, std::string, std::string, bool) {
  while (gFramesPlayedDuringReport.size() < 3) gFramesPlayedDuringReport.push_back(Play());
}

TEST_F(ReplayTest, AReportThatPollsInputDoesNotMeetTheSameMarkerAgain) {
  ReplayRecorder& recorder = gLiveReplay;
  recorder.entryCounts = {250, 1, 1, 1, 1, 1, 1, 1, 1, 1, 251, 2, 1};
  recorder.entryValues = {5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 999, 4, 8};
  // These nine plays use up the nine one-frame runs, so the next Play meets the mismatching marker
  // at index 10.
  for (int i = 0; i < 9; ++i) Play();
  gFramesPlayedDuringReport.clear();
  SetErrorReportHandler(PlayWhileReporting);
  EXPECT_EQ(Play(), FrameOf(0));
  // The nested plays take entry 11 twice and entry 12 once. The outer Play then finds nothing left
  // and stops, rather than reporting index 10 a second time.
  EXPECT_EQ(gFramesPlayedDuringReport, (std::vector<Frame>{FrameOf(4), FrameOf(4), FrameOf(8)}));
  EXPECT_EQ(gReplayStopRequested, 1);
}

// Writes the given entries with an independent count, so a damaged case can store a count that
// disagrees with its entries. The constructor's seed entry is cleared first so it is not written.
std::vector<std::uint8_t> SavePart(std::int32_t count,
                                   const std::vector<std::pair<int, std::int32_t>>& entries) {
  ReplayRecorder recorder;
  recorder.entryCounts.clear();
  recorder.entryValues.clear();
  for (const auto& [entry_count, value] : entries) {
    recorder.entryCounts.push_back(static_cast<std::uint8_t>(entry_count));
    recorder.entryValues.push_back(value);
  }
  return zark::test::WriteReplaySavePart(recorder, count);
}

SaveBuffer BufferOf(std::vector<std::uint8_t> bytes) {
  SaveBuffer buffer;
  buffer.BeginRead(bytes, true, 0);
  return buffer;
}

TEST_F(ReplayTest, SavePart) {
  // The writer stores no recording.
  SaveBuffer written;
  // A single zero byte is all that is written for the live recording.
  EXPECT_TRUE(SaveReplayRecord(gLiveReplay, written));
  EXPECT_EQ(std::vector<std::uint8_t>(written.Data().begin(), written.Data().end()),
            (std::vector<std::uint8_t>{0}));

  // Reading the single byte 0 leaves the recorder as constructed.
  ReplayRecorder recorder;
  const ReplayRecorder constructed = recorder;
  SaveBuffer empty_part =
      BufferOf(std::vector<std::uint8_t>(written.Data().begin(), written.Data().end()));
  EXPECT_TRUE(LoadReplayRecord(recorder, empty_part));
  EXPECT_EQ(recorder.entryCounts, constructed.entryCounts);
  EXPECT_EQ(recorder.entryValues, constructed.entryValues);

  SaveBuffer part = BufferOf(SavePart(4, {{250, -7}, {240, 0x11}, {251, 123456}, {3, 0xFF}}));
  ASSERT_TRUE(LoadReplayRecord(recorder, part));
  EXPECT_EQ(recorder.entryCounts, (std::vector<std::uint8_t>{250, 240, 251, 3}));
  EXPECT_EQ(recorder.entryValues, (std::vector<std::int32_t>{-7, 0x11, 123456, 0xFF}));
  // A good part is read to its last byte with no overrun.
  EXPECT_EQ(part.Position(), part.Size());
  EXPECT_FALSE(part.Overrun());
}

TEST_F(ReplayTest, DamagedSaveParts) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::size_t entriesKept;
  } cases[] = {
      {"empty", {}, 1},
      {"no count", {1, 2, 0}, 1},
      {"cut in an entry", SavePart(2, {{240, 1}, {250, 0}}), 1},
      {"count beyond the bytes", SavePart(0x7FFFFFFF, {{1, 1}, {2, 2}}), 2},
      {"negative count", SavePart(-1, {{1, 1}}), 1},
  };
  for (Case& c : cases) {
    // Dropping the last two bytes cuts the second entry short. The bytes can only be trimmed here
    // because SavePart builds them at run time.
    if (std::string(c.what) == "cut in an entry") c.bytes.resize(c.bytes.size() - 2);
    ReplayRecorder recorder;
    SaveBuffer buffer = BufferOf(c.bytes);
    EXPECT_FALSE(LoadReplayRecord(recorder, buffer)) << c.what;
    EXPECT_TRUE(buffer.Overrun()) << c.what;
    EXPECT_EQ(recorder.entryCounts.size(), c.entriesKept) << c.what;
    // The capacity bound fails if the loader reserves room from a stored count such as 0x7FFFFFFF
    // instead of growing as entries are read.
    EXPECT_LE(recorder.entryCounts.capacity(), 16u) << c.what;
  }
}

TEST_F(ReplayTest, DestroyReleasesTheEntries) {
  for (int i = 0; i < 1000; ++i) Record(static_cast<std::uint8_t>(i));
  DestroyReplayRecorder(gLiveReplay);
  // A zero capacity shows that the storage was released, not just emptied.
  EXPECT_EQ(gLiveReplay.entryCounts.capacity(), 0u);
  EXPECT_EQ(gLiveReplay.entryValues.capacity(), 0u);
}

}  // namespace
