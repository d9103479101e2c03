// The tile layers drawn into the back screen: passes, autotiles, scrolling,
// zoom, image chips, the queries and the bad cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/app_state.h"
#include "data/map_data.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/draw_target.h"
#include "presentation/game_system_state.h"
#include "tests/support/png_writer.h"
#include "tests/world/draw_fixture.h"
#include "world/map_drawing.h"
#include "world/map_state.h"

namespace zark::test {
namespace {

class TileMapTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    WriteTileset("Tiles/t.png", 4);
    MakeMap(20, 15);
    gMapState.tilesetImage = "Tiles/t.png";
  }
  static void DrawAll(TileMap& map) {
    gAppState.tileDrawRowMarker = -99999;
    map.Draw(0, -1);
    for (int row = 0; row < gMapState.Height(); ++row) map.Draw(1, row);
    map.Draw(2, -1);
  }
  // Image-chip mode with `file` as chip image 42 (tile id 9 + 32 + 1) of
  // `frames` frames of `frameLength` map frames each, at x offset `offsetX`,
  // on the cell (1, 1).
  static void UseChipImage(const std::string& file, int frames, int frameLength, int offsetX) {
    gGameSystem.ImageChipMode = 1;
    gGameSystem.ChipImageFiles.assign(43, "");
    gGameSystem.ChipImageFiles[42] = file;
    gGameSystem.ChipImageFrames.assign(43, frames);
    gGameSystem.ChipImageFrameLength.assign(43, frameLength);
    gGameSystem.ChipImageOffsetX.assign(43, offsetX);
    gGameSystem.ChipImageOffsetY.assign(43, 0);
    SetCell(0, 1, 1, 9);
  }
};

TEST_F(TileMapTest, PassesFollowTheChipAttributesOfEveryLayer) {
  struct Case {
    std::int32_t lower, upper;
    std::uint32_t afterPass0, afterPass1, afterPass2;  // 0 background, 1 lower, 2 upper
  };
  const Case cases[] = {
      {0, 0, 2, 2, 2},     {0, 0x10, 1, 1, 2}, {0x100, 0, 0, 2, 2},
      {0, 0x100, 1, 2, 2}, {0x10, 0, 0, 0, 2}, {0x100, 0x10, 0, 1, 2},
  };
  const std::uint32_t colours[] = {kBackground, ChipColour(1), ChipColour(2)};
  // The upper chip on the middle layer, the top one empty, or on the top
  // layer over an empty middle one: an empty layer passes nothing over.
  for (const int upperLayer : {1, 2}) {
    for (const Case& c : cases) {
      SetChip(0, 3, 3, 1, c.lower);
      SetCell(3 - upperLayer, 3, 3, kEmptyMapCell);
      SetChip(upperLayer, 3, 3, 2, c.upper);
      TileMap map;
      (void)EraseWholeDrawTarget();
      gAppState.tileDrawRowMarker = -99999;
      map.Draw(0, -1);
      EXPECT_EQ(Pixel(112, 112), colours[c.afterPass0])
          << c.lower << " " << c.upper << " on layer " << upperLayer;
      map.Draw(1, 2);
      EXPECT_EQ(Pixel(112, 112), colours[c.afterPass0]) << "another row draws nothing here";
      map.Draw(1, 3);
      EXPECT_EQ(Pixel(112, 112), colours[c.afterPass1])
          << c.lower << " " << c.upper << " on layer " << upperLayer;
      map.Draw(2, -1);
      EXPECT_EQ(Pixel(112, 112), colours[c.afterPass2])
          << c.lower << " " << c.upper << " on layer " << upperLayer;
      // A plain neighbour is drawn in pass 0.
      EXPECT_EQ(Pixel(80, 112), ChipColour(0));
    }
  }
}

