// The demo game's lantern quay played headless: the player walks from the
// harbour's road onto the quay through the iris, its host opens the
// festival (followers, mist, a flash, the festival's name as a string
// picture, a lantern that rises, turns and grows, a message of colours and
// icons, the night's tone with a colour filter, the stall's prices read from
// the user database, a spotlight through the mask), and the player walks on
// with the followers behind. The frames are checked by their regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/shell/demo_screen_checks.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::demo::world_run {

using namespace keys;

// Checkpoints: the iris opening on the quay, the quay after it, the flash, the festival's name and
// the lantern arrived, the message typed out, the night under the colour
// filter and the sway, the stall's list, the spotlight, and the walk with the
// followers (two frames, for the drifting mist).
constexpr int kIris = 40;
constexpr int kQuay = 65;
constexpr int kFlash = 75;
constexpr int kTitle = 150;
constexpr int kMessage = 205;
constexpr int kFilter = 245;
constexpr int kSwaying = 232;
constexpr int kList = 300;
constexpr int kSpot = 345;
constexpr int kWalked = 425;
constexpr int kFrames = kWalked + 5;

struct WorldRun {
  zark::test::PlayerRunResult player;
  std::map<int, int> frames;          // frame number, graph of its screenshot
  std::map<int, std::string> states;  // frame number, the state dump
  ~WorldRun() {
    for (const auto& [frame, graph] : frames) (void)ReleaseLibraryHandle(graph);
  }
};

// The frames the checks read.
std::vector<int> ShotFrames() {
  return {kIris,   kQuay, kFlash, kTitle,  kMessage, kSwaying,
          kFilter, kList, kSpot,  kWalked, kFrames};
}

// The demo with its opening replaced by a step to the harbour road's east
// end; the script walks right onto the road to the quay, closes the two
// messages of the show and walks left along the quay.
const WorldRun& Played() {
  static const WorldRun* run = [] {
    auto* played = new WorldRun;
    TempDir game;
    TempDir shots;
    CopyDemoData(game);
    ReplaceDemoCommonEvents(
        game, {MakeCommand(130, {-1, 18, 6, 0}), MakeCommand(121, {2000000, 1, 0, 0})},
        "to the road's end");
    const auto key = [](int frame, int code, const char* what) {
      return std::to_string(frame) + " " + std::to_string(code) + " " + what + "\n";
    };
    shots.Write("input.txt", key(10, kRight, "down") + key(20, kRight, "up") +
                                 key(215, kEnter, "down") + key(217, kEnter, "up") +
                                 key(310, kEnter, "down") + key(312, kEnter, "up") +
                                 key(385, kLeft, "down") + key(415, kLeft, "up"));
    const std::string list = FrameList(ShotFrames());
    played->player = zark::test::RunPlayerProcess(
        game.Path(), {},
        {"LANG=C", "ZARK_NO_PACING=1", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kFrames),
         "ZARK_SCREENSHOT_FRAMES=" + list, "ZARK_SCREENSHOT_DIR=" + shots.Text(),
         "ZARK_STATE_FRAMES=" + std::to_string(kQuay) + "," + std::to_string(kWalked),
         "ZARK_STATE_DIR=" + shots.Text(),
         "ZARK_INPUT_SCRIPT=" + (shots.Path() / "input.txt").string()});
    for (const int frame : ShotFrames()) {
      const auto file = shots.Path() / ("frame-" + std::to_string(frame) + ".png");
      if (std::filesystem::exists(file)) played->frames[frame] = LoadGraphFromFile(file.string());
    }
    for (const int frame : {kQuay, kWalked}) {
      played->states[frame] = shots.Read("state-" + std::to_string(frame) + ".json");
    }
    return played;
  }();
  return *run;
}

int Light(std::uint32_t c) { return (Red(c) * 77 + Green(c) * 150 + Blue(c) * 29) >> 8; }

// The mean of `channel` over the rectangle.
template <typename Channel>
int Mean(int graph, Rect r, Channel channel) {
  long sum = 0;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) sum += channel(PixelColour(graph, x, y));
  }
  return static_cast<int>(sum / ((r.x1 - r.x0) * (r.y1 - r.y0)));
}

