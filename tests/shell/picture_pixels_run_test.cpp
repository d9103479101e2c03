// Whole-program runs: one frame of the real player holds many pictures at
// once, and each pixel read back from the screenshot is the one the blend,
// colour, screen-tone and geometry rules give, worked out here by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/images/graphs.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test::picture_pixels_run {

constexpr int kUnchanged = 6579300;  // every colour channel at 100 %
constexpr int kFrame = 30;
constexpr std::uint32_t kBackground = 0x6496C8;
constexpr std::uint32_t kSource = 0xC86432;
constexpr std::uint32_t kGrey = 0x646464;

// The blend arithmetic of 8-bit channels, rounded to nearest.
std::uint32_t Mul(std::uint32_t x, std::uint32_t y) { return (x * y + 127) / 255; }
std::uint32_t Lerp(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
  return (s * a + d * (255 - a) + 127) / 255;
}

// `f` applied to each channel of d and s, held to 0..255.
std::uint32_t PerChannel(std::uint32_t d, std::uint32_t s,
                         const std::function<int(int d, int s)>& f) {
  std::uint32_t out = 0;
  for (const int shift : {16, 8, 0}) {
    const int value = f(static_cast<int>(d >> shift & 0xFF), static_cast<int>(s >> shift & 0xFF));
    out |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << shift;
  }
  return out;
}

std::uint32_t Rgb(int r, int g, int b) { return static_cast<std::uint32_t>(r << 16 | g << 8 | b); }

// The 4 x 4 image: every pixel its own colour.
std::uint32_t Quad(int x, int y) { return Rgb(50 * x + 30, 50 * y + 30, 200); }

// Shows picture `number` at once; `a1` holds the show kind, blend and anchor.
EventCommand Show(const char* name, int a1, int number, int x, int y, int opacity = 255,
                  int zoom = 100, int angle = 0, int colour = kUnchanged, int divisionsX = 1,
                  int divisionsY = 1) {
  return MakeCommand(
      150, {a1, number, 0, divisionsX, divisionsY, 1, opacity, x, y, zoom, angle, 0, colour, 0},
      {name});
}

int Percent(int r, int g, int b) { return r * 65536 + g * 256 + b; }

struct Probe {
  int x, y;
  std::uint32_t expected;
  const char* what;
};

// Runs `commands` as the auto-run common event of a game with the test
// images (320 x 240 doubled with `small`) and checks the probes in the
// screenshot of frame kFrame.
void CheckFrame(const std::vector<EventCommand>& commands, const std::vector<Probe>& probes,
                bool small) {
  TempDir game;
  WriteLeastGame(game);
  if (small) {
    GameDatContents dat = DefaultGameDatContents();
    dat.options[21] = 1;
    dat.values[16] = 320;
    dat.values[17] = 240;
    game.Write("Data/BasicData/Game.dat", AsText(WriteGameDat(dat)));
  }
  ASSERT_TRUE(WriteSolidPng(game.Path() / "Data/Picture/bg.png", 640, 200, kBackground));
  ASSERT_TRUE(WriteSolidPng(game.Path() / "Data/Picture/src.png", 32, 32, kSource));
  ASSERT_TRUE(WriteSolidPng(game.Path() / "Data/Picture/grey.png", 32, 32, kGrey));
  ASSERT_TRUE(WritePng(game.Path() / "Data/Picture/quad.png", 4, 4, Quad));
  std::vector<EventCommand> all = commands;
  all.push_back(MakeCommand(180, {10000}));
  WriteAutoRunCommonEvent(game, all, "pictures");
  TempDir shots;
  const PlayerRunResult run = RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(kFrame),
       "ZARK_SCREENSHOT_FRAMES=" + std::to_string(kFrame), "ZARK_SCREENSHOT_DIR=" + shots.Text()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const int shot =
      LoadGraphFromFile((shots.Path() / ("frame-" + std::to_string(kFrame) + ".png")).string());
  ASSERT_NE(shot, -1);
  for (const Probe& p : probes) {
    EXPECT_EQ(PixelColour(shot, p.x, p.y) & 0xFFFFFF, p.expected)
        << p.what << " at " << p.x << ", " << p.y;
  }
  (void)ReleaseLibraryHandle(shot);
}

