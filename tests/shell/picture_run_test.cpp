// Whole-program runs: an auto-run common event shows a picture, moves it with
// a delay and erases it; another tints the screen and cross-fades it. The
// frames are read back from the screenshot hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/common_events.h"
#include "platform/images/graphs.h"
#include "tests/platform/movie_writer.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/http_test_server.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"
#include "tests/support/zip_writer.h"

namespace zark::test::picture_run {

constexpr int kFrames = 110;
constexpr int kNoKeep = 6579300;

// Runs `commands` as the game's auto-run common event (once: it ends in a
// long wait) and returns the colour at each (x, y) of each frame 1..kFrames.
// `addFiles` writes more files into the game.
std::map<int, std::vector<std::uint32_t>> RunEvent(
    std::vector<EventCommand> commands, const std::vector<std::pair<int, int>>& points,
    const std::function<void(const TempDir&)>& addFiles = {}) {
  TempDir game;
  zark::test::WriteLeastGame(game);
  if (addFiles) addFiles(game);
  EXPECT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/Picture/red.png", 32, 32, 0xFF0000));
  EXPECT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/Picture/white.png", 32, 32, 0xFFFFFF));
  commands.push_back(MakeCommand(180, {10000}));
  zark::test::WriteAutoRunCommonEvent(game, commands, "pictures");
  TempDir shots;
  std::string frames;
  for (int f = 1; f <= kFrames; ++f) frames += (f > 1 ? "," : "") + std::to_string(f);
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kFrames),
       "ZARK_SCREENSHOT_FRAMES=" + frames, "ZARK_SCREENSHOT_DIR=" + shots.Text()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::map<int, std::vector<std::uint32_t>> colours;
  for (int f = 1; f <= kFrames; ++f) {
    const auto file = shots.Path() / ("frame-" + std::to_string(f) + ".png");
    if (!std::filesystem::exists(file)) continue;
    const int graph = LoadGraphFromFile(file.string());
    for (const auto& [x, y] : points) colours[f].push_back(PixelColour(graph, x, y));
    (void)ReleaseLibraryHandle(graph);
  }
  return colours;
}

// The first frame from `from` on whose colour at point `i` satisfies `test`.
template <typename Test>
int FirstFrame(const std::map<int, std::vector<std::uint32_t>>& colours, int from, std::size_t i,
               Test test) {
  for (const auto& [frame, values] : colours) {
    if (frame >= from && test(values[i])) return frame;
  }
  return -1;
}

TEST(PictureRunTest, APictureShowsMovesAfterItsDelayAndFadesOut) {
  // Show 1 at (100, 100); move it 100 pixels right over 30 frames after a
  // delay of 10; wait 45; erase it over 20 frames.
  std::vector<EventCommand> commands = {
      MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0},
                  {"Picture/red.png"}),
      MakeCommand(150, {1, 1, 30, 0, 0, -1000000, -1000000, 200, 100, 100, 0, 0, kNoKeep, 10}),
      MakeCommand(180, {45}),
      MakeCommand(150, {2, 1, 20}),
  };
  // Sample points: the start place, the middle of the way, the target.
  const auto colours = RunEvent(commands, {{116, 116}, {166, 116}, {216, 116}, {231, 116}});
  ASSERT_FALSE(colours.empty());
  const auto red = [](std::uint32_t c) { return c == 0xFF0000u; };
  const int shown = FirstFrame(colours, 1, 0, red);
  ASSERT_GT(shown, 0);
  // During the delay the picture stays at its start.
  EXPECT_TRUE(red(colours.at(shown + 9)[0]));
  EXPECT_FALSE(red(colours.at(shown + 9)[1]));
  // Part way along: it has left the start and not yet reached the target.
  const int middle = FirstFrame(colours, shown, 1, red);
  ASSERT_GT(middle, shown + 10);
  EXPECT_LT(middle, shown + 10 + 30);
  EXPECT_FALSE(red(colours.at(middle)[0]));
  EXPECT_FALSE(red(colours.at(middle)[3]));
  // At its target: from about 40 frames after the show.
  const int arrived = FirstFrame(colours, shown, 3, red);
  ASSERT_GT(arrived, 0);
  EXPECT_NEAR(arrived, shown + 40, 2);
  EXPECT_TRUE(red(colours.at(arrived)[2]));
  // Then the fade: darker red, and finally gone.
  const int fading = FirstFrame(colours, arrived, 2, [](std::uint32_t c) {
    return c != 0xFF0000u && (c >> 16) > 0x20 && (c & 0xFFFF) == 0;
  });
  ASSERT_GT(fading, arrived);
  const int gone = FirstFrame(colours, fading, 2, [](std::uint32_t c) { return (c >> 16) == 0; });
  ASSERT_GT(gone, fading);
  EXPECT_NEAR(gone - fading, 20, 3);
}