// One tile map drawing frame after frame, the window moving over a map of
// chips in every pass, draws each frame as a new one does: what a frame
// marks in its cells never reaches the next.
TEST_F(TileMapTest, FramesAfterFramesDrawAsAFreshMapDoes) {
  const std::int32_t attributes[] = {0, 0x100, 0x10};
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 15; ++y) {
      SetChip(0, x, y, 1 + (x + y) % 3, attributes[(x * 7 + y) % 3]);
      if ((x + 2 * y) % 3 != 0) SetChip(1, x, y, 4 + x % 5, attributes[(x + y * 5) % 3]);
    }
  }
  gMapState.loopX = 1;
  struct Scroll {
    int x, y;
  };
  const Scroll scrolls[] = {{0, 0}, {40, 24}, {7, 100}, {-50, 0}, {0, 0}, {300, 200}, {-13, 5}};
  TileMap kept;
  for (const Scroll& s : scrolls) {
    std::vector<std::uint32_t> screens[2];
    for (int way = 0; way < 2; ++way) {
      TileMap fresh;
      TileMap& map = way == 0 ? kept : fresh;
      map.scrollX = s.x;
      map.scrollY = s.y;
      (void)EraseWholeDrawTarget();
      DrawAll(map);
      for (int y = 0; y < 480; y += 4) {
        for (int x = 0; x < 640; x += 4) screens[way].push_back(Pixel(x, y));
      }
    }
    EXPECT_EQ(screens[0], screens[1]) << s.x << ", " << s.y;
  }
}

TEST_F(TileMapTest, AutotileQuartersFollowTheirDigitsAndTheFrame) {
  WriteAutotile("Tiles/a.png", 2);
  gMapState.autotileImages[0] = "Tiles/a.png";
  SetCell(1, 2, 2, 203412);
  SetCell(1, 4, 2, 100000 + 1234);  // slot 1: nothing, the chip below shows
  gMapState.chipAttributes[1] = 0;
  for (int frame = 0; frame < 2; ++frame) {
    gMapState.frameCounter = frame * 20;
    TileMap map;
    DrawAll(map);
    const int n = 2;
    const int f = frame;
    // Quarters: digits 3, 4, 1, 2.
    EXPECT_EQ(Pixel(64 + 8, 64 + 8), QuarterColour((f + 2 * 3 * n) * 2));
    EXPECT_EQ(Pixel(64 + 24, 64 + 8), QuarterColour((f + 2 * 4 * n) * 2 + 1));
    EXPECT_EQ(Pixel(64 + 8, 64 + 24), QuarterColour((f + (2 * 1 + 1) * n) * 2));
    EXPECT_EQ(Pixel(64 + 24, 64 + 24), QuarterColour((f + (2 * 2 + 1) * n) * 2 + 1));
    EXPECT_EQ(Pixel(128 + 16, 64 + 16), ChipColour(0));
    // The queries of the same cell, in half tiles.
    EXPECT_EQ(map.QueryTileValue(0, 0, 4, 4, 1, 0), 4523);
    EXPECT_EQ(map.QueryTileValue(0, 0, 5, 4, 1, 1), 5);
    EXPECT_EQ(map.QueryTileValue(0, 0, 4, 5, 1, 1), 2);
    EXPECT_EQ(map.QueryTileValue(1, 0, 4, 4, 1, 0), f + 1);
    EXPECT_EQ(map.QueryTileValue(2, 0, 4, 4, 1, 0), n);
    EXPECT_EQ(map.QueryTileValue(3, 0, 4, 4, 1, 0), -1);
    EXPECT_EQ(map.QueryTileValue(3, 0, 5, 5, 1, 1), (f + (2 * 2 + 1) * n) * 2 + 2);
    EXPECT_EQ(map.QueryTileValue(4, 0, 4, 4, 1, 0), n * 20);
    EXPECT_EQ(map.QueryTileValue(5, 77, 4, 4, 1, 0), 77);
  }
}

