/*
 * Checks that characters, the player and the map state survive a save and a load through
 * SaveBuffer. Each write goes through Passes, which runs it in both save passes and checks that
 * the measured size matches the bytes written. Each read starts with ReadFrom at a chosen save
 * version, then calls LoadCharacter, LoadPlayer or LoadMapState. Results are compared byte for
 * byte with the records the support writers build and with a second save of what was read, and
 * each load must leave nothing unread. Records from the support writers at older versions check
 * which fields each version threshold reads, and cut or altered buffers check the failure paths.
 */
#include "world/map_save.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/map_save_part_writer.h"
#include "tests/support/save_passes.h"
#include "tests/world/world_fixture.h"

namespace zark::test {
namespace {

// A route with two commands, the second carrying two arguments (one negative) and a text, so
// command arguments and strings are both written and read.
MoveRoute RouteWithCommands() {
  MoveRoute route;
  route.moveKind = 1;
  route.moveSpeed = 5;
  route.options = 0x15;
  route.routeFlags = 1;
  MoveCommand step;
  step.code = 3;
  MoveCommand wait;
  wait.code = 14;
  wait.arguments.push_back(30);
  wait.arguments.push_back(-7);
  wait.text = "Sound/step.ogg";
  route.commands.push_back(step);
  route.commands.push_back(wait);
  return route;
}

// Every saved field off its default.
Game_Character FullCharacter(int id) {
  Game_Character c;
  c.characterId = id;
  c.x = 7;
  c.y = 9;
  c.heightOffset = 12;
  c.erased = 1;
  c.tileGraphic = 44;
  c.graphicFile = "CharaChip/hero$.png";
  c.opacity = 128;
  c.blendKind = 2;
  c.direction = 8;
  c.pattern = 0;
  c.forcedRoute = 1;
  c.through = 1;
  c.route = RouteWithCommands();
  c.pageRoute = RouteWithCommands();
  // pageRoute keeps only the first command, so it differs from route; a load that put one route's
  // data into the other would not save back to the same bytes.
  c.pageRoute.commands.pop_back();
  c.moveKind = 2;
  c.moveSpeed = 6;
  c.moveFrequency = 1;
  c.animationSpeed = 4;
  c.routePosition = 1;
  c.pageRoutePosition = 2;
  c.directionFixed = 1;
  c.aboveAll = 1;
  c.turnedForTalk = 1;
  // Three extra values, one negative; OlderCharacterRecordsKeepAbsentFields expects them to read
  // back at every version it tries.
  c.extraValues = {3, -4, 5};
  c.moveAnimation = 0;
  c.stepAnimation = 1;
  c.flashColor = 0x10203;
  c.flashPeriod = 20;
  c.flashPhase = 7;
  c.flashKind = 1;
  c.stepSize = 2;
  c.opacityTweenTarget = -60;
  c.opacityTweenTotal = 30;
  c.opacityTweenLeft = 11;
  // The empty middle name sits between two filled ones, so an empty string must keep its place in
  // the list.
  c.overlayFiles = {"CharaChip/hat.png", "", "CharaChip/cape.png"};
  c.fixedCell = 3;
  c.maskDrawn = 1;
  c.slideX = 5;
  c.slideY = 9;
  c.animateAtRest = 1;
  c.restingPattern = 2;
  c.pageDirection = 4;
  return c;
}

// Runs write in both passes on one buffer and expects the measured size to equal the number of
// bytes produced. A mismatch is only reported, so the bytes are still returned and the caller's
// own checks still run.
template <typename Write>
std::vector<std::uint8_t> Passes(Write write) {
  SaveBuffer buffer;
  SavePasses passes = WriteInBothSavePasses(buffer, [&] { write(buffer); });
  EXPECT_EQ(passes.measured, static_cast<std::int32_t>(passes.bytes.size()));
  return passes.bytes;
}

// The span refers to the caller's vector, so bytes must outlive every read from in.
void ReadFrom(SaveBuffer& in, const std::vector<std::uint8_t>& bytes, std::int16_t version) {
  in.BeginRead(std::span<const std::uint8_t>(bytes), true, version);
}

class MapSaveTest : public WorldTest {};

TEST_F(MapSaveTest, CharactersRoundTripByteForByte) {
  // Three cases: a default character, a full one, and a full one with a negative id, an empty
  // route, no overlay names and no slide.
  const std::vector<Game_Character> cases = {Game_Character(), FullCharacter(4), [] {
                                               Game_Character c = FullCharacter(-3);
                                               c.route = MoveRoute();
                                               c.overlayFiles.clear();
                                               c.slideX = c.slideY = 0;
                                               return c;
                                             }()};
  for (const Game_Character& original : cases) {
    const auto bytes = Passes([&](SaveBuffer& out) { SaveCharacter(original, out); });
    // The same bytes as the support writer's record at version 140, so the save code and the
    // reference layout agree field for field.
    EXPECT_EQ(bytes, WriteCharacterSaveRecord(original, 140));
    SaveBuffer in;
    ReadFrom(in, bytes, 140);
    Game_Character read;
    ASSERT_TRUE(LoadCharacter(read, in, MapSaveReadForm::kCached));
    EXPECT_EQ(in.Remaining(), 0);
    // Saving what was read must give the original bytes again, which fails if any field is read
    // into the wrong member or dropped.
    EXPECT_EQ(Passes([&](SaveBuffer& out) { SaveCharacter(read, out); }), bytes);
    // The pixel place is derived on load as x × 64 + slideX × 4: for FullCharacter(4), 7 × 64 + 5
    // × 4 = 468, and y gives 9 × 64 + 9 × 4 = 612. The third case has no slide, so it gets 448 and
    // 576.
    EXPECT_EQ(read.pixelX, (original.x * 32 * 2) + (original.slideX * 4));
    EXPECT_EQ(read.pixelY, (original.y * 32 * 2) + (original.slideY * 4));
  }
}

// The longest name kept is 65534 characters. A 70000-character file name and a 65535-character
// overlay are both cut to 65534, a 65534-character overlay is kept whole, and the load still ends
// exactly at the end of the buffer.
TEST_F(MapSaveTest, NamesTooLongForTheirLengthAreCutAndReadBack) {
  Game_Character c = FullCharacter(1);
  c.graphicFile = std::string(70000, 'a');
  c.overlayFiles = {std::string(65534, 'b'), std::string(65535, 'c')};
  const auto bytes = Passes([&](SaveBuffer& out) { SaveCharacter(c, out); });
  SaveBuffer in;
  ReadFrom(in, bytes, 140);
  Game_Character read;
  ASSERT_TRUE(LoadCharacter(read, in, MapSaveReadForm::kCached));
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(read.graphicFile, std::string(65534, 'a'));
  EXPECT_EQ(read.overlayFiles[0].size(), 65534U);
  EXPECT_EQ(read.overlayFiles[1], std::string(65534, 'c'));
}

// A damaged save may hold any place: the pixels wrap as 32-bit arithmetic
// does (the sanitizer build fails on an overflow here).
TEST_F(MapSaveTest, PlacesFarOutOfRangeWrapInsteadOfOverflowing) {
  Game_Character c = FullCharacter(1);
  c.x = 0x7FFFFFFF;
  c.y = -0x7FFFFFFF;
  c.slideX = 0x40000000;
  c.slideY = -0x40000000;
  const auto bytes = Passes([&](SaveBuffer& out) { SaveCharacter(c, out); });
  SaveBuffer in;
  ReadFrom(in, bytes, 140);
  Game_Character read;
  ASSERT_TRUE(LoadCharacter(read, in, MapSaveReadForm::kCached));
  // Keeps the low 32 bits of a 64-bit value and reinterprets them as a signed 32-bit number.
  const auto wrapped = [](std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  };
  // For x: 0x7FFFFFFF × 64 = 0x1FFFFFFFC0, plus 0x40000000 × 4 = 0x100000000, gives 0x20FFFFFFC0,
  // whose low 32 bits read as −64. For y the same magnitude is negative, so the result is 64.
  EXPECT_EQ(read.pixelX, wrapped(std::int64_t{c.x} * 64 + std::int64_t{c.slideX} * 4));
  EXPECT_EQ(read.pixelY, wrapped(std::int64_t{c.y} * 64 + std::int64_t{c.slideY} * 4));
}

// The reload flag is cleared first so that any request raised by the read would show. A kCached
// read leaves sheetKind at −1 and raises no request.
TEST_F(MapSaveTest, CachedCharacterReadAsksNoSpriteToReload) {
  const auto bytes = WriteCharacterSaveRecord(FullCharacter(1), 140);
  Game_Character read;
  gAppState.eventGraphicsReload = 0;
  SaveBuffer in;
  ReadFrom(in, bytes, 140);
  ASSERT_TRUE(LoadCharacter(read, in, MapSaveReadForm::kCached));
  EXPECT_EQ(read.sheetKind, -1);
  EXPECT_EQ(gAppState.eventGraphicsReload, 0);
}

// A 4 by 3 map. With layers, every cell of every layer gets its own value from 100000 upward in
// layer order, so a cell read into the wrong place changes the resaved bytes.
SavedMapState MapWithEvents(int events, bool layers) {
  SavedMapState m;
  m.mapId = 3;
  m.scrollX = 128;
  m.scrollY = -64;
  m.width = 4;
  m.height = 3;
  if (layers) {
    m.layers.assign(kMapLayerCount, MapLayer(4, 3, 0));
    std::int32_t n = 0;
    for (MapLayer& layer : m.layers) {
      for (std::int32_t& cell : layer.Cells()) cell = 100000 + n++;
    }
  }
  m.tilesetImage = "MapChip/base.png";
  m.autotileImages[0] = "MapChip/water.png";
  // Only the first autotile image and the one at index 30 are set, so both ends of the list are
  // written.
  m.autotileImages[30] = "MapChip/last.png";
  m.chipAttributes = {1, 2, 3, 0x40};
  for (int i = 0; i < events; ++i) m.events.push_back(FullCharacter(i));
  m.zoomTargetX = 1;
  m.zoomStartX = 2;
  m.zoomTargetY = 3;
  m.zoomStartY = 4;
  m.zoomTarget = 150;
  m.zoomStart = 90;
  m.zoomFrames = 30;
  m.zoomLeft = 12;
  m.zoomX = 5;
  m.zoomY = 6;
  m.zoomPercent = 120;
  m.mapExtraValues = {9, 8};
  // tileNoSave is 1 only when the map has no layers.
  m.tileNoSave = layers ? 0 : 1;
  return m;
}

TEST_F(MapSaveTest, MapsRoundTripByteForByte) {
  // Six combinations of layers and event counts (0, 1 and 12). Each must read back with its event
  // count and layer presence, then save to the same bytes.
  for (const bool layers : {true, false}) {
    for (const int events : {0, 1, 12}) {
      SCOPED_TRACE(testing::Message() << "layers " << layers << ", events " << events);
      const SavedMapState original = MapWithEvents(events, layers);
      const auto bytes = Passes([&](SaveBuffer& out) { SaveMapState(original, out); });
      SaveBuffer in;
      ReadFrom(in, bytes, 140);
      SavedMapState read;
      ASSERT_TRUE(LoadMapState(read, in));
      EXPECT_EQ(in.Remaining(), 0);
      EXPECT_EQ(read.events.size(), static_cast<std::size_t>(events));
      EXPECT_EQ(read.layers.empty(), !layers);
      // A cached save without layers stays without them even when the
      // snapshot's setting is off again.
      read.tileNoSave = 0;
      EXPECT_EQ(Passes([&](SaveBuffer& out) { SaveMapState(read, out); }), bytes);
    }
  }
}

TEST_F(MapSaveTest, PlayerRoundTripsWithFiveFollowers) {
  Game_Player player;
  // Assigns through the base reference, so only the Game_Character part of the player is replaced
  // and the followers are set separately below.
  static_cast<Game_Character&>(player) = FullCharacter(-2);
  for (int i = 0; i < kFollowerCount; ++i) {
    player.followers[static_cast<std::size_t>(i)] = FullCharacter(-3 - i);
  }
  player.followersInStep = 1;
  player.stepped = 1;
  player.stepHistory = {2, 4, 6, 5};
  player.slideHistoryX = {1, 2};
  player.slideHistoryY = {3, 4};
  const auto bytes = Passes([&](SaveBuffer& out) { SavePlayer(player, out); });
  // The reference part is written with five followers, the same number the save code writes.
  EXPECT_EQ(bytes, WritePlayerSavePart(player, 5, 140));
  SaveBuffer in;
  ReadFrom(in, bytes, 140);
  Game_Player read;
  ASSERT_TRUE(LoadPlayer(read, in, MapSaveReadForm::kCached));
  EXPECT_EQ(Passes([&](SaveBuffer& out) { SavePlayer(read, out); }), bytes);
}

TEST_F(MapSaveTest, FollowersAreAlwaysFive) {
  Game_Player saved;
  for (int i = 0; i < kFollowerCount; ++i) {
    saved.followers[static_cast<std::size_t>(i)] = FullCharacter(-3 - i);
  }
  saved.stepHistory = {8, 8};
  // Records are written holding 0, 3, 5 and 7 followers. Each load still yields exactly five. With
  // 7, the two beyond the fifth are consumed without being kept, since the buffer ends empty and
  // stepHistory still reads back.
  for (const std::int32_t count : {0, 3, 5, 7}) {
    SCOPED_TRACE(count);
    const auto bytes = WritePlayerSavePart(saved, count, 140);
    SaveBuffer in;
    ReadFrom(in, bytes, 140);
    Game_Player read;
    ASSERT_TRUE(LoadPlayer(read, in, MapSaveReadForm::kCached));
    EXPECT_EQ(in.Remaining(), 0);
    ASSERT_EQ(read.followers.size(), 5U);
    for (int i = 0; i < kFollowerCount; ++i) {
      const bool stored = i < count;
      // Stored followers come from FullCharacter, so their x is 7; slots the record did not hold
      // stay at the default 0.
      EXPECT_EQ(read.followers[static_cast<std::size_t>(i)].x, stored ? 7 : 0);
    }
    EXPECT_EQ(read.stepHistory, saved.stepHistory);
  }
}

// Each threshold: the version below keeps the field's former value, the
// version from it reads the stored one.
TEST_F(MapSaveTest, OlderCharacterRecordsKeepAbsentFields) {
  // from is the first version whose record stores the field; read is true when the field holds the
  // FullCharacter value.
  struct Case {
    std::int16_t from;
    bool (*read)(const Game_Character&);
  };
  const Case cases[] = {
      {112, [](const Game_Character& c) { return c.stepAnimation == 1; }},
      {115, [](const Game_Character& c) { return c.flashPeriod == 20; }},
      {120, [](const Game_Character& c) { return c.stepSize == 2; }},
      {133, [](const Game_Character& c) { return c.opacityTweenLeft == 11; }},
      {138, [](const Game_Character& c) { return c.slideY == 9 && c.overlayFiles.size() == 3; }},
      {139, [](const Game_Character& c) { return c.animateAtRest == 1; }},
      {140, [](const Game_Character& c) { return c.pageDirection == 4; }},
  };
  const Game_Character saved = FullCharacter(2);
  for (const Case& test : cases) {
    // Tries the version just below each threshold and the threshold itself. For 112, a record at
    // version 111 leaves stepAnimation not equal to 1, while one at 112 reads the stored 1.
    for (const std::int16_t version : {static_cast<std::int16_t>(test.from - 1), test.from}) {
      SCOPED_TRACE(testing::Message() << "version " << version);
      const auto bytes = WriteCharacterSaveRecord(saved, version);
      SaveBuffer in;
      ReadFrom(in, bytes, version);
      Game_Character read;
      ASSERT_TRUE(LoadCharacter(read, in, MapSaveReadForm::kCached));
      EXPECT_EQ(in.Remaining(), 0);
      EXPECT_EQ(test.read(read), version >= test.from);
      EXPECT_EQ(read.extraValues, saved.extraValues);
    }
  }
}

// An older-style map of 2 by 1 with six cells, the given number of chip attributes numbered from
// 1, one full event, and eleven zoom values whose last, 120, is expected back as zoomPercent.
SavedMapFields OldMap(std::int32_t attributes) {
  SavedMapFields m;
  m.mapId = 2;
  m.width = 2;
  m.height = 1;
  m.cells = {1, 2, 3, 4, 5, 6};
  m.tilesetImage = "MapChip/old.png";
  m.autotileImages = {"a", "b", "c"};
  for (std::int32_t i = 0; i < attributes; ++i) m.chipAttributes.push_back(i + 1);
  m.events = {FullCharacter(0)};
  m.zoom = {1, 2, 3, 4, 150, 100, 30, 10, 5, 6, 120};
  m.mapExtraValues = {77};
  return m;
}

TEST_F(MapSaveTest, OlderMapRecordsAtEachThreshold) {
  struct Case {
    std::int16_t version;
    bool layers;
    bool zoom;
  };
  // Layers are read from version 105 and zoom from version 114. Before 114, zoomPercent stays at
  // 100 instead of the stored 120.
  for (const Case& test : {Case{99, false, false}, Case{100, false, false}, Case{104, false, false},
                           Case{105, true, false}, Case{113, true, false}, Case{114, true, true},
                           Case{137, true, true}, Case{138, true, true}}) {
    SCOPED_TRACE(testing::Message() << "version " << test.version);
    const auto bytes = WriteMapSavePart(OldMap(10), test.version);
    SaveBuffer in;
    ReadFrom(in, bytes, test.version);
    SavedMapState read;
    ASSERT_TRUE(LoadMapState(read, in));
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(read.layers.empty(), !test.layers);
    EXPECT_EQ(read.zoomPercent, test.zoom ? 120 : 100);
    EXPECT_EQ(read.autotileImages[2], "c");
    EXPECT_EQ(read.mapExtraValues, std::vector<std::int32_t>{77});
    ASSERT_EQ(read.events.size(), 1U);
    EXPECT_EQ(read.events[0].x, 7);
  }
}

// At version 120, forty stored attributes load as 56. Values 1 to 16 keep indices 0 to 15, sixteen
// zeros fill indices 16 to 31, and values 17 to 40 move to indices 32 to 55.
TEST_F(MapSaveTest, Version120AttributesGrowBySixteenZeros) {
  const auto bytes = WriteMapSavePart(OldMap(40), 120);
  SaveBuffer in;
  ReadFrom(in, bytes, 120);
  SavedMapState read;
  ASSERT_TRUE(LoadMapState(read, in));
  ASSERT_EQ(read.chipAttributes.size(), 56U);
  EXPECT_EQ(read.chipAttributes[15], 16);
  for (std::size_t i = 16; i < 32; ++i) EXPECT_EQ(read.chipAttributes[i], 0);
  EXPECT_EQ(read.chipAttributes[32], 17);
  EXPECT_EQ(read.chipAttributes[55], 40);
}

// At version 110 the attributes come from the tileset of the stored map's own file: the reader
// gives tileset 2 for map 2, so the list becomes {9, 9, 9}.
TEST_F(MapSaveTest, Version110TakesTheTilesetsAttributesFromTheMapFile) {
  gMapState.tileSetList.sets.resize(3);
  gMapState.tileSetList.sets[2].attributes = {9, 9, 9};
  // The header id of the stored map's file, not the live map's header.
  gMapState.mapData.header.tileSetId = 0;
  SetMapTileSetIdReader([](std::int32_t mapId) { return mapId == 2 ? 2 : -1; });
  const auto bytes = WriteMapSavePart(OldMap(10), 110);
  SaveBuffer in;
  ReadFrom(in, bytes, 110);
  SavedMapState read;
  ASSERT_TRUE(LoadMapState(read, in));
  EXPECT_EQ(read.chipAttributes, (std::vector<std::int32_t>{9, 9, 9}));

  // A file that cannot be read keeps the stored attributes.
  SetMapTileSetIdReader([](std::int32_t) { return -1; });
  SaveBuffer again;
  ReadFrom(again, bytes, 110);
  SavedMapState kept;
  ASSERT_TRUE(LoadMapState(kept, again));
  EXPECT_EQ(kept.chipAttributes.size(), 10U);
  // Clears the reader so later tests do not see it.
  SetMapTileSetIdReader(nullptr);
}

// A record without cells, read at version 140, must neither raise the layer reload flag nor touch
// the live layers. Cell 0 is set to 55 beforehand so any overwrite would show.
TEST_F(MapSaveTest, CachedMapReadWithoutLayersChangesNothingLive) {
  gAppState.mapLayersReload = 0;
  gMapState.mapData.layers[0].Cells()[0] = 55;
  SavedMapFields fields = OldMap(4);
  fields.cells.clear();
  const auto bytes = WriteMapSavePart(fields, 140);
  SaveBuffer in;
  ReadFrom(in, bytes, 140);
  SavedMapState read;
  ASSERT_TRUE(LoadMapState(read, in));
  EXPECT_EQ(gAppState.mapLayersReload, 0);
  EXPECT_EQ(gMapState.mapData.layers[0].Cells()[0], 55);
}

// Every prefix of a valid record, from empty up to one byte short, must fail to load and set the
// overrun flag.
TEST_F(MapSaveTest, EveryCutFailsWithTheOverrunFlag) {
  const auto bytes = Passes([](SaveBuffer& out) { SaveMapState(MapWithEvents(2, true), out); });
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SaveBuffer in;
    in.BeginRead(std::span<const std::uint8_t>(bytes.data(), size), true, 140);
    SavedMapState read;
    EXPECT_FALSE(LoadMapState(read, in)) << size;
    EXPECT_TRUE(in.Overrun()) << size;
  }
}

TEST_F(MapSaveTest, ImpossibleCountsFailWithoutGrowing) {
  std::vector<std::uint8_t> bytes = WriteMapSavePart(OldMap(2), 140);
  // The event count sits after the head: replace it by a huge one.
  SavedMapFields noEvents = OldMap(2);
  noEvents.events.clear();
  const auto head = WriteMapSavePart(noEvents, 140);
  // Steps back from the end of the eventless record over the eleven four-byte values and eight
  // further bytes that follow the count, then over the count itself. With events written after the
  // count, the same offset finds the count in the one-event record.
  const std::size_t at = head.size() - 4 - (11 * 4) - 8;
  // Read little-endian, these four bytes make 0x7FFFFFFF.
  bytes[at] = 0xFF;
  bytes[at + 1] = 0xFF;
  bytes[at + 2] = 0xFF;
  bytes[at + 3] = 0x7F;
  SaveBuffer in;
  ReadFrom(in, bytes, 140);
  SavedMapState read;
  EXPECT_FALSE(LoadMapState(read, in));
  // The load fails and events stay empty, so the impossible count never adds entries.
  EXPECT_TRUE(read.events.empty());
}

}  // namespace
}  // namespace zark::test
