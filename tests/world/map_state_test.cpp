/*
 * Checks LoadMap, which builds gMapState from a map's settings entry and its file, along with
 * layer and test-play reloads and the map state's scroll, sway, zoom and per-frame update.
 * MapStateTest saves the system database, common events and data paths, and restores them after
 * each test. It points the data path at a temporary directory and sets up two tilesets. WriteTown
 * writes Town.mps there, and SetMaps installs settings whose entry 1 names it. ScrollTest uses the
 * fixture's MakeMap and AddEvent to check scroll limits, looping, step sizes, sway, zoom tweens
 * and the update order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/common_events.h"
#include "data/database.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/world/world_fixture.h"

namespace zark::test {
namespace {

// Builds a map event with only an id, a name and a tile place set.
MapEvent EventAt(std::int32_t id, std::string name, std::int32_t x, std::int32_t y) {
  MapEvent event;
  event.id = id;
  event.name = std::move(name);
  event.x = x;
  event.y = y;
  return event;
}

class MapStateTest : public WorldTest {
 protected:
  // Saves the globals before changing them. gSceneNumber starts at 1, so a failed load shows as
  // −1. Tileset 1 has two image files, 40 attributes of 0x0F and 40 tags of 6; tileset 0 is left
  // empty.
  void SetUp() override {
    WorldTest::SetUp();
    savedSystem_ = gSystemDatabase;
    savedCommon_ = gCommonEvents;
    savedDataPath_ = gGameDataPath;
    savedDataFolder_ = gDataFolder;
    gSceneNumber = 1;
    gGameDataPath = dir_.Text() + "Data/";
    gMapState.tileSetList.sets.assign(2, TileSet{});
    gMapState.tileSetList.sets[1].imageFiles[0] = "MapChip/Town.png";
    gMapState.tileSetList.sets[1].imageFiles[3] = "MapChip/Water.png";
    gMapState.tileSetList.sets[1].attributes.assign(40, 0x0F);
    gMapState.tileSetList.sets[1].tags.assign(40, 6);
  }
  void TearDown() override {
    gSystemDatabase = savedSystem_;
    gCommonEvents = savedCommon_;
    gGameDataPath = savedDataPath_;
    gDataFolder = savedDataFolder_;
    WorldTest::TearDown();
  }

  // Map settings for maps 0 and 1; map 1 is "MapData/Town.mps".
  static void SetMaps(const MapSettingsEntry& townSettings) {
    MapSettingsEntry none;
    none.file = "MapData/None.mps";
    // Replaces every type of the system database with the single map settings list, whose entries
    // are 0 and 1.
    gSystemDatabase.types.assign(1, MakeMapSettingsData({none, townSettings}));
  }

  // Writes under Data/ in the temporary directory, the same folder gGameDataPath names.
  void WriteTown(const MapData& map) const {
    MapFileContents contents;
    contents.map = map;
    dir_.Write("Data/MapData/Town.mps", AsText(WriteMapFile(contents)));
  }

  // A 30 by 25 map on tileset 1, with one cell of layer 0 set to 7 and three events, two of them
  // named "door".
  static MapData Town() {
    MapData map;
    map.header.tileSetId = 1;
    map.header.width = 30;
    map.header.height = 25;
    ResizeMapLayers(map);
    map.layers[0][3][4] = 7;
    map.events = {EventAt(2, "door", 3, 4), EventAt(5, "cat", 10, 12), EventAt(9, "door", 29, 24)};
    return map;
  }

  TempDir dir_;
  Database savedSystem_;
  CommonEventList savedCommon_;
  std::string savedDataPath_;
  std::string savedDataFolder_;
};

TEST_F(MapStateTest, LoadMapBuildsTheMapFromItsFile) {
  MapSettingsEntry town;
  town.file = "MapData/Town.mps";
  town.loop = 3;
  town.panorama = -3;
  town.panoramaText = "Sky.png\r\n3\r\n-2\r\n4";
  SetMaps(town);
  WriteTown(Town());
  gCommonEvents.assign(4, CommonEvent{});
  // With these triggers, the test expects only common events 1 and 2 to become parallel runners.
  const std::uint8_t triggers[] = {0x10, 0x22, 0x03, 0x01};
  for (int i = 0; i < 4; ++i) {
    gCommonEvents[static_cast<std::size_t>(i)].id = i;
    gCommonEvents[static_cast<std::size_t>(i)].trigger = triggers[i];
  }
  gMapState.scrollX = 77;

  LoadMap(1);
  EXPECT_EQ(gSceneNumber, 1);
  EXPECT_EQ(gMapState.mapId, 1);
  EXPECT_EQ(gMapState.Width(), 30);
  EXPECT_EQ(gMapState.Height(), 25);
  // The old scroll of 77 is reset on load, and the scroll step becomes 4.
  EXPECT_EQ(gMapState.scrollX, 0);
  EXPECT_EQ(gMapState.scrollStepX, 4);
  EXPECT_EQ(gMapState.tilesetImage, "MapChip/Town.png");
  EXPECT_EQ(gMapState.autotileImages[2], "MapChip/Water.png");
  EXPECT_EQ(gMapState.chipAttributes, std::vector<std::int32_t>(40, 0x0F));
  EXPECT_EQ(gMapState.loadedChipAttributes, gMapState.chipAttributes);
  EXPECT_EQ(gMapState.chipTags, std::vector<std::uint8_t>(40, 6));
  // Places double on load: the cell written at [3][4] is read at 6, 8 with 32 added; the event at
  // tile 10, 12 is at 20, 24 with pixelY 24 × 64; and the one at 29 gets x 58.
  EXPECT_EQ(gMapState.TileIdAt(6, 8, 0), 7 + 32);

  ASSERT_EQ(gMapEvents.size(), 3u);
  EXPECT_EQ(&gMapEvents, &gMapState.events);
  EXPECT_EQ(gMapEvents[1].characterId, 5);
  EXPECT_EQ(gMapEvents[1].x, 20);
  EXPECT_EQ(gMapEvents[1].y, 24);
  EXPECT_EQ(gMapEvents[1].pixelY, 24 * 64);
  EXPECT_EQ(gMapEvents[2].x, 58);
  EXPECT_EQ(FindMapEventIndex(gMapState.mapData, 9), 2);
  // Two events share the name "door", and the name map keeps the later one, id 9.
  EXPECT_EQ(gMapState.eventIdByName.at("door"), 9) << "the later event wins";
  EXPECT_EQ(gMapState.eventIdByName.at("cat"), 5);

  ASSERT_EQ(gMapState.parallelCommonEvents.size(), 2u);
  EXPECT_EQ(gMapState.parallelCommonEvents[0].commonEventId, 1);
  EXPECT_EQ(gMapState.parallelCommonEvents[1].commonEventId, 2);
  // A loop setting of 3 turns on both loopX and loopY.
  EXPECT_EQ(gMapState.loopX, 1);
  EXPECT_EQ(gMapState.loopY, 1);
  // Panorama −3 takes its settings from the text lines: file, x speed, y speed and parallax.
  EXPECT_EQ(gGameSystem.PanoramaFile, "Sky.png");
  EXPECT_EQ(gGameSystem.PanoramaSpeedX, 3);
  EXPECT_EQ(gGameSystem.PanoramaSpeedY, -2);
  EXPECT_EQ(gGameSystem.PanoramaParallax, 4);
  EXPECT_EQ(gAppState.panoramaChanged, 1);

  // The runners survive a map change.
  gCommonEvents[1].trigger = 0;
  LoadMap(1);
  EXPECT_EQ(gMapState.parallelCommonEvents.size(), 2u);
}

// A number of −1 or more is set directly, leaving the file and the changed flag alone. −2 keeps
// the number 8 and ignores its text. −3 with an empty text or only a line break gives −1, an empty
// file and a cleared flag. −3 with a file gives −2, that file and a flag of 1.
TEST_F(MapStateTest, PanoramaSettings) {
  struct Case {
    std::int32_t value;
    const char* text;
    std::int32_t number;
    const char* file;
    int changed;
  };
  const Case cases[] = {
      {5, "", 5, "Old.png", 9}, {-1, "", -1, "Old.png", 9}, {-2, "Sky.png", 8, "Old.png", 9},
      {-3, "", -1, "", 0},      {-3, "\r\n", -1, "", 0},    {-3, "Sky.png", -2, "Sky.png", 1},
  };
  WriteTown(Town());
  for (const Case& k : cases) {
    MapSettingsEntry town;
    town.file = "MapData/Town.mps";
    town.panorama = k.value;
    town.panoramaText = k.text;
    SetMaps(town);
    gGameSystem.PanoramaNumber = 8;
    gGameSystem.PanoramaFile = "Old.png";
    gAppState.panoramaChanged = 9;
    LoadMap(1);
    EXPECT_EQ(gGameSystem.PanoramaNumber, k.number) << k.value << " " << k.text;
    EXPECT_EQ(gGameSystem.PanoramaFile, k.file) << k.value << " " << k.text;
    EXPECT_EQ(gAppState.panoramaChanged, k.changed) << k.value << " " << k.text;
  }
}

TEST_F(MapStateTest, UnreadableMapsEndTheGame) {
  MapSettingsEntry town;
  town.file = "MapData/Town.mps";
  SetMaps(town);
  // Error output is captured and discarded; only the second capture below is inspected.
  testing::internal::CaptureStderr();
  LoadMap(1);
  (void)testing::internal::GetCapturedStderr();
  EXPECT_EQ(gSceneNumber, -1) << "no file";

  // A tileset id the list does not hold is a damaged map.
  gSceneNumber = 1;
  MapData map = Town();
  // Only tilesets 0 and 1 exist, so tileset 2 makes the load fail. The error names the file, and
  // the reset map with its width of 20 and no events is kept.
  map.header.tileSetId = 2;
  WriteTown(map);
  gMapState.mapData = MapData{};
  testing::internal::CaptureStderr();
  LoadMap(1);
  const std::string boxes = testing::internal::GetCapturedStderr();
  EXPECT_EQ(gSceneNumber, -1);
  EXPECT_NE(boxes.find("Town.mps"), std::string::npos) << boxes;
  EXPECT_EQ(gMapState.Width(), 20) << "the map stays as it was";
  EXPECT_TRUE(gMapState.events.empty());
}

// ReloadMapLayers takes the new cell value from the file but keeps the three live events, the map
// data's events and the scroll of 40, even though the rewritten file has no events.
TEST_F(MapStateTest, ReloadMapLayersReplacesOnlyTheLayers) {
  MapSettingsEntry town;
  town.file = "MapData/Town.mps";
  SetMaps(town);
  WriteTown(Town());
  LoadMap(1);
  gMapState.scrollX = 40;
  MapData changed = Town();
  changed.layers[0][3][4] = 9;
  changed.events.clear();
  WriteTown(changed);
  ReloadMapLayers(1);
  EXPECT_EQ(gMapState.TileIdAt(6, 8, 0), 9 + 32);
  EXPECT_EQ(gMapState.events.size(), 3u);
  EXPECT_EQ(gMapState.mapData.events.size(), 3u);
  EXPECT_EQ(gMapState.scrollX, 40);
}

// Reloads the minimal game written by WriteLeastGame from inside its directory. The map id and
// scroll survive, the tileset list becomes the game's single set, the parallel runners are rebuilt
// as empty, and the panorama number is reset to −1.
TEST_F(MapStateTest, TestPlayReloadKeepsTheScroll) {
  WriteLeastGame(dir_);
  ScopedCurrentDir inside(dir_.Path());
  gDataFolder = "Data/";
  gMapState.mapId = 0;
  gMapState.scrollX = 123;
  gMapState.scrollY = 456;
  gMapState.parallelCommonEvents = {CommonEventRunner{3}};
  ReloadTestPlayData();
  EXPECT_EQ(gSceneNumber, 1);
  EXPECT_EQ(gMapState.mapId, 0);
  EXPECT_EQ(gMapState.Width(), 20);
  EXPECT_EQ(gMapState.tileSetList.sets.size(), 1u);
  EXPECT_EQ(gMapState.scrollX, 123);
  EXPECT_EQ(gMapState.scrollY, 456);
  EXPECT_TRUE(gMapState.parallelCommonEvents.empty()) << "rebuilt from the reloaded list";
  EXPECT_EQ(gGameSystem.PanoramaNumber, -1);
}

class ScrollTest : public WorldTest {};

// Scroll is in quarter pixels. The right limit, 3840 − 1280, shows a view 640 pixels wide, and the
// bottom limit, 2560 − 640, shows one 480 high. 2000 clamps to 1280, and 1280 − 300 gives 980.
TEST_F(ScrollTest, ScrollLimitsAndLooping) {
  MakeMap(30, 20);  // 960 x 640: limits 1280 and 640 quarter pixels
  gMapState.ScrollRight(2000);
  EXPECT_EQ(gMapState.scrollX, 1280);
  gMapState.ScrollLeft(300);
  EXPECT_EQ(gMapState.scrollX, 980);
  gMapState.ScrollLeft(3000);
  EXPECT_EQ(gMapState.scrollX, 0);
  gMapState.ScrollDown(700);
  EXPECT_EQ(gMapState.scrollY, 640);
  gMapState.ScrollUp(1);
  EXPECT_EQ(gMapState.scrollY, 639);

  gMapState.loopX = 1;
  gMapState.scrollX = 0;
  // With loopX, scrolling left wraps: 0 − 100 gives 3740. Then 3740 − 11570 = −7830, and adding 3
  // × 3840 gives 3690, that is 3840 − 150.
  gMapState.ScrollLeft(100);
  EXPECT_EQ(gMapState.scrollX, 960 * 4 - 100);
  gMapState.ScrollLeft(3 * 960 * 4 + 50);
  EXPECT_EQ(gMapState.scrollX, 960 * 4 - 150) << "a true modulo, however far";
  gMapState.ScrollRight(10000);
  EXPECT_EQ(gMapState.scrollX, 960 * 4 - 150 + 10000) << "no wrap to the right";

  // A 320 by 256 pixel map is smaller than the view, so scrolling right or down stays at 0 for any
  // distance.
  MakeMap(10, 8);
  gMapState.loopX = gMapState.loopY = 0;
  for (int d : {5, 500, 50000}) {
    gMapState.ScrollRight(d);
    gMapState.ScrollDown(d);
    EXPECT_EQ(gMapState.scrollX, 0);
    EXPECT_EQ(gMapState.scrollY, 0);
  }
  // A 0 by 0 map with looping on must still leave the scroll at 0 rather than wrap by a zero
  // width.
  MakeMap(0, 0);
  gMapState.loopX = gMapState.loopY = 1;
  gMapState.ScrollLeft(10);
  gMapState.ScrollUp(10);
  EXPECT_EQ(gMapState.scrollX, 0);
}

// Distances at the ends of the int range: their squares fill 64 bits.
TEST_F(ScrollTest, ScrollsOfTheLongestDistancesHaveSteps) {
  // At both extremes, the steps are at least 1 and equal on both axes. The distance left is
  // INT32_MAX even for INT32_MIN, whose magnitude does not fit in 32 bits.
  MakeMap(100, 100);
  for (const int d : {INT32_MIN, INT32_MAX}) {
    gMapState.StartScroll(d, d, 3);
    EXPECT_GE(gMapState.scrollStepX, 1) << d;
    EXPECT_EQ(gMapState.scrollStepX, gMapState.scrollStepY) << d;
    EXPECT_EQ(gMapState.scrollLeftX, INT32_MAX) << d;
  }
}

TEST_F(ScrollTest, ScrollCommandSpeeds) {
  MakeMap(100, 100);
  gMapState.StartScroll(4000, -1000, 8);
  gMapState.Update();
  EXPECT_EQ(gMapState.scrollX, 4000) << "speed 8 arrives in one frame";
  EXPECT_FALSE(gMapState.IsScrolling());

  gMapState.scrollX = gMapState.scrollY = 2000;
  gMapState.StartScroll(-300, 400, 0);
  // b = 2: x takes 300 / 500 x 2 = 1.2 -> 1, y 1.6 -> 1.
  EXPECT_EQ(gMapState.scrollStepX, 1);
  EXPECT_EQ(gMapState.scrollStepY, 1);
  // A move of 400 at speed 0 steps 2 per frame, so one update gives 2002 with 398 left.
  gMapState.StartScroll(0, 400, 0);
  EXPECT_EQ(gMapState.scrollStepY, 2);
  gMapState.Update();
  EXPECT_EQ(gMapState.scrollY, 2002);
  EXPECT_EQ(gMapState.scrollLeftY, 398);
  // At speed 4, the distances 300 and 400 get steps of 19 and 25, close to their 3:4 ratio.
  gMapState.StartScroll(300, 400, 4);
  EXPECT_EQ(gMapState.scrollStepX, 19);
  EXPECT_EQ(gMapState.scrollStepY, 25);
  // Speed 10 gives a step of 1024, larger than the 7 left.
  gMapState.StartScroll(0, 7, 10);
  EXPECT_EQ(gMapState.scrollStepY, 1024);
  gMapState.Update();
  EXPECT_EQ(gMapState.scrollY, 2009) << "the last step is cut to what is left";

  // Back onto the view's own place: nothing to divide by.
  gMapState.StartScroll(0, 0, 3);
  EXPECT_EQ(gMapState.scrollStepX, 1);
  EXPECT_EQ(gMapState.scrollStepY, 1);
  EXPECT_FALSE(gMapState.IsScrolling());
}

// Kind 1 sways x through index 0, and kind 0 sways y through index 1. The stored frame count is
// one more than asked for: 200000 becomes 200001, and 3 becomes 4.
TEST_F(ScrollTest, SwayRunsAndStopsAtItsNextZero) {
  MakeMap(20, 15);
  gMapState.SetSway(2, 3, 1, 200000);
  EXPECT_EQ(gMapState.swayAmplitude[0], 4);
  EXPECT_EQ(gMapState.swaySpeed[0], 9);
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 2000; ++i) {
    gMapState.Update();
    negative = negative || gMapState.swayOffsetX < 0;
    positive = positive || gMapState.swayOffsetX > 0;
  }
  EXPECT_TRUE(negative && positive);
  EXPECT_EQ(gMapState.swayFramesLeft[0], 200001) << "very long sways never count down";
  EXPECT_EQ(gMapState.swayOffsetY, 0);
  // After StopSway the x sway ends with its position and offset at 0 within 200 frames.
  gMapState.StopSway();
  for (int i = 0; i < 200; ++i) gMapState.Update();
  EXPECT_EQ(gMapState.swayPosition[0], 0);
  EXPECT_EQ(gMapState.swayOffsetX, 0);

  gMapState.SetSway(1, 1, 0, 3);
  EXPECT_EQ(gMapState.swayFramesLeft[1], 4);
  gMapState.Update();
  EXPECT_EQ(gMapState.swayPosition[1], 6);  // 1 x 1 x 64 / 10
  // Kind 7 leaves the stopped x sway at 0 frames.
  gMapState.SetSway(1, 1, 7, 3);
  EXPECT_EQ(gMapState.swayFramesLeft[0], 0) << "other kinds do nothing";
}

// Games ask for an endless sway with the largest number a variable holds.
TEST_F(ScrollTest, TheLargestFrameCountSwaysWithoutEnd) {
  // Sways y (kind 0) for INT32_MAX frames and expects it to move and to keep more than 99999
  // frames left after 200 updates.
  MakeMap(20, 15);
  gMapState.SetSway(2, 3, 0, 2147483647);
  bool moved = false;
  for (int i = 0; i < 200; ++i) {
    gMapState.Update();
    moved = moved || gMapState.swayOffsetY != 0;
  }
  EXPECT_TRUE(moved);
  EXPECT_GT(gMapState.swayFramesLeft[1], 99999);
}

TEST_F(ScrollTest, ZoomTween) {
  MakeMap(20, 15);
  // From 100 to 200 percent over 4 frames moves 25 per frame and then holds at 200.
  gMapState.SetZoom(100, 50, 200, 4);
  EXPECT_EQ(gMapState.zoomStartX, 100) << "from no zoom the centre starts at its target";
  std::vector<int> percents;
  for (int i = 0; i < 5; ++i) {
    gMapState.Update();
    percents.push_back(gMapState.zoomPercent);
  }
  EXPECT_EQ(percents, (std::vector<int>{125, 150, 175, 200, 200}));
  EXPECT_EQ(gMapState.zoomX, 100);

  // From 200 back to 100 over 4 frames: after two frames the percent is 150 and zoomX is halfway
  // from 100 to 0, at 50.
  gMapState.SetZoom(0, 0, 100, 4);
  gMapState.Update();
  gMapState.Update();
  EXPECT_EQ(gMapState.zoomPercent, 150);
  EXPECT_EQ(gMapState.zoomX, 50);
  gMapState.SetZoom(40, 40, 300, 2);
  EXPECT_EQ(gMapState.zoomStart, 150) << "a new tween starts from the value of the moment";
  EXPECT_EQ(gMapState.zoomStartX, 50);
}

// Update resets commandStepCount and counts a frame, and events moved 32 pixels off their tiles
// walk back. With gHaltInterpreters set, the first event still moves, the second stays put and the
// frame counter does not advance.
TEST_F(ScrollTest, UpdateWalksTheEventsAndStopsOnTheHaltFlag) {
  MakeMap(20, 15);
  AddEvent(1, 2, 2, false).pixelX += 32;
  AddEvent(2, 6, 2, false).pixelX += 32;
  gAppState.commandStepCount = 99;
  gMapState.Update();
  EXPECT_EQ(gAppState.commandStepCount, 0);
  EXPECT_EQ(gMapState.frameCounter, 1);
  const int first = gMapState.events[0].pixelX;
  const int second = gMapState.events[1].pixelX;
  EXPECT_LT(first, 2 * 64 + 32);
  gHaltInterpreters = 1;
  gMapState.Update();
  EXPECT_LT(gMapState.events[0].pixelX, first);
  EXPECT_EQ(gMapState.events[1].pixelX, second);
  EXPECT_EQ(gMapState.frameCounter, 1);
}

// Records the map id handed to the setCurrentMap service.
int gCurrentMap = -1;

TEST_F(ScrollTest, RefreshTellsTheCurrentMap) {
  MakeMap(20, 15);
  MapStateServices services;
  services.setCurrentMap = [](int mapId) { gCurrentMap = mapId; };
  SetMapStateServices(services);
  gMapState.mapId = 4;
  // A pending refresh passes mapId 4 to the service and clears the flag. A frame counter one below
  // kMapFrameCounterWrap wraps to 0 on the next update.
  gMapState.refreshEvents = 1;
  gMapState.Update();
  EXPECT_EQ(gCurrentMap, 4);
  EXPECT_EQ(gMapState.refreshEvents, 0);
  gMapState.frameCounter = kMapFrameCounterWrap - 1;
  gMapState.Update();
  EXPECT_EQ(gMapState.frameCounter, 0);
}

}  // namespace
}  // namespace zark::test
