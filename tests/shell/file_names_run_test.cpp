// The whole player finding a game's files by the names its data give them
// when a zip of the game left them in the game's code page on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/images/image_codecs.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace {

constexpr std::uint32_t kColour = 0x3399CC;

constexpr int kText = 3000000;  // string variable 0

// The string command: `operation` on `text` into `target`.
EventCommand StringOp(int target, int operation, const std::string& text) {
  return zark::test::MakeCommand(122, {target, operation << 8, 0, 0}, {text});
}

// Picture 1 showing the image file `name`.
EventCommand ShowPicture(const std::string& name) {
  return zark::test::MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 0, 0, 100, 0, 0, 6579300, 0}, {name});
}

// Eight frames of the game, with a screenshot of frame 6 in `output`.
zark::test::PlayerRunResult RunWithFrameSixShot(const TempDir& game, const TempDir& output) {
  return zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=8", "ZARK_CONFIRM_ERROR_REPORTS=1",
       "ZARK_SCREENSHOT_FRAMES=6", "ZARK_SCREENSHOT_DIR=" + output.Text()});
}

// Whether the screenshot the run wrote as frame 6 shows the picture's colour.
void ExpectFrameSixShowsThePicture(const TempDir& output, const std::string& errors) {
  const std::string shot = output.Read("frame-6.png");
  const std::optional<DecodedImage> image =
      DecodeImage(reinterpret_cast<const std::uint8_t*>(shot.data()), shot.size());
  ASSERT_TRUE(image.has_value()) << errors;
  bool shows = false;
  for (const std::uint32_t pixel : image->pixels) shows = shows || (pixel & 0xFFFFFF) == kColour;
  EXPECT_TRUE(shows);
}

TEST(FileNamesRunTest, APictureNamedInTheGamesCodePageOnDiskShows) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  // "Data/Picture/画像.png" as unzip leaves it from a zip made on Japanese Windows.
  ASSERT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/Picture/\x89\xe6\x91\x9c.png", 16, 16,
                                        kColour));
  zark::test::WriteAutoRunCommonEvent(
      game, {ShowPicture("Picture/画像.png"), zark::test::MakeCommand(180, {100000})});
  TempDir output;
  const zark::test::PlayerRunResult run = RunWithFrameSixShot(game, output);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("Game_ErrorLog.txt"), "");
  ExpectFrameSixShowsThePicture(output, run.errors);
}

// A listing shows such a name as the game names it, and that name opens the
// file and is found by the existence query: a game that lists a folder and
// reads each file gets them all.
TEST(FileNamesRunTest, AListedCodePageNameOpensAndExists) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  game.Write("only/\x82\xA0.txt", "sjis-name");  // "あ.txt" in code page 932
  zark::test::WriteAutoRunCommonEvent(
      game, {StringOp(kText + 1, 7, "only"), StringOp(kText + 1, 6, "out/list.txt"),
             StringOp(kText + 2, 5, "only/\\s[1]"), StringOp(kText + 2, 6, "out/read.txt"),
             StringOp(kText + 3, 5, "<<GET_FILE_EXIST>>only/\\s[1]"),
             StringOp(kText + 3, 6, "out/exists.txt"), zark::test::MakeCommand(180, {100000})});
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=8", "ZARK_CONFIRM_ERROR_REPORTS=1"});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("out/list.txt"), "あ.txt");
  EXPECT_EQ(game.Read("out/read.txt"), "sjis-name");
  EXPECT_EQ(game.Read("out/exists.txt"), "1");
}

// Names ending in dots or spaces, as a game's texts may leave them: Windows
// drops those, so the picture, the read, the existence query and the write
// all reach the file without them.
TEST(FileNamesRunTest, NamesEndingInDotsOrSpacesReachTheFileWithout) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  ASSERT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/Picture/Face.png", 16, 16, kColour));
  game.Write("notes.txt", "notes");
  zark::test::WriteAutoRunCommonEvent(
      game, {ShowPicture("Picture/Face.png "), StringOp(kText + 1, 5, "notes.txt. "),
             StringOp(kText + 1, 6, "out/read.txt"),
             StringOp(kText + 2, 5, "<<GET_FILE_EXIST>>notes.txt "),
             StringOp(kText + 2, 6, "out/exists.txt"), StringOp(kText + 1, 6, "out/written.txt ."),
             zark::test::MakeCommand(180, {100000})});
  TempDir output;
  const zark::test::PlayerRunResult run = RunWithFrameSixShot(game, output);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(game.Read("Game_ErrorLog.txt"), "");
  EXPECT_EQ(game.Read("out/read.txt"), "notes");
  EXPECT_EQ(game.Read("out/exists.txt"), "1");
  EXPECT_EQ(game.Read("out/written.txt"), "notes");
  ExpectFrameSixShowsThePicture(output, run.errors);
}

}  // namespace