// Colours of the drawings, loose enough for the mist over them.
bool NightSky(std::uint32_t c) { return Blue(c) > Red(c) + 20 && Light(c) < 110; }
bool Star(std::uint32_t c) { return Light(c) > 200; }
bool Wood(std::uint32_t c) { return Red(c) > Blue(c) + 40 && Red(c) > 90; }
bool Foam(std::uint32_t c) { return Red(c) > 190 && Green(c) > 200 && Blue(c) > 210; }
bool Sea(std::uint32_t c) { return Blue(c) > Red(c) + 60; }
bool LanternGlow(std::uint32_t c) { return Red(c) > 220 && Green(c) > 170 && Blue(c) < 190; }
bool LanternRed(std::uint32_t c) { return Red(c) > 180 && Green(c) < 110 && Blue(c) < 110; }
bool LampYellow(std::uint32_t c) { return Red(c) > 220 && Green(c) > 190 && Blue(c) < 150; }
bool SeaBlueInk(std::uint32_t c) { return Blue(c) > 200 && Red(c) < 150; }
bool WarningInk(std::uint32_t c) { return Red(c) > 200 && Green(c) < 140 && Blue(c) < 140; }
bool WhiteInk(std::uint32_t c) { return Red(c) > 215 && Green(c) > 215 && Blue(c) > 215; }
bool Gold(std::uint32_t c) { return Red(c) > 200 && Green(c) > 150 && Blue(c) < 110; }
bool CatGrey(std::uint32_t c) {
  return Red(c) >= 100 && Red(c) <= 190 && std::abs(Red(c) - Blue(c)) < 25 &&
         std::abs(Red(c) - Green(c)) < 25;
}
bool VillagerHair(std::uint32_t c) {
  return Red(c) > 170 && Green(c) > 170 && Blue(c) > 170 && std::abs(Red(c) - Blue(c)) < 25;
}

// The top of the far shore in column x of the distant view, under the
// mist: the first dark, grey-blue hill pixel down the column (stars and the
// shore's lights are bright), or the horizon where the hills sink below it.
int ShoreTop(int graph, int x) {
  constexpr int kHorizon = 176;
  for (int y = 120; y < kHorizon; ++y) {
    const std::uint32_t c = PixelColour(graph, x, y);
    if (Light(c) < 150 && Blue(c) < Red(c) + 30) return y;
  }
  return kHorizon;
}

// How far row y of `to` lies shifted to the right against the same row of
// `from`, up to 80 pixels either way: the shift that best matches the two
// rows' light, each taken against its own mean (so a tone or filter does not
// count). Row 8 of the quay, with its stalls and barrels, repeats nowhere
// within that reach.
int RowShift(int from, int to, int y) {
  const auto profile = [y](int graph) {
    std::vector<int> light;
    for (int x = 0; x < 640; ++x) light.push_back(Light(PixelColour(graph, x, y)));
    int mean = 0;
    for (const int v : light) mean += v;
    mean /= static_cast<int>(light.size());
    for (int& v : light) v -= mean;
    return light;
  };
  const std::vector<int> a = profile(from);
  const std::vector<int> b = profile(to);
  int best = 0;
  long bestScore = -1;
  for (int shift = -80; shift <= 80; ++shift) {
    long score = 0;
    for (int x = 80; x < 560; ++x) score += std::abs(a[x] - b[x + shift]);
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      best = shift;
    }
  }
  return best;
}

// The x position (half tiles) of map event `id` in a state dump, -1 when
// it is missing.
int EventX(const std::string& state, int id) {
  const std::string key = "{\"id\":" + std::to_string(id) + ",\"x\":";
  const std::size_t at = state.find(key);
  return at == std::string::npos ? -1 : std::atoi(state.c_str() + at + key.size());
}

// The screen: the player stands in the middle of row 7, under a lantern.
constexpr Rect kSky = {0, 0, 640, 140};
constexpr Rect kBoardwalk = {0, 290, 640, 340};
constexpr Rect kFoamLine = {0, 417, 360, 419};
constexpr Rect kOpenSea = {0, 430, 640, 470};
constexpr Rect kSand = {0, 362, 120, 400};
constexpr Rect kPlayerTile = {320, 224, 352, 256};