// Quarters drawn together where their image cells lie side by side give
// the pixels of four quarters drawn apart: every shape (equal rows, equal
// columns, none, quarters past the image), frames and their wrap, scrolls
// cut by the screen's edges, looping maps, zoom, in a draw batch and not.
// The image has transparent and half-transparent pixels over varied chips.
TEST_F(TileMapTest, JoinedAutotileQuartersDrawAsQuartersDrawnApart) {
  dir_.Write("Data/Tiles/j.png", EncodeRgbaPng(96, 160, [](int x, int y) {
               const std::uint32_t alpha = (x * 7 + y * 13) % 5 == 0 ? 0u
                                           : (x + 2 * y) % 3 == 0    ? 0x80u
                                                                     : 0xFFu;
               return alpha << 24 |
                      (static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu);
             }));
  gMapState.autotileImages[0] = "Tiles/j.png";
  const int shapes[] = {0,    1111, 4444, 1122, 1123, 1233, 1212, 1213,
                        1234, 3412, 9999, 4499, 2222, 3030, 4140, 2101};
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 15; ++y) {
      SetChip(0, x, y, (x * 3 + y) % 24, 0);
      if ((x + y) % 4 != 0) SetCell(1, x, y, 200000 + shapes[(x * 5 + y * 3) % 16]);
      if ((x * y) % 7 == 3) SetCell(2, x, y, 200000 + shapes[(x + y) % 16]);
    }
  }
  struct Case {
    int frameCounter, scrollX, scrollY, loop, zoom;
    bool batch;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 100, false},    {20, 13, 7, 0, 100, true},     {40, -21, -9, 1, 100, false},
      {60, -21, -9, 1, 100, true}, {80, 600, 470, 0, 100, false}, {20, 330, -250, 1, 100, true},
      {40, 5, 3, 0, 150, false},   {0, 16, 16, 1, 100, true},
  };
  for (const Case& c : cases) {
    gMapState.frameCounter = c.frameCounter;
    gMapState.loopX = gMapState.loopY = c.loop;
    gMapState.zoomPercent = c.zoom;
    gMapState.zoomX = 200;
    gMapState.zoomY = 100;
    std::vector<std::uint32_t> screens[2];
    for (int way = 0; way < 2; ++way) {
      TileMap map;
      map.JoinAutotileQuarters = way == 0;
      map.scrollX = c.scrollX;
      map.scrollY = c.scrollY;
      (void)EraseWholeDrawTarget();
      if (c.batch) BeginDrawBatch();
      DrawAll(map);
      if (c.batch) EndDrawBatch();
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) screens[way].push_back(Pixel(x, y));
      }
    }
    EXPECT_TRUE(screens[0] == screens[1])
        << c.frameCounter << " " << c.scrollX << "," << c.scrollY << " loop " << c.loop << " zoom "
        << c.zoom << " batch " << c.batch;
  }
}

// Prepared blocks against the quarters drawn apart on the plain draw paths,
// for autotile images whose quarter cells are all opaque, all transparent,
// half-transparent, or mixed pixel by pixel and quarter by quarter: every
// shape of the image's five rows and shapes past it, three animation frames,
// scrolls off the tile grid with the screen's edges cutting cells, looping,
// a tone's brightness, in a draw batch and not. One tile map per image keeps
// its blocks from case to case.
TEST_F(TileMapTest, PreparedAutotileBlocksDrawAsPlainQuartersForEveryOpacity) {
  struct Opacity {
    const char* name;
    std::uint32_t (*alpha)(int x, int y);
  };
  const Opacity opacities[] = {
      {"opaque", [](int, int) { return 0xFFu; }},
      {"transparent", [](int, int) { return 0u; }},
      {"half",
       [](int x, int y) { return 0x20u + static_cast<std::uint32_t>(x * 3 + y * 5) % 200; }},
      {"mixed pixels",
       [](int x, int y) { return (x + y) % 3 == 0 ? 0u : ((x * y) % 4 == 0 ? 0x80u : 0xFFu); }},
      {"mixed quarters",
       [](int x, int y) {
         return (x / 16 + y / 16) % 3 == 0 ? 0u : (x / 16 % 2 == 0 ? 0xFFu : 0x90u);
       }},
  };
  MakeMap(25, 25);
  gMapState.tilesetImage = "Tiles/t.png";
  for (int x = 0; x < 25; ++x) {
    for (int y = 0; y < 25; ++y) {
      SetChip(0, x, y, (x * 3 + y) % 24, 0);
      // Layer 1 holds each of the 625 shapes of digits 0 to 4 once.
      int index = x + 25 * y, shape = 0;
      for (int d = 0; d < 4; ++d, index /= 5) shape = shape * 10 + index % 5;
      SetCell(1, x, y, 200000 + shape);
      if ((x * 7 + y) % 9 == 0) SetCell(2, x, y, 200000 + 5678 - (x + y) % 5 * 1111);
    }
  }
  struct Case {
    int frameCounter, scrollX, scrollY, loop;
    bool batch, tone;
  };
  const Case cases[] = {
      {0, 0, 0, 0, false, false},    {20, 165, 7, 0, true, false},   {40, 13, 330, 0, false, true},
      {60, 170, 325, 1, true, true}, {20, -21, -9, 1, false, false},
  };
  for (const Opacity& o : opacities) {
    gMapState.autotileImages[0] = std::string("Tiles/") + o.name + ".png";
    ASSERT_TRUE(WritePng(DataFile(gMapState.autotileImages[0]), 96, 160, [&o](int x, int y) {
      return o.alpha(x, y) << 24 | ((static_cast<std::uint32_t>(x) * 2654435761u ^
                                     static_cast<std::uint32_t>(y) * 40503u) &
                                    0xFFFFFFu);
    }));
    TileMap kept;
    for (const Case& c : cases) {
      gMapState.frameCounter = c.frameCounter;
      gMapState.loopX = gMapState.loopY = c.loop;
      std::vector<std::uint32_t> screens[2];
      for (int way = 0; way < 2; ++way) {
        TileMap plain;
        plain.JoinAutotileQuarters = false;
        plain.UsePreparedBlocks = false;
        TileMap& map = way == 0 ? kept : plain;
        map.scrollX = c.scrollX;
        map.scrollY = c.scrollY;
        SetPlainDrawPathsForTesting(way == 1);
        (void)EraseWholeDrawTarget();
        if (c.tone) (void)SetDrawBrightnessRgb(200, 150, 255);
        if (c.batch) BeginDrawBatch();
        DrawAll(map);
        if (c.batch) EndDrawBatch();
        (void)SetDrawBrightnessRgb(255, 255, 255);
        SetPlainDrawPathsForTesting(false);
        for (int y = 0; y < 480; ++y) {
          for (int x = 0; x < 640; ++x) screens[way].push_back(Pixel(x, y));
        }
      }
      EXPECT_TRUE(screens[0] == screens[1])
          << o.name << ": frame " << c.frameCounter << " at " << c.scrollX << "," << c.scrollY
          << " loop " << c.loop << " batch " << c.batch << " tone " << c.tone;
    }
  }
}

