// The whole player running games whose auto-run common event takes
// screenshots or starts the program again through the system command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/common_event.h"
#include "platform/images/image_codecs.h"
#include "tests/shell/demo_screen_checks.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/http_test_server.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace zark::test::file_system_run {

// A game (the least one unless given) whose only common event runs by
// itself while normal variable 0 is 0.
void WriteGame(const zark::test::TempDir& game, const std::vector<EventCommand>& commands,
               bool leastGame = true) {
  if (leastGame) zark::test::WriteLeastGame(game);
  zark::test::WriteAutoRunCommonEvent(game, commands, "files");
}

std::optional<DecodedImage> Decode(const std::string& bytes) {
  return DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The demo's map on screen: the PNG the event writes holds the pixels of
// the frame shown when it ran, and the JPEG is close to them.
TEST(FileSystemRunTest, ScreenshotsHoldTheFrameShown) {
  zark::test::TempDir game;
  zark::test::TempDir shots;
  zark::test::demo::CopyDemoData(game);
  WriteGame(game,
            {MakeCommand(180, {20}), MakeCommand(1000, {4, 0}, {"shot.png"}),
             MakeCommand(1000, {0, 0}, {"shot.jpg"}), MakeCommand(180, {100000})},
            false);
  std::string frames;
  for (int f = 10; f <= 40; ++f) frames += (frames.empty() ? "" : ",") + std::to_string(f);
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=45", "ZARK_SCREENSHOT_FRAMES=" + frames,
       "ZARK_SCREENSHOT_DIR=" + shots.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::optional<DecodedImage> png = Decode(game.Read("shot.png"));
  const std::optional<DecodedImage> jpeg = Decode(game.Read("shot.jpg"));
  ASSERT_TRUE(png && jpeg);
  // Something is shown: the comparison means something.
  EXPECT_NE(std::count(png->pixels.begin(), png->pixels.end(), png->pixels[0]),
            static_cast<std::ptrdiff_t>(png->pixels.size()));
  std::optional<DecodedImage> frame;
  for (int f = 10; f <= 40 && !frame; ++f) {
    std::optional<DecodedImage> shown = Decode(shots.Read("frame-" + std::to_string(f) + ".png"));
    if (shown && shown->width == png->width && shown->height == png->height &&
        shown->pixels == png->pixels) {
      frame = std::move(shown);
    }
  }
  ASSERT_TRUE(frame) << "the PNG equals none of the frames shown";
  ASSERT_EQ(jpeg->pixels.size(), frame->pixels.size());
  long long error = 0;
  for (std::size_t i = 0; i < jpeg->pixels.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      error += std::abs(static_cast<int>(jpeg->pixels[i] >> shift & 0xFF) -
                        static_cast<int>(frame->pixels[i] >> shift & 0xFF));
    }
  }
  EXPECT_LT(error / static_cast<long long>(jpeg->pixels.size() * 3), 12);
}

// The system command's restart is the restart command's: the program starts
// again in the game's folder with its arguments.
TEST(FileSystemRunTest, TheRestartSubCommandStartsTheProgramAgain) {
  zark::test::TempDir game;
  zark::test::TempDir tools;
  zark::test::TempDir states;
  WriteGame(game, {MakeCommand(180, {3}), MakeCommand(10001, {14}, {""}), MakeCommand(180, {1})});
  tools.Write("record.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> restarted.txt; done\n");
  std::filesystem::permissions(tools.Path() / "record.sh", std::filesystem::perms::owner_all);
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {"a b"},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=600", "ZARK_STATE_FRAMES=30",
       "ZARK_STATE_DIR=" + states.Text(),
       "ZARK_RESTART_PROGRAM=" + (tools.Path() / "record.sh").string()});
  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(states.Path() / "state-30.json"))
      << "restarted long before the frames were up";
  EXPECT_EQ(game.Read("restarted.txt"), "a b\n");
}

