// The whole player starting a game whose data folder holds archives: only
// small ones are read into memory at start-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "data/archive_keys.h"
#include "platform/images/graphs.h"
#include "tests/support/archive_writer.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::archive_preload_run {

namespace fs = std::filesystem;

constexpr int kNoKeep = 6579300;

// A picture folder archive grown (sparse, costing no disk) to 4 GiB and
// 1 MiB, whose size past 4 GiB alone would look small: the game starts and
// shows its picture from it without reading it whole.
TEST(ArchivePreloadRunTest, AnArchiveOfFourGigabytesIsNotReadIntoMemory) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  TempDir images;
  ASSERT_TRUE(zark::test::WriteSolidPng(images.Path() / "x.png", 32, 32, 0xFF0000));
  ArchiveWriterOptions options;
  options.keyText = ArchiveKeyTextForKind(kArchiveKindScheme0);
  options.keyScheme = *KeySchemeOfArchiveKind(kArchiveKindScheme0);
  // A plain header block: the bytes added at the end are never read.
  options.codedHeaderBlock = false;
  ArchiveWriter writer(options);
  writer.AddFile("x.png", images.Read("x.png"));
  game.Write("Data/Picture.zark", writer.Build());
  fs::resize_file(game.Path() / "Data/Picture.zark", (std::uint64_t{4} << 30) + (1 << 20));
  zark::test::WriteAutoRunCommonEvent(
      game,
      {MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0},
                   {"Picture/x.png"}),
       MakeCommand(180, {100000})},
      "preload");
  TempDir shots;
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=12", "ZARK_SCREENSHOT_FRAMES=10",
       "ZARK_SCREENSHOT_DIR=" + shots.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_LT(run.peakBytes, std::int64_t{1} << 30) << "the archive was read into memory";
  const int shot = LoadGraphFromFile((shots.Path() / "frame-10.png").string());
  ASSERT_NE(shot, -1);
  EXPECT_EQ(zark::test::PixelColour(shot, 116, 116) & 0xFFFFFF, 0xFF0000U)
      << "the picture comes from the archive";
  (void)ReleaseLibraryHandle(shot);
}

}  // namespace zark::test::archive_preload_run