TEST_F(TileMapTest, QueriesOnACellWithoutAnAutotileImageReadNoFrames) {
  TileMap map;
  struct Case {
    int kind, flag, expected;
  };
  for (const Case& c : {Case{1, 0, 1}, {2, 0, 0}, {3, 1, -1}, {4, 0, 0}, {0, 0, 1111}}) {
    EXPECT_EQ(map.QueryTileValue(c.kind, 0, 0, 0, 0, c.flag), c.expected) << c.kind;
  }
}

TEST_F(TileMapTest, ScrollWrapsOnLoopingMapsAndLeavesTheOutsideUndrawnOtherwise) {
  SetChip(0, 19, 0, 5, 0);
  for (const bool loop : {false, true}) {
    gMapState.loopX = loop ? 1 : 0;
    TileMap map;
    map.scrollX = -32;  // one tile left of the map
    map.scrollY = 0;
    (void)EraseWholeDrawTarget();
    DrawAll(map);
    EXPECT_EQ(Pixel(16, 16), loop ? ChipColour(5) : kBackground) << loop;
    EXPECT_EQ(Pixel(48, 16), ChipColour(0)) << loop;
  }
  // Half a tile in: the cells cut by the screen's edges are drawn in part.
  MakeMap(20, 15);
  SetChip(0, 0, 0, 6, 0);
  SetChip(0, 19, 14, 7, 0);
  TileMap map;
  map.scrollX = 16;
  map.scrollY = 16;
  (void)EraseWholeDrawTarget();
  DrawAll(map);
  EXPECT_EQ(Pixel(0, 0), ChipColour(6));
  EXPECT_EQ(Pixel(15, 15), ChipColour(6));
  EXPECT_EQ(Pixel(16, 16), ChipColour(0));
  EXPECT_EQ(Pixel(639 - 16, 479 - 16), ChipColour(7));
  EXPECT_EQ(Pixel(639, 479), kBackground);
}

