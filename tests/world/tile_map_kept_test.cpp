// The tile pass below the characters kept between frames draws every frame
// as the plain pass does: over a wide view drawn beneath, in a draw batch and
// not, while the window scrolls, autotiles turn, cells are edited and the
// tileset, its pixels (reloaded, or drawn into), the brightness and the
// zoom change.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/graphic_cache.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_graph.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "tests/support/png_writer.h"
#include "tests/world/draw_fixture.h"
#include "world/graphic_element.h"
#include "world/map_drawing.h"
#include "world/map_state.h"

namespace zark::test {
namespace {

constexpr int kMapWidth = 30;
constexpr int kMapHeight = 24;

// Chips by row of the tileset: 0-7 opaque, 8-15 with clear corners, 16-23
// half transparent in places, 24-31 opaque again (drawn above the characters
// or among them by their attributes). `shade` tells two tilesets apart.
std::uint32_t TilesetPixel(int x, int y, std::uint32_t shade) {
  const int chip = y / 32 * 8 + x / 32;
  const std::uint32_t colour = (0x203040u + static_cast<std::uint32_t>(chip) * 0x050709u +
                                static_cast<std::uint32_t>((x + y) % 3) + shade) &
                               0xFFFFFFu;
  const int cx = x % 32, cy = y % 32;
  if (chip >= 8 && chip < 16 && cx < 8 && cy < 8) return 0;
  if (chip >= 16 && chip < 24 && (cx + cy) % 4 == 0) return 0x80000000u | colour;
  return 0xFF000000u | colour;
}

// An autotile image of three frames, five tiles high: digits 5 to 9 reach
// past it and leave their quarters empty.
std::uint32_t AutotilePixel(int x, int y) {
  return 0xFF000000u |
         (0xA01010u + static_cast<std::uint32_t>(x / 16 * 0x000911 + y / 16 * 0x0B0300));
}

// The wide view beneath: opaque, a screen large, scrolled per frame.
std::uint32_t ViewPixel(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>((x * 3) << 16 | (y * 5) << 8 | (x ^ y));
}

class KeptTilePassTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    WriteShadedTileset("Tiles/a.png", 0);
    WriteShadedTileset("Tiles/b.png", 0x102000);
    dir_.Write("Data/Tiles/w.png", EncodeRgbaPng(96, 160, AutotilePixel));
    dir_.Write("Data/Tiles/view.png", EncodeRgbaPng(640, 480, ViewPixel));
    MakeMap(kMapWidth, kMapHeight);
    gMapState.tilesetImage = "Tiles/a.png";
    gMapState.autotileImages[0] = "Tiles/w.png";
    std::uint32_t seed = 99;
    const auto next = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    const std::int32_t autotiles[] = {201234, 202345, 200000 + 5555, 204321};
    for (int x = 0; x < kMapWidth; ++x) {
      for (int y = 0; y < kMapHeight; ++y) {
        SetCell(0, x, y, next(3) == 0 ? autotiles[next(4)] : next(24));
        if (next(2) == 0) SetCell(1, x, y, 8 + next(24));
        if (next(6) == 0) SetCell(2, x, y, 16 + next(16));
      }
    }
    // Chips 24-27 among the characters, 28-31 above them.
    for (int c = 24; c < 32; ++c) {
      gMapState.chipAttributes[static_cast<std::size_t>(32 + c)] = c < 28 ? 0x100 : 0x10;
    }
    view_ = GraphicElement(LoadView(), 0);
  }

  void WriteShadedTileset(const std::string& name, std::uint32_t shade) {
    dir_.Write("Data/" + name, EncodeRgbaPng(256, 128, [shade](int x, int y) {
                 return TilesetPixel(x, y, shade);
               }));
  }
  static int LoadView() {
    EXPECT_TRUE(LoadGraphic(1, 1, 0, "Tiles/view.png"));
    return GraphicEntry("Tiles/view.png");
  }

  // One frame of the map's passes over the view, as the screen shows it.
  std::vector<std::uint32_t> DrawFrame(TileMap& map, int viewX, bool batch) {
    (void)EraseWholeDrawTarget();
    if (batch) BeginDrawBatch();
    (void)SetBlendModeForDrawing(0, 255);
    (void)SetDrawBrightnessRgb(255, 255, 255);
    (void)DrawGraphAt(-viewX, 0, view_, 0);
    (void)DrawGraphAt(640 - viewX, 0, view_, 0);
    (void)SetDrawBrightnessRgb(brightness_, brightness_, 255);
    map.scrollX = gMapState.scrollX / 4;
    map.scrollY = gMapState.scrollY / 4;
    gAppState.tileDrawRowMarker = -99999;
    map.Draw(0, -1);
    for (int row = 0; row < kMapHeight; ++row) map.Draw(1, row);
    map.Draw(2, -1);
    if (batch) EndDrawBatch();
    // The draw state outlives the test.
    (void)SetDrawBrightnessRgb(255, 255, 255);
    const auto pixels = BackScreen().Pixels();
    return std::vector<std::uint32_t>(pixels.begin(), pixels.end());
  }

