// The whole player showing messages and choices, headless, with keys pressed
// by the input script: a game whose auto-run common event shows a message,
// then a message with three choices, then the message of the choice taken
// (each choice has its own; the event starts again when it ends, so the
// script takes each in turn); and the demo game's first message after New
// game on its title and the title's fade.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/shell/demo_screen_checks.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::message_run {

constexpr std::uint32_t kInk = 0xFFFFFF;
constexpr std::uint32_t kFrameColour = 0x3060C0;
constexpr std::uint32_t kChoiceCursorColour = 0xE0E000;
constexpr std::uint32_t kPauseCursorColour = 0xFF00FF;
// The message's base point with the automatic place on a 640 x 480 screen.
constexpr int kTextX = (640 / 2) / 20;
constexpr int kTextY = 480 * 19 / 30;
// Frames of the script: Enter closes the first message, Down moves the
// choice cursor, Enter takes the second choice. Every frame up to kFrames
// is kept.
constexpr int kFirstEnter = 30;
constexpr int kDown = 50;
constexpr int kSecondEnter = 60;
constexpr int kFrames = 80;
// The next two rounds: Enter closes the second choice's message, the first
// message again, then takes the first choice; Enter closes its message and
// the first message, Down twice and Enter take the third choice. Frames
// kept: each answer's message, and the choices before it.
constexpr int kSecondRound = 90;
constexpr int kFirstChoiceTaken = 140;
constexpr int kFirstChoiceMessage = 160;
constexpr int kThirdRound = 170;
constexpr int kThirdChoiceTaken = 235;
constexpr int kThirdChoiceMessage = 255;
constexpr int kRoundsEnd = 260;

zark::test::DatabaseTypeContents Retyped(zark::test::DatabaseTypeContents type,
                                         std::vector<std::int32_t> codes,
                                         std::vector<zark::test::DatabaseEntryContents> entries) {
  type.fieldCodes = std::move(codes);
  type.entries = std::move(entries);
  type.dataNames.assign(type.entries.size(), "");
  return type;
}

// The least game with window images (type 10) and text colours (type 12).
void WriteWindowGame(const TempDir& game) {
  zark::test::WriteLeastGame(game);
  zark::test::DatabaseContents system = zark::test::LeastSystemDatabase(13);
  system.types[10] = Retyped(zark::test::MakeDatabaseType("Window images", 2, 0), {2000, 1000},
                             {{{1}, {"pause.png"}}, {{1}, {"frame.png"}}, {{1}, {"cursor.png"}}});
  system.types[12] = Retyped(zark::test::MakeDatabaseType("Colours", 3, 0), {1000, 1001, 1002},
                             {{{255, 255, 255}, {}}});
  zark::test::WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);
  ASSERT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/pause.png", 16, 8, kPauseCursorColour));
  ASSERT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/frame.png", 24, 24, kFrameColour));
  ASSERT_TRUE(
      zark::test::WriteSolidPng(game.Path() / "Data/cursor.png", 24, 24, kChoiceCursorColour));

  std::vector<EventCommand> commands = {
      MakeCommand(101, {}, {"■■■■■■■■■■■■■■■■"}),
      MakeCommand(101, {}, {"■■"}),
      MakeCommand(102, {3}, {"■■■■", "■■■■", "■■■■"}),
  };
  // Each choice its own message: 4, 8 and 12 squares.
  for (int choice = 0; choice < 3; ++choice) {
    std::string squares;
    for (int n = 0; n < 4 * (choice + 1); ++n) squares += "■";
    commands.push_back(MakeCommand(401, {choice + 2}));
    commands.push_back(MakeCommand(101, {}, {squares}, 1));
    commands.push_back(MakeCommand(0, {}, {}, 1));
  }
  commands.push_back(MakeCommand(499));
  commands.push_back(MakeCommand(0));
  zark::test::WriteAutoRunCommonEvent(game, commands, "talk");
}

struct ScreenRun {
  zark::test::PlayerRunResult player;
  std::map<int, int> frames;  // frame number, graph of its screenshot
  ~ScreenRun() {
    for (const auto& [frame, graph] : frames) (void)ReleaseLibraryHandle(graph);
  }
};

// Screenshots of every frame up to `everyUntil` (the whole run when 0) and
// of the `later` ones.
void RunWithScreenshots(const std::filesystem::path& folder, const std::string& script,
                        int exitAfter, ScreenRun& run, int everyUntil = 0,
                        const std::vector<int>& later = {}) {
  TempDir shots;
  shots.Write("input.txt", script);
  std::vector<int> frames = later;
  for (int frame = 1; frame <= (everyUntil > 0 ? everyUntil : exitAfter); ++frame) {
    frames.push_back(frame);
  }
  std::string list;
  for (const int frame : frames) list += (list.empty() ? "" : ",") + std::to_string(frame);
  run.player = zark::test::RunPlayerProcess(
      folder, {"Test_Of_Main"},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(exitAfter),
       "ZARK_SCREENSHOT_FRAMES=" + list, "ZARK_SCREENSHOT_DIR=" + shots.Text(),
       "ZARK_INPUT_SCRIPT=" + (shots.Path() / "input.txt").string()});
  for (const int frame : frames) {
    const std::filesystem::path file = shots.Path() / ("frame-" + std::to_string(frame) + ".png");
    if (std::filesystem::exists(file)) run.frames[frame] = LoadGraphFromFile(file.string());
  }
}

// The rightmost inked column of the message's first line, -1 when none.
int RightmostInk(int graph) {
  for (int x = 639; x >= 0; --x) {
    for (int y = kTextY; y < kTextY + 30; ++y) {
      if (PixelColour(graph, x, y) == kInk) return x;
    }
  }
  return -1;
}