TEST_F(TileMapTest, ZoomedOutExtendedViewFillsTheScreenWithinTheCellLimit) {
  MakeMap(100, 100);
  gMapState.zoomPercent = 50;
  gMapState.zoomX = 320;
  gMapState.zoomY = 240;
  for (const int extended : {0, 1}) {
    gGameSystem.MapExtendedView = extended;
    TileMap map;
    map.scrollX = map.scrollY = 32 * 20;
    (void)EraseWholeDrawTarget();
    DrawAll(map);
    EXPECT_EQ(Pixel(630, 470), extended ? ChipColour(0) : kBackground) << extended;
  }
  // A tiny zoom still keeps the window at 150 cells.
  gMapState.zoomPercent = 1;
  TileMap map;
  gAppState.tileDrawRowMarker = -99999;
  map.Draw(0, -1);
  const auto& w = gAppState.lastMapDraw;
  EXPECT_LE(w[1] - w[0] + 1, 150);
  EXPECT_LE(w[3] - w[2] + 1, 150);
  EXPECT_EQ(gAppState.mapViewFirstRow, w[2]);
}

TEST_F(TileMapTest, AZoomCentreAtTheEndsOfTheRangeKeepsTheWindowNearTheMap) {
  MakeMap(20, 15);
  gGameSystem.MapExtendedView = 1;
  for (const int centre : {INT32_MIN, INT32_MAX}) {
    for (const int zoom : {1, 99, 101, INT32_MAX}) {
      gMapState.zoomPercent = zoom;
      gMapState.zoomX = centre;
      gMapState.zoomY = centre;
      TileMap map;
      gAppState.tileDrawRowMarker = -99999;
      map.Draw(0, -1);
      const auto& w = gAppState.lastMapDraw;
      for (int i = 0; i < 4; ++i) {
        EXPECT_LE(std::abs(w[static_cast<std::size_t>(i)]), 1'000'000) << centre << " " << zoom;
      }
      EXPECT_LE(w[1] - w[0] + 1, 150);
      EXPECT_LE(w[3] - w[2] + 1, 150);
    }
  }
}

// A scene's reset takes the visible-cell tables of the map it replaces: after
// frames drawn at several scrolls, in both modes, they are as a new map's.
TEST_F(TileMapTest, AMapMadeAfreshHasTheTablesOfANewOne) {
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 15; ++y) {
      SetChip(0, x, y, 1 + (x + y) % 3, 0);
      // Chip image 42 in the image-chip mode.
      SetCell(1, x, y, 9);
    }
  }
  ASSERT_TRUE(WriteSolidPng(DataFile("Chips/c.png"), 32, 32, 0x3366CC));
  gGameSystem.ChipImageFiles.assign(43, "Chips/c.png");
  gGameSystem.ChipImageFrames.assign(43, 1);
  gGameSystem.ChipImageFrameLength.assign(43, 1);
  gGameSystem.ChipImageOffsetX.assign(43, 0);
  gGameSystem.ChipImageOffsetY.assign(43, 0);
  const TileMap fresh;
  TileMap map;
  for (const int mode : {0, 1}) {
    gGameSystem.ImageChipMode = mode;
    map.ReloadTileset();
    for (const int scroll : {0, 40, -70, 300}) {
      map.scrollX = scroll;
      map.scrollY = scroll / 2;
      DrawAll(map);
    }
  }
  ASSERT_NE(map.CellLayer, fresh.CellLayer);
  ASSERT_NE(map.ImageCellLayer, fresh.ImageCellLayer);
  map = TileMap::Afresh(std::move(map));
  EXPECT_EQ(map.CellLayer, fresh.CellLayer);
  EXPECT_EQ(map.ImageCellLayer, fresh.ImageCellLayer);
}

TEST_F(TileMapTest, ImageChipModeDrawsEachChipFromItsImageAtItsOffset) {
  ASSERT_TRUE(WriteSolidPng(DataFile("Chips/c.png"), 32, 64, 0x3366CC));
  UseChipImage("Chips/c.png", 2, 1, 4);
  TileMap map;
  LoadTilesetImages(map);
  EXPECT_EQ(gGameSystem.ChipImageSizes.at(42), 32 * 10000 + 64);
  DrawAll(map);
  EXPECT_EQ(Pixel(32 + 2, 40), kBackground);
  EXPECT_EQ(Pixel(32 + 6, 40), 0x3366CCu);

  // The chip's own attribute entry decides its pass.
  gMapState.chipAttributes[kFirstChipId + 9] = 0x10;
  map.ReloadTileset();
  (void)EraseWholeDrawTarget();
  gAppState.tileDrawRowMarker = -99999;
  map.Draw(0, -1);
  EXPECT_EQ(Pixel(32 + 6, 40), kBackground);
  map.Draw(2, -1);
  EXPECT_EQ(Pixel(32 + 6, 40), 0x3366CCu);
}