  int view_ = -1;
  int brightness_ = 255;
};

TEST_F(KeptTilePassTest, KeptFramesDrawAsPlainFrames) {
  // Each step changes one thing before the frame is drawn.
  enum Change {
    kScroll,
    kAnimate,
    kEdit,
    kTileset,
    kRepaint,
    kDrawInto,
    kBrightness,
    kZoom,
    kLoop
  };
  struct Step {
    Change change;
    int a, b;
  };
  // Scrolls in pixels: whole tiles, single and odd pixels, far jumps, both
  // ways.
  const Step steps[] = {
      {kScroll, 0, 0},         {kScroll, 0, 0},       {kScroll, 32, 0},
      {kScroll, 33, 1},        {kScroll, 35, 7},      {kScroll, 37, 8},
      {kAnimate, 20, 0},       {kAnimate, 27, 0},     {kAnimate, 40, 0},
      {kScroll, 200, 150},     {kScroll, 13, 300},    {kScroll, -70, -45},
      {kEdit, 5, 0},           {kEdit, 7, 202345},    {kEdit, 9, 17},
      {kTileset, 1, 0},        {kScroll, 40, 9},      {kTileset, 0, 0},
      {kRepaint, 0x300000, 0}, {kScroll, 41, 9},      {kDrawInto, 0x00FF00, 0},
      {kScroll, 42, 9},        {kBrightness, 128, 0}, {kBrightness, 128, 0},
      {kScroll, 43, 10},       {kBrightness, 200, 0}, {kBrightness, 200, 0},
      {kZoom, 50, 0},          {kZoom, 100, 0},       {kZoom, 100, 0},
      {kLoop, 0, 0},           {kScroll, -20, -20},   {kScroll, 800, 600},
      {kScroll, 803, 601},     {kLoop, 1, 1},         {kScroll, 800, 600},
      {kAnimate, 60, 0},
  };
  for (const bool batch : {true, false}) {
    gMapState.loopX = gMapState.loopY = 1;
    gMapState.scrollX = gMapState.scrollY = 0;
    gMapState.frameCounter = 0;
    gMapState.zoomPercent = 100;
    brightness_ = 255;
    TileMap kept, plain;
    plain.UseLayerCache = false;
    int frame = 0;
    for (const Step& step : steps) {
      switch (step.change) {
        case kScroll:
          gMapState.scrollX = 4 * step.a;
          gMapState.scrollY = 4 * step.b;
          break;
        case kAnimate:
          gMapState.frameCounter = step.a;
          break;
        case kEdit: {
          // A cell on the screen, whatever the scroll.
          const int x = ((gMapState.scrollX / 128 + step.a) % kMapWidth + kMapWidth) % kMapWidth;
          const int y = ((gMapState.scrollY / 128 + 3) % kMapHeight + kMapHeight) % kMapHeight;
          SetCell(0, x, y, step.b);
          break;
        }
        case kTileset:
          gMapState.tilesetImage = step.a == 1 ? "Tiles/b.png" : "Tiles/a.png";
          break;
        case kRepaint:
          WriteShadedTileset("Tiles/a.png", static_cast<std::uint32_t>(step.a));
          ASSERT_TRUE(ReLoadGraphic(0));
          view_ = GraphicElement(GraphicEntry("Tiles/view.png"), 0);
          break;
        case kDrawInto: {
          // A box drawn straight into the tileset's image, over chips 0-2.
          (void)SetDrawTarget(GraphicElement(GraphicEntry(gMapState.tilesetImage), 0));
          (void)DrawRectangleShape(8, 8, 90, 20, static_cast<std::uint32_t>(step.a), 1);
          (void)SetDrawTarget(kBackScreen);
          break;
        }
        case kBrightness:
          brightness_ = step.a;
          break;
        case kZoom:
          gMapState.zoomPercent = step.a;
          break;
        case kLoop:
          gMapState.loopX = step.a;
          gMapState.loopY = step.b;
          break;
      }
      const int viewX = frame * 37 % 640;
      const std::vector<std::uint32_t> fast = DrawFrame(kept, viewX, batch);
      const std::vector<std::uint32_t> slow = DrawFrame(plain, viewX, batch);
      ASSERT_EQ(fast.size(), slow.size());
      std::size_t differ = 0;
      while (differ < fast.size() && fast[differ] == slow[differ]) ++differ;
      EXPECT_EQ(differ, fast.size())
          << "frame " << frame << (batch ? " in a batch" : "") << ": first differing pixel ("
          << differ % 640 << ", " << differ / 640 << ")";
      ++frame;
    }
  }
}

}  // namespace
}  // namespace zark::test