bool RegionHas(int graph, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (PixelColour(graph, x, y) == colour) return true;
    }
  }
  return false;
}

// The top row of the choice cursor (yellow, or yellow over the blue frame),
// -1 when none shows.
int CursorTop(int graph) {
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t pixel = PixelColour(graph, x, y);
      if (((pixel >> 16) & 0xFF) > 0x80 && ((pixel >> 8) & 0xFF) > 0x80 && (pixel & 0xFF) < 0x60) {
        return y;
      }
    }
  }
  return -1;
}

TEST(MessageRunTest, MessagesAndChoicesShowAndAnswerTheScriptedKeys) {
  TempDir game;
  WriteWindowGame(game);
  std::string script;
  for (const auto& [frame, key] : std::vector<std::pair<int, int>>{{kFirstEnter, 28},
                                                                   {kDown, 208},
                                                                   {kSecondEnter, 28},
                                                                   {kSecondRound, 28},
                                                                   {kSecondRound + 30, 28},
                                                                   {kFirstChoiceTaken, 28},
                                                                   {kThirdRound, 28},
                                                                   {kThirdRound + 30, 28},
                                                                   {kThirdRound + 50, 208},
                                                                   {kThirdRound + 56, 208},
                                                                   {kThirdChoiceTaken, 28}}) {
    script += std::to_string(frame) + " " + std::to_string(key) + " down\n" +
              std::to_string(frame + 2) + " " + std::to_string(key) + " up\n";
  }
  ScreenRun run;
  RunWithScreenshots(
      game.Path(), script, kRoundsEnd, run, kFrames,
      {kFirstChoiceTaken - 1, kFirstChoiceMessage, kThirdChoiceTaken - 1, kThirdChoiceMessage});
  ASSERT_EQ(run.player.exitCode, 0) << run.player.errors;
  EXPECT_EQ(run.player.errors.find('['), std::string::npos) << run.player.errors;
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "Game_ErrorLog.txt"));
  ASSERT_EQ(run.frames.size(), static_cast<std::size_t>(kFrames + 4));

  // Some frame shows the first text partly typed, and the frame before the
  // Enter shows all of it with the pause cursor.
  const int beforeEnter = run.frames[kFirstEnter - 1];
  const int whole = RightmostInk(beforeEnter);
  ASSERT_GT(whole, kTextX + 100);
  bool partly = false;
  for (int frame = 1; frame < kFirstEnter; ++frame) {
    const int right = RightmostInk(run.frames[frame]);
    partly = partly || (right > kTextX && right < whole - 40);
  }
  EXPECT_TRUE(partly);
  EXPECT_TRUE(RegionHas(beforeEnter, 0, 400, 640, 480, kPauseCursorColour));

  // After the Enter: the second, shorter message without pause cursor, the
  // choice frame and the cursor on line 0; after Down one line lower.
  const int choosing = run.frames[kDown - 1];
  const int second = RightmostInk(choosing);
  EXPECT_GT(second, kTextX);
  EXPECT_LT(second, whole - 100);
  EXPECT_FALSE(RegionHas(choosing, 0, 400, 640, 480, kPauseCursorColour));
  EXPECT_TRUE(RegionHas(choosing, 0, 0, 640, 480, kFrameColour));
  const int top0 = CursorTop(choosing);
  const int top1 = CursorTop(run.frames[kSecondEnter - 1]);
  ASSERT_NE(top0, -1);
  ASSERT_NE(top1, -1);
  EXPECT_GT(top1, top0 + 10);

  // After the second Enter the choice is delivered, the event released, and
  // the longer message after the choices shows without the choices.
  const int after = run.frames[kFrames];
  EXPECT_GT(RightmostInk(after), second + 40);
  EXPECT_LT(RightmostInk(after), whole - 40);
  EXPECT_FALSE(RegionHas(after, 0, 0, 640, 480, kFrameColour));
  EXPECT_EQ(CursorTop(after), -1);

  // The next rounds take the first and the third choice: each answer has
  // its own message, the first's shorter and the third's longer than the
  // second's, shown once the choices have gone.
  for (const int frame : {kFirstChoiceTaken - 1, kThirdChoiceTaken - 1}) {
    EXPECT_TRUE(RegionHas(run.frames[frame], 0, 0, 640, 480, kFrameColour)) << frame;
  }
  const int first = run.frames[kFirstChoiceMessage];
  const int third = run.frames[kThirdChoiceMessage];
  for (const int graph : {first, third}) {
    EXPECT_FALSE(RegionHas(graph, 0, 0, 640, 480, kFrameColour));
  }
  EXPECT_GT(RightmostInk(first), kTextX);
  EXPECT_LT(RightmostInk(first), RightmostInk(after) - 40);
  EXPECT_GT(RightmostInk(third), RightmostInk(after) + 40);
}

TEST(MessageRunTest, TheDemoOpeningShowsItsMessageAfterTheWait) {
  TempDir game;
  zark::test::demo::CopyDemoData(game);
  ScreenRun run;
  // Enter takes New game on the title.
  RunWithScreenshots(game.Path(), "35 28 down\n37 28 up\n", 90, run);
  ASSERT_EQ(run.player.exitCode, 0) << run.player.errors;
  ASSERT_EQ(run.frames.size(), 90u);
  // Ink in the text area after the wait that was not there while the
  // title showed (whatever the scene shows behind it).
  bool newInk = false;
  for (int y = kTextY; y < kTextY + 60 && !newInk; ++y) {
    for (int x = kTextX; x < 600 && !newInk; ++x) {
      newInk =
          PixelColour(run.frames[90], x, y) == kInk && PixelColour(run.frames[30], x, y) != kInk;
    }
  }
  EXPECT_TRUE(newInk);
}

}  // namespace zark::test::message_run