// Chip images animate with the map's frames, as autotiles do, not with the
// program's frame count (which also runs on the title and over a load).
TEST_F(TileMapTest, ImageChipFramesFollowTheMapFrameCounter) {
  ASSERT_TRUE(WritePng(DataFile("Chips/f.png"), 32, 64,
                       [](int, int y) { return y < 32 ? 0xCC3333u : 0x3333CCu; }));
  UseChipImage("Chips/f.png", 2, 3, 0);
  TileMap map;
  LoadTilesetImages(map);
  struct Case {
    int mapFrames, programFrames;
    std::uint32_t shown;
  };
  for (const Case c : {Case{3, 0, 0x3333CCu}, Case{0, 3, 0xCC3333u}, Case{7, 1, 0xCC3333u}}) {
    gMapState.frameCounter = c.mapFrames;
    gGameSystem.FrameCounter = c.programFrames;
    (void)EraseWholeDrawTarget();
    DrawAll(map);
    EXPECT_EQ(Pixel(40, 40), c.shown) << c.mapFrames << " " << c.programFrames;
  }
}

TEST_F(TileMapTest, BadValuesAndImagesDrawNothingWhereTheyAreAndTheRestGoesOn) {
  // Narrower than one tile: reported, then drawn as one frame.
  ASSERT_TRUE(WriteSolidPng(DataFile("Tiles/narrow.png"), 16, 160, 0x00FF00));
  gMapState.autotileImages[0] = "Tiles/narrow.png";
  WriteAutotile("Tiles/a.png", 1);
  gMapState.autotileImages[1] = "Tiles/a.png";
  SetCell(1, 1, 0, 3300000);  // slot 33: past the 31 images
  SetCell(1, 2, 0, 205555);   // shape rows past the image
  SetCell(1, 3, 0, 31);       // the last chip of a 4-row tileset
  SetCell(1, 4, 0, 32);       // past the base image
  SetCell(1, 5, 0, 200000);   // the narrow image: counts one frame
  SetCell(1, 6, 0, 300000);   // a whole image of one frame
  TileMap map;
  EXPECT_EQ(gMapState.chipAttributes.size(), 4u * 8 + 32);
  EXPECT_EQ(gDrawReports.size(), 1u);
  DrawAll(map);
  EXPECT_TRUE(gDrawExitCodes.empty());
  EXPECT_EQ(Pixel(48, 16), ChipColour(0));
  EXPECT_EQ(Pixel(80, 16), ChipColour(0));
  EXPECT_EQ(Pixel(112, 16), ChipColour(31));
  EXPECT_EQ(Pixel(144, 16), ChipColour(0));
  EXPECT_EQ(Pixel(176, 8), 0x00FF00u);  // the narrow image's first quarter
  EXPECT_EQ(Pixel(200, 8), QuarterColour(0));
  EXPECT_EQ(map.QueryTileValue(1, 0, 10, 0, 1, 0), 1);
  EXPECT_EQ(map.QueryTileValue(2, 0, 10, 0, 1, 0), 0);
  EXPECT_EQ(map.QueryTileValue(3, 0, 10, 0, 1, 1), 1);
  EXPECT_EQ(map.QueryTileValue(3, 0, 12, 0, 1, 1), 1);
}

TEST_F(TileMapTest, ANegativeCellIsReportedAndEndsTheProgram) {
  SetCell(2, 6, 4, -5);
  TileMap map;
  map.scrollX = 32;
  DrawAll(map);
  ASSERT_FALSE(gDrawExitCodes.empty());
  EXPECT_EQ(gDrawExitCodes.front(), 1);
  ASSERT_FALSE(gDrawReports.empty());
  EXPECT_NE(gDrawReports.front().find("-5"), std::string::npos) << gDrawReports.front();
  EXPECT_NE(gDrawReports.front().find("3 X:6 Y:4"), std::string::npos) << gDrawReports.front();
}

}  // namespace
}  // namespace zark::test