TEST(DemoWorldRunTest, TheQuayShowsItsLayersItsDistantViewAndItsSea) {
  const WorldRun& run = Played();
  ASSERT_EQ(run.player.exitCode, 0) << run.player.errors;
  EXPECT_EQ(run.player.errors.find('['), std::string::npos) << run.player.errors;
  ASSERT_EQ(run.frames.size(), ShotFrames().size());
  for (const auto& [frame, graph] : run.frames) ASSERT_NE(graph, -1) << frame;
  const int quay = run.frames.at(kQuay);

  // The iris opens from the middle: the quay's night already shows round
  // the player while the harbour's grass still fills the corners.
  const int iris = run.frames.at(kIris);
  const auto grass = [](std::uint32_t c) {
    return Green(c) > Red(c) + 40 && Green(c) > Blue(c) + 40;
  };
  EXPECT_GT(Share(iris, {40, 140, 90, 185}, grass), 50);
  EXPECT_LT(Share(iris, {290, 150, 350, 190}, grass), 5);
  EXPECT_GT(Share(iris, {290, 150, 350, 190},
                  [](std::uint32_t c) { return NightSky(c) || Light(c) < 60; }),
            50);

  // The distant view behind the empty cells: night sky with stars and moon.
  EXPECT_GT(Share(quay, kSky, NightSky), 80);
  EXPECT_GT(Count(quay, kSky, Star), 40);
  // The hills of the far shore run on without a step across the screen,
  // where the view's image meets its own other edge too.
  int steepest = 0;
  for (int x = 0; x + 1 < 640; ++x) {
    steepest = std::max(steepest, std::abs(ShoreTop(quay, x + 1) - ShoreTop(quay, x)));
  }
  EXPECT_LE(steepest, 2);
  // Layer 0 the boardwalk, layer 1 the rail's posts on row 6. The player
  // stands six tiles from the quay's west end, so the columns left of that
  // come round from its east end: the map loops.
  EXPECT_GT(Share(quay, kBoardwalk, Wood), 80);
  EXPECT_GT(Share(quay, {0, 290, 120, 340}, Wood), 80);
  EXPECT_GT(Count(quay, {0, 200, 640, 204},
                  [](std::uint32_t c) { return Red(c) < 120 && Red(c) > Blue(c) + 20; }),
            20);
  // Layer 2: the lantern hangs over the player's head, drawn above him.
  EXPECT_GT(Count(quay, kPlayerTile, LanternGlow), 15);
  EXPECT_GT(Count(quay, kPlayerTile, LanternRed), 15);
  // The sea's autotile: foam along the shore, open water below it.
  EXPECT_GT(Share(quay, kFoamLine, Foam), 80);
  EXPECT_GT(Share(quay, kOpenSea, Sea), 80);
}

TEST(DemoWorldRunTest, TheShowFlashesNamesTheFestivalAndTheLanternRises) {
  const WorldRun& run = Played();
  ASSERT_EQ(run.frames.size(), ShotFrames().size());
  const int quay = run.frames.at(kQuay);
  const int flash = run.frames.at(kFlash);
  const int title = run.frames.at(kTitle);
  EXPECT_GT(Mean(flash, kOpenSea, Light), Mean(quay, kOpenSea, Light) + 60);
  // The festival's name, a string picture in lamp yellow, centred on top.
  EXPECT_EQ(Count(quay, {200, 28, 440, 62}, LampYellow), 0);
  EXPECT_GT(Count(title, {200, 28, 440, 62}, LampYellow), 150);
  // The lantern has left its start, and glows, grown, at its target.
  EXPECT_LT(Count(title, {60, 195, 100, 222}, LanternRed), 5);
  EXPECT_GT(Count(title, {510, 120, 570, 180}, LanternGlow), 1000);
}

TEST(DemoWorldRunTest, TheMessageShowsColoursIconsAndAValue) {
  const WorldRun& run = Played();
  ASSERT_EQ(run.frames.size(), ShotFrames().size());
  const int message = run.frames.at(kMessage);
  EXPECT_GT(Count(message, {14, 304, 82, 326}, LampYellow), 30);  // "Welcome"
  EXPECT_GT(Count(message, {14, 364, 40, 386}, SeaBlueInk), 15);  // "Pip"
  EXPECT_GT(Count(message, {68, 364, 94, 386}, WarningInk), 10);  // "Lin"
  EXPECT_GT(Count(message, {16, 332, 40, 358}, LanternRed), 20);  // the lantern icon
  EXPECT_GT(Count(message, {190, 360, 218, 388}, Gold), 60);      // the coin icon
  EXPECT_GT(Count(message, {42, 334, 62, 356}, WhiteInk), 10);    // "20", the variable
  // On the game's window, not over the quay.
  EXPECT_LT(Share(run.frames.at(kQuay), kBehindMessage, MessageWindowBlue), 5);
  EXPECT_GT(Share(message, kBehindMessage, MessageWindowBlue), 95);
}

TEST(DemoWorldRunTest, TheWaitingMessagesCursorSitsInsideItsWindow) {
  const WorldRun& run = Played();
  ASSERT_EQ(run.frames.size(), ShotFrames().size());
  // The next-page arrow, centred under the text, above the window's bottom
  // edge at 472 (its top 137 pixels under the first line's, at 441); nothing
  // of it, nor anything else bright, on the sea below.
  constexpr Rect kCursorCell = {313, 441, 328, 466};
  constexpr Rect kBelowWindow = {0, 472, 640, 480};
  const auto bright = [](std::uint32_t c) { return Light(c) > 180; };
  EXPECT_EQ(Count(run.frames.at(kQuay), kCursorCell, LampYellow), 0);
  EXPECT_GT(Count(run.frames.at(kMessage), kCursorCell, LampYellow), 25);
  EXPECT_EQ(Count(run.frames.at(kMessage), kBelowWindow, bright), 0);
  EXPECT_EQ(Count(run.frames.at(kQuay), kBelowWindow, bright), 0);
}