TEST(PicturePixelsRunTest, BlendsColoursAndTheScreenToneGiveTheirPixels) {
  std::vector<EventCommand> commands = {
      // Red 50 %, green 150 %: the tone (-127, 127, 0).
      MakeCommand(151, {0, 0, 50, 150, 100}),
      Show("Picture/bg.png", 0, 1, 0, 0),
  };
  std::vector<Probe> probes;
  // Each blend mode at opacity 128 over the background.
  struct Blend {
    int mode;
    const char* what;
    std::function<int(int, int)> f;
  };
  const std::vector<Blend> blends = {
      {0, "alpha", [](int d, int s) { return Lerp(d, s, 128); }},
      {1, "additive", [](int d, int s) { return d + Mul(s, 128); }},
      {2, "subtractive", [](int d, int s) { return d - static_cast<int>(Mul(s, 128)); }},
      {3, "multiplication", [](int d, int s) { return Lerp(d, Mul(d, s), 128); }},
      {4, "inversion", [](int d, int s) { return Lerp(d, 255 - s, 128); }},
      {5, "no blending", [](int, int s) { return s; }},
  };
  for (std::size_t i = 0; i < blends.size(); ++i) {
    const int x = 20 + 50 * static_cast<int>(i);
    commands.push_back(
        Show("Picture/src.png", blends[i].mode << 8, 10 + static_cast<int>(i), x, 20, 128));
    probes.push_back({x + 10, 30, PerChannel(kBackground, kSource, blends[i].f), blends[i].what});
  }
  // Colours: below 100 % darkens through the brightness, above adds light in a
  // second, additive drawing; with the opacity both fade.
  struct Tint {
    int colour;
    int opacity;
    std::uint32_t expected;
    const char* what;
  };
  const std::vector<Tint> tints = {
      {Percent(50, 50, 50), 255, 0x323232, "50 %"},
      {Percent(150, 100, 100), 255, 0x966464, "red 150 %"},
      {Percent(0, 0, 0), 255, 0, "0 %"},
      {Percent(50, 50, 50), 128,
       PerChannel(kBackground, 0x323232, [](int d, int s) { return Lerp(d, s, 128); }),
       "50 % at opacity 128"},
  };
  for (std::size_t i = 0; i < tints.size(); ++i) {
    const int x = 20 + 50 * static_cast<int>(i);
    commands.push_back(Show("Picture/grey.png", 0, 20 + static_cast<int>(i), x, 100,
                            tints[i].opacity, 100, 0, tints[i].colour));
    probes.push_back({x + 10, 110, tints[i].expected, tints[i].what});
  }
  // Under the tone: both layers below the map darken by it, and the light it
  // adds lies over the whole map scene; the layers above keep their colour.
  const std::uint32_t belowMap = Rgb(Mul(100, 128), 100 + 127, 100);
  commands.push_back(Show("Picture/grey.png", 0, -100000, 20, 300));
  commands.push_back(Show("Picture/grey.png", 0, -1, 70, 300));
  commands.push_back(Show("Picture/grey.png", 0, 30, 120, 300));
  commands.push_back(Show("Picture/grey.png", 0, 100000, 170, 300));
  probes.push_back({30, 310, belowMap, "layer -2 under the tone"});
  probes.push_back({80, 310, belowMap, "layer -1 under the tone"});
  probes.push_back({130, 310, kGrey, "layer 0 above the tone"});
  probes.push_back({180, 310, kGrey, "layer 1 above the tone"});
  probes.push_back({400, 400, 0x007F00, "the map under the tone"});
  CheckFrame(commands, probes, false);
}

TEST(PicturePixelsRunTest, ADoubledScreenDrawsEveryPictureAtTwiceItsSize) {
  const EventCommand nearest = MakeCommand(121, {9000123, 1, 0, 4 | 8});
  constexpr int kShape = 3 << 4;
  const std::vector<EventCommand> commands = {
      nearest,
      Show("Picture/quad.png", 0, 1, 10, 10),
      Show("Picture/quad.png", 0, 2, 30, 10, 255, 200),
      // A quarter turn about its centre: the first column becomes the top row.
      Show("Picture/quad.png", 0, 3, 60, 10, 255, 100, 900),
      Show("<SQUARE>", kShape, 4, 80, 10, 255, 100, 0, Percent(50, 100, 0), 10, 6),
      Show("<GRADX-900-009>", kShape, 5, 10, 60, 255, 100, 0, kUnchanged, 30, 10),
  };
  const auto strip = [](int i) { return Rgb(255 - 255 * i / 30, 0, 255 * i / 30); };
  const std::vector<Probe> probes = {
      {20, 20, Quad(0, 0), "100 %: first pixel"},
      {21, 21, Quad(0, 0), "100 %: first pixel doubled"},
      {22, 22, Quad(1, 1), "100 %"},
      {27, 27, Quad(3, 3), "100 %: last pixel"},
      {28, 28, 0, "100 %: past the end"},
      {60, 20, Quad(0, 0), "200 %"},
      {63, 23, Quad(0, 0), "200 %: first pixel four times"},
      {64, 24, Quad(1, 1), "200 %"},
      {75, 35, Quad(3, 3), "200 %: last pixel"},
      {76, 36, 0, "200 %: past the end"},
      {126, 20, Quad(0, 0), "90 degrees: first pixel at the top right"},
      {120, 20, Quad(0, 3), "90 degrees: last row at the left"},
      {120, 26, Quad(3, 3), "90 degrees"},
      {128, 20, 0, "90 degrees: past the right"},
      {119, 20, 0, "90 degrees: before the left"},
      {160, 20, Rgb(128, 255, 0), "square"},
      {179, 31, Rgb(128, 255, 0), "square: last pixel"},
      {180, 31, 0, "square: past the right"},
      {179, 32, 0, "square: past the bottom"},
      {20, 125, strip(0), "gradient: first strip"},
      {21, 125, strip(0), "gradient: first strip doubled"},
      {22, 125, strip(1), "gradient: second strip"},
      {79, 125, strip(29), "gradient: last strip"},
      {80, 125, 0, "gradient: past the end"},
  };
  CheckFrame(commands, probes, true);
}

}  // namespace zark::test::picture_pixels_run