// A game saved while a picture moves and loaded in the next run shows the
// picture where it was going, at once: not flying in from the top-left
// corner, nor fading in again. So for a move by position and a move of the
// four corners.
TEST(PictureRunTest, APictureSavedInTheMiddleOfAMoveLoadsAtItsTarget) {
  // The corner form: the first corner in the position's place, the other
  // three after the common arguments.
  std::vector<std::int32_t> corners = {1 | (1 << 26), 1,   60,  0,       0,   1,   255, 300, 100,
                                       100,           0,   0,   kNoKeep, 0,   1,   100, 100, 100,
                                       100,           332, 100, 300,     132, 332, 132};
  const std::vector<std::int32_t> position = {1,   1,   60,  0, 0, -1000000, -1000000,
                                              300, 100, 100, 0, 0, kNoKeep,  0};
  for (const auto& move : {position, corners}) {
    SCOPED_TRACE(move.size() == corners.size() ? "corners" : "position");
    TempDir game;
    zark::test::WriteLeastGameWithVariables(game);
    ASSERT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/Picture/red.png", 32, 32, 0xFF0000));
    zark::test::WriteAutoRunCommonEvent(
        game,
        {MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0},
                     {"Picture/red.png"}),
         MakeCommand(150, move), MakeCommand(180, {20}), MakeCommand(121, {2000000, 1, 0, 4 | 8}),
         MakeCommand(220, {0, 1}), MakeCommand(180, {10000})},
        "saves");
    ASSERT_EQ(zark::test::RunPlayerProcess(game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30"})
                  .exitCode,
              0);
    zark::test::WriteAutoRunCommonEvent(
        game, {MakeCommand(180, {2}), MakeCommand(220, {1, 1}), MakeCommand(180, {10000})},
        "loads");
    TempDir shots;
    const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
        game.Path(), {},
        {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=12", "ZARK_SCREENSHOT_FRAMES=6,12",
         "ZARK_SCREENSHOT_DIR=" + shots.Text()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const int frame : {6, 12}) {
      const int shot =
          LoadGraphFromFile((shots.Path() / ("frame-" + std::to_string(frame) + ".png")).string());
      ASSERT_NE(shot, -1) << frame;
      // Red, darkened only by the screen's fade-in after the load.
      const std::uint32_t target = PixelColour(shot, 316, 116) & 0xFFFFFF;
      EXPECT_GT(target >> 16, 0x10u) << frame << ": at the target";
      EXPECT_EQ(target & 0xFFFF, 0u) << frame;
      EXPECT_EQ(PixelColour(shot, 16, 16) & 0xFF0000, 0u) << frame << ": not at the corner";
      (void)ReleaseLibraryHandle(shot);
    }
  }
}

// The player opens the movie libraries only when a movie is first shown:
// a movie picture in the running player shows its frames.
// The frames of any width are shown to their last column, and the player
// plays them to the end of the run: the conversion writes its rows in blocks
// of 16 pixels, past the end of a row of another width.
TEST(PictureRunTest, AMoviePictureShowsItsFramesInThePlayer) {
  const auto green = [](std::uint32_t c) {
    return std::abs(static_cast<int>(c >> 16 & 0xFF)) < 24 &&
           std::abs(static_cast<int>(c >> 8 & 0xFF) - 0xC0) < 24 && (c & 0xFF) < 24;
  };
  for (const int width : {32, 24, 36, 424}) {
    SCOPED_TRACE(width);
    const std::vector<EventCommand> commands = {
        MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0},
                    {"Movie/clip.mpg"}),
    };
    const TestMovie movie{.width = width, .colours = std::vector<std::uint32_t>(50, 0x00C000)};
    const auto colours =
        RunEvent(commands, {{116, 112}, {100 + width - 1, 112}}, [&](const TempDir& game) {
          ASSERT_TRUE(zark::test::WriteTestMovie(game.Path() / "Data/Movie/clip.mpg", movie));
        });
    EXPECT_GT(FirstFrame(colours, 1, 0, green), 0) << "the movie's frames are not shown";
    EXPECT_GT(FirstFrame(colours, 1, 1, green), 0) << "the last column is not shown";
  }
}