// Files made read-only keep their contents whatever writes them: a
// download, a zip's entry, the file command's copy, delete and screenshots,
// and the system command's copy and screenshot, as the save and the text
// output already refused to.
TEST(FileSystemRunTest, AReadOnlyFileIsReplacedByNoCommand) {
  namespace fs = std::filesystem;
  zark::test::TempDir served;
  served.Write("new.txt", "NEW");
  ASSERT_TRUE(
      zark::test::WriteZipFile((served.Path() / "pack.zip").string(), {{"ro_zip.txt", "NEW"}}));
  zark::test::HttpTestServer server(served.Text());
  ASSERT_NE(server.Port(), 0);
  zark::test::TempDir game;
  WriteGame(
      game,
      {MakeCommand(260, {2, 0}, {server.Url("/file/new.txt"), "ro_download.txt"}),
       MakeCommand(260, {2, -5}, {server.Url("/file/pack.zip"), ""}),
       MakeCommand(1000, {2, 0}, {"new.txt", "ro_copy.txt"}),
       MakeCommand(10001, {18}, {"new.txt>>ro_system.txt"}),
       MakeCommand(1000, {3, 0}, {"ro_delete.txt"}), MakeCommand(1000, {4, 0}, {"ro_shot.png"}),
       MakeCommand(1000, {0, 0}, {"ro_shot.jpg"}), MakeCommand(10001, {17}, {"ro_system.jpg"}),
       MakeCommand(260, {2, 0}, {server.Url("/file/new.txt"), "written.txt"}), MakeCommand(175)});
  game.Write("new.txt", "NEW");
  const std::vector<std::string> kept = {"ro_download.txt", "ro_zip.txt",    "ro_copy.txt",
                                         "ro_system.txt",   "ro_delete.txt", "ro_shot.png",
                                         "ro_shot.jpg",     "ro_system.jpg"};
  for (const std::string& name : kept) {
    game.Write(name, "OLD");
    fs::permissions(game.Path() / name,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=3000", "ZARK_CONFIRM_ERROR_REPORTS=1"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(game.Read("written.txt"), "NEW") << "the run reached its end";
  for (const std::string& name : kept) EXPECT_EQ(game.Read(name), "OLD") << name;
  // Each refusal is reported.
  const std::string log = game.Read("Game_ErrorLog.txt");
  EXPECT_NE(log.find("ro_download.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("ro_zip.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("ro_copy.txt"), std::string::npos) << log;
}

// A URL that names no file is reported once, as the download's end; the
// command's own report of a download still running is not made, as none
// runs. A second download while one runs still gets that report.
TEST(FileSystemRunTest, ADownloadRefusedForItsUrlIsReportedOnce) {
  zark::test::HttpTestServer server;
  ASSERT_NE(server.Port(), 0);
  constexpr const char* kRunning = "前のインターネット接続が未終了です";
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "one running" : "no file name");
    zark::test::TempDir game;
    std::vector<EventCommand> commands;
    if (second) {
      commands.push_back(MakeCommand(260, {1, 3000001}, {server.Url("/stall/a.bin?s=5"), ""}));
      commands.push_back(MakeCommand(260, {1, 3000002}, {server.Url("/data/b.bin"), ""}));
    } else {
      commands.push_back(MakeCommand(260, {1, 3000002}, {"http://127.0.0.1:9/x/..", ""}));
    }
    commands.push_back(MakeCommand(180, {100000}));
    WriteGame(game, commands);
    const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
        game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=20", "ZARK_CONFIRM_ERROR_REPORTS=1"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string log = game.Read("Game_ErrorLog.txt");
    EXPECT_EQ(log.find(kRunning) != std::string::npos, second) << log;
    EXPECT_EQ(log.find("URLにファイル名が指定されていません") != std::string::npos, !second) << log;
  }
}

// Two parallel events: the first downloads a text that names its own
// self variable, the second asks for a download in the same frame and is
// refused. The refusal changes nothing: the text is still compiled as the
// first event's.
TEST(FileSystemRunTest, ARefusedDownloadLeavesTheRunningOnesCaller) {
  constexpr std::int32_t kText = 3000000;   // string variable 0
  constexpr std::int32_t kSelf0 = 1600000;  // the common event's self variable 0
  zark::test::HttpTestServer server;
  ASSERT_NE(server.Port(), 0);
  const auto event = [](int seed, const char* name, std::vector<EventCommand> commands) {
    commands.push_back(MakeCommand(180, {100000}));
    return CommonEventWhile(seed, name, std::move(commands), kCommonEventParallelWhileCondition,
                            2000000, 0);
  };
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "a second download refused" : "one download");
    zark::test::TempDir game;
    zark::test::WriteLeastGame(game);
    std::vector<EventCommand> second = {MakeCommand(121, {kSelf0, 222, 0, 0})};
    if (refused) {
      second.push_back(
          MakeCommand(260, {1, kText + 2}, {server.Url("/text/b.txt?t=%5Ccself%5B0%5D"), ""}));
    }
    CommonEventFileContents contents;
    contents.events = {
        event(0, "first",
              {MakeCommand(121, {kSelf0, 111, 0, 0}),
               MakeCommand(260, {1, kText + 1}, {server.Url("/text/a.txt?t=%5Ccself%5B0%5D"), ""}),
               MakeCommand(180, {30}), MakeCommand(122, {kText + 1, 6 << 8, 0, 0}, {"first.txt"})}),
        event(1, "second", second)};
    game.Write("Data/BasicData/CommonEvent.dat", AsText(WriteCommonEventFile(contents)));
    const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
        game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=60", "ZARK_CONFIRM_ERROR_REPORTS=1"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(game.Read("first.txt"), "111");
  }
}

}  // namespace zark::test::file_system_run