TEST(DemoWorldRunTest, TheNightFallsUnderAFilterAndTheStallListsItsPrices) {
  const WorldRun& run = Played();
  ASSERT_EQ(run.frames.size(), ShotFrames().size());
  const int quay = run.frames.at(kQuay);
  const int filtered = run.frames.at(kFilter);
  const int list = run.frames.at(kList);
  // The sway has shifted the whole view sideways, the lanterns with it.
  // Two frames apart, so that one of them is away from where the sway
  // passes the middle.
  constexpr int kStalls = 262;
  EXPECT_EQ(RowShift(quay, run.frames.at(kFlash), kStalls), 0);
  EXPECT_GE(std::max(std::abs(RowShift(quay, run.frames.at(kSwaying), kStalls)),
                     std::abs(RowShift(quay, filtered, kStalls))),
            8);
  // The colour filter turns the blue sea to old gold.
  EXPECT_GT(Share(filtered, kOpenSea, [](std::uint32_t c) { return Red(c) > Blue(c); }), 80);
  // The night's tone, the filter gone: the sand has lost red, gained blue.
  EXPECT_LT(Mean(list, kSand, Red), Mean(quay, kSand, Red) - 40);
  EXPECT_GT(Mean(list, kSand, Blue) - Mean(list, kSand, Red),
            Mean(quay, kSand, Blue) - Mean(quay, kSand, Red) + 40);
  EXPECT_GT(Share(list, kOpenSea, Sea), 80);
  // The stall's list: a line per item with its name, the coin and the price.
  EXPECT_GT(Count(list, {330, 112, 420, 132}, LampYellow), 30);  // "Lantern stall"
  for (const int y : {140, 170, 200, 230}) {
    EXPECT_GT(Count(list, {330, y, 420, y + 20}, WhiteInk), 15) << y;
    EXPECT_GT(Count(list, {488, y, 514, y + 22}, Gold), 60) << y;
  }
  EXPECT_GT(Count(list, {514, 142, 532, 160}, LampYellow), 10);  // "12"
}

TEST(DemoWorldRunTest, TheSpotlightFollowsThePlayerThroughTheMask) {
  const WorldRun& run = Played();
  ASSERT_EQ(run.frames.size(), ShotFrames().size());
  const int list = run.frames.at(kList);
  const int spot = run.frames.at(kSpot);
  const Rect inside = {300, 270, 372, 300};
  const Rect outside = {30, 270, 102, 300};
  EXPECT_LT(Mean(spot, outside, Light) * 2, Mean(list, outside, Light));
  EXPECT_GT(Mean(spot, inside, Light), Mean(spot, outside, Light) * 3);
}

TEST(DemoWorldRunTest, TheFollowersWalkBehindThePlayerUnderTheDriftingMist) {
  const WorldRun& run = Played();
  ASSERT_EQ(run.frames.size(), ShotFrames().size());
  const int walked = run.frames.at(kWalked);
  // The camera keeps the player in the middle; Pip is a tile behind him,
  // Lin two (her grey hair shows above the lantern in front of her).
  EXPECT_GT(Count(walked, {352, 224, 384, 256}, CatGrey), 40);
  EXPECT_GT(Count(walked, {376, 224, 392, 234}, VillagerHair), 8);
  EXPECT_LT(Count(walked, {408, 224, 424, 234}, VillagerHair), 2);
  // The lamplighter (event 2) walks his route along the boardwalk.
  ASSERT_EQ(run.states.at(kQuay).rfind("{\"mapId\":3,", 0), 0u) << run.states.at(kQuay);
  const int from = EventX(run.states.at(kQuay), 2);
  const int to = EventX(run.states.at(kWalked), 2);
  EXPECT_GE(from, 36);
  EXPECT_NE(to, from);
  // Only the mist moves in the sky between the last two frames.
  const int last = run.frames.at(kFrames);
  int moved = 0;
  for (int y = kSky.y0; y < kSky.y1; y += 2) {
    for (int x = kSky.x0; x < kSky.x1; x += 2) {
      const std::uint32_t a = PixelColour(walked, x, y);
      const std::uint32_t b = PixelColour(last, x, y);
      moved += std::abs(Red(a) - Red(b)) > 1 ? 1 : 0;
    }
  }
  EXPECT_GT(moved, 500);
}

}  // namespace zark::test::demo::world_run