// A picture drawn through a mask that blocks everything stays hidden, also
// while a screen filter has the frame drawn into the work screen.
TEST(PictureRunTest, TheMaskHoldsUnderAScreenFilter) {
  struct Case {
    bool filter;
    bool masked;
    bool shown;
  };
  for (const Case c :
       {Case{false, true, false}, Case{true, true, false}, Case{true, false, true}}) {
    SCOPED_TRACE(std::to_string(c.filter) + " " + std::to_string(c.masked));
    std::vector<EventCommand> commands = {
        MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0},
                    {"Picture/white.png"}),
    };
    if (c.masked) {
      // The whole mask set, and picture 1 drawn through it.
      commands.push_back(MakeCommand(290, {3 | 4 << 4, 0}));
      commands.push_back(MakeCommand(290, {3 | 1 << 4, 0, 1, 1}));
    }
    // The colour filter that turns everything to old gold, at once.
    if (c.filter) commands.push_back(MakeCommand(290, {2 | 12 << 4, 0, 0, 0, 35, -60, 0}));
    const auto colours = RunEvent(commands, {{116, 116}});
    ASSERT_FALSE(colours.empty());
    const auto bright = [](std::uint32_t c) {
      return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) > 300;
    };
    EXPECT_EQ(FirstFrame(colours, 1, 0, bright) > 0, c.shown);
  }
}

// A download that replaces the file a picture shows: the picture shows the
// new image, as after a screenshot over the file.
TEST(PictureRunTest, APictureShowsTheFileADownloadReplaced) {
  TempDir served;
  ASSERT_TRUE(zark::test::WriteSolidPng(served.Path() / "x.png", 32, 32, 0x00FF00));
  ASSERT_TRUE(zark::test::WriteZipFile((served.Path() / "pack.zip").string(),
                                       {{"Picture/x.png", served.Read("x.png")}}));
  zark::test::HttpTestServer server(served.Text());
  ASSERT_NE(server.Port(), 0);
  struct Case {
    int kind;  // 0 a file, -5 a zip unpacked into the destination
    const char* served;
    const char* destination;
  };
  // The data folder however the game spells it.
  for (const Case c :
       {Case{0, "/file/x.png", "Data/Picture/"}, Case{0, "/file/x.png", "data/picture/"},
        Case{0, "/file/x.png", "Data\\Picture\\x.png"}, Case{-5, "/file/pack.zip", "Data/"}}) {
    SCOPED_TRACE(c.destination);
    const std::vector<EventCommand> commands = {
        MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0},
                    {"Picture/x.png"}),
        MakeCommand(180, {5}),
        // The download waits.
        MakeCommand(260, {2, c.kind}, {server.Url(c.served), c.destination}),
    };
    const auto colours = RunEvent(commands, {{116, 116}}, [](const TempDir& game) {
      ASSERT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/Picture/x.png", 32, 32, 0xFF0000));
    });
    ASSERT_FALSE(colours.empty());
    const auto red = [](std::uint32_t c) { return (c & 0xFFFFFF) == 0xFF0000u; };
    const auto green = [](std::uint32_t c) { return (c & 0xFFFFFF) == 0x00FF00u; };
    const int shown = FirstFrame(colours, 1, 0, red);
    ASSERT_GT(shown, 0);
    EXPECT_GT(FirstFrame(colours, shown, 0, green), shown) << "the old image stayed";
  }
}

// A screenshot written over the file a picture shows: the picture shows the
// screenshot (the screen's dark corner where the red square was), whichever
// slashes the show and the screenshot name it with.
TEST(PictureRunTest, APictureShowsTheScreenshotWrittenOverItsFile) {
  struct Case {
    const char* shown;
    const char* written;
  };
  for (const Case c :
       {Case{"Picture/x.png", "Data/Picture/x.png"}, Case{"Picture\\x.png", "Data\\Picture\\x.png"},
        Case{"Picture\\x.png", "Data/Picture/x.png"}}) {
    SCOPED_TRACE(c.shown + std::string(" ") + c.written);
    const std::vector<EventCommand> commands = {
        MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0}, {c.shown}),
        MakeCommand(180, {5}),
        MakeCommand(1000, {4, 0}, {c.written}),
    };
    const auto colours = RunEvent(commands, {{116, 116}}, [](const TempDir& game) {
      ASSERT_TRUE(zark::test::WriteSolidPng(game.Path() / "Data/Picture/x.png", 32, 32, 0xFF0000));
    });
    ASSERT_FALSE(colours.empty());
    const auto red = [](std::uint32_t c) { return (c & 0xFFFFFF) == 0xFF0000u; };
    const auto notRed = [](std::uint32_t c) { return (c & 0xFFFFFF) != 0xFF0000u; };
    const int shown = FirstFrame(colours, 1, 0, red);
    ASSERT_GT(shown, 0);
    EXPECT_GT(FirstFrame(colours, shown, 0, notRed), shown) << "the old image stayed";
  }
}

// A string picture that shows a missing image, drawn every frame: the
// missing file is reported once, not at every frame's draw.
TEST(PictureRunTest, AMissingImageInAShownTextIsReportedOnce) {
  constexpr std::int32_t kStringPicture = 2 << 4;
  TempDir game;
  zark::test::WriteLeastGame(game);
  zark::test::WriteAutoRunCommonEvent(
      game,
      {MakeCommand(150, {kStringPicture, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0},
                   {"A\\img[Picture/none.png]B"}),
       MakeCommand(180, {10000})},
      "text");
  const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
      game.Path(), {}, {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=30", "ZARK_CONFIRM_ERROR_REPORTS=1"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string log = game.Read("Game_ErrorLog.txt");
  std::size_t reports = 0;
  for (std::size_t at = log.find("none.png"); at != std::string::npos;
       at = log.find("none.png", at + 1)) {
    ++reports;
  }
  EXPECT_EQ(reports, 1u) << log;
}

// A movie picture's sound is music to the player's sound setting: heard with
// music on, silent when the settings file turns music off.
TEST(PictureRunTest, AMoviesSoundFollowsTheSoundSetting) {
  struct Case {
    int setting;  // "SEandBGM": 0 none, 1 effects only, 2 music only, 3 both
    bool heard;
  };
  const TestMovie movie{.colours = std::vector<std::uint32_t>(75, 0x00C000)};
  const TestMovieSound tone{[](double t) { return 0.5f * std::sin(2 * 3.14159265 * 440 * t); },
                            3000};
  for (const Case c : {Case{3, true}, Case{2, true}, Case{1, false}, Case{0, false}}) {
    SCOPED_TRACE(c.setting);
    TempDir game;
    zark::test::WriteLeastGame(game);
    ASSERT_TRUE(zark::test::WriteTestMovie(game.Path() / "Data/Movie/clip.mpg", movie, &tone));
    game.Write("Game.ini", "[DEFAULT]\r\r\nStart=0\r\nWindowModeFlag=1\r\nSEandBGM=" +
                               std::to_string(c.setting) + "\r\n");
    zark::test::WriteAutoRunCommonEvent(
        game,
        {MakeCommand(150, {0, 1, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0},
                     {"Movie/clip.mpg"}),
         MakeCommand(180, {10000})},
        "movie");
    const zark::test::PlayerRunResult run = zark::test::RunPlayerProcess(
        game.Path(), {},
        {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=60",
         "ZARK_AUDIO_CAPTURE=" + (game.Path() / "capture.wav").string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string wav = game.Read("capture.wav");
    ASSERT_GT(wav.size(), 44u);
    float peak = 0;
    for (std::size_t at = 44; at + 4 <= wav.size(); at += 4) {
      float sample = 0;
      std::memcpy(&sample, wav.data() + at, 4);
      peak = std::max(peak, std::abs(sample));
    }
    if (c.heard) {
      EXPECT_GT(peak, 0.1f);
    } else {
      EXPECT_EQ(peak, 0.0f);
    }
  }
}

TEST(PictureRunTest, AToneTintsTheMapSceneAndATransitionCrossFades) {
  // Tone red -255 at once; a white picture in the map scene (number -5);
  // after 30 frames a 20-frame cross-fade to the screen without it.
  std::vector<EventCommand> commands = {
      MakeCommand(151, {0, 0, 0, 100, 100}),
      MakeCommand(150, {0, -5, 0, 1, 1, 1, 255, 100, 100, 100, 0, 0, kNoKeep, 0},
                  {"Picture/white.png"}),
      MakeCommand(180, {30}),
      MakeCommand(160, {-1, 20}),
      MakeCommand(161),
      MakeCommand(150, {2, -5, 0}),
      MakeCommand(162),
  };
  const auto colours = RunEvent(commands, {{116, 116}});
  ASSERT_FALSE(colours.empty());
  const int shown = FirstFrame(colours, 1, 0, [](std::uint32_t c) { return c == 0x00FFFFu; });
  ASSERT_GT(shown, 0) << "the white picture shows without red under the tone";
  const int fading = FirstFrame(colours, shown, 0, [](std::uint32_t c) {
    const std::uint32_t g = (c >> 8) & 0xFF;
    return g > 0x30 && g < 0xD0;
  });
  ASSERT_GT(fading, shown);
  EXPECT_EQ(colours.at(fading)[0] >> 16, 0u);
  const int gone = FirstFrame(colours, fading, 0, [](std::uint32_t c) { return c == 0u; });
  ASSERT_GT(gone, fading);
  EXPECT_LE(gone - fading, 20);
}

}  // namespace zark::test::picture_run
