// The small game that fuzz_command_lists runs its lists in: two maps on one
// tileset, a player with a character sheet, events that talk, walk, run in
// parallel and transfer, called, parallel and auto-run common events, two
// pictures, a sound effect and a piece of music, and databases of every
// type the commands read. Everything is written by our own writers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/basic_info.h"
#include "data/common_event.h"
#include "data/event_page.h"
#include "data/map_data.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"
#include "tests/support/tileset_writer.h"
#include "tests/support/wav_writer.h"

namespace zark::fuzz {

// Paths relative to the game's Data folder. They are named in Game.dat, the databases and the tile
// set, and the same paths are used for the files written at the end.
inline constexpr const char* kHeroSheet = "CharaChip/Hero.png";
inline constexpr const char* kTileImage = "MapChip/Tiles.png";
inline constexpr const char* kPictureA = "Picture/A.png";
inline constexpr const char* kPictureB = "Picture/B.png";
inline constexpr const char* kSoundFile = "SE/Beep.wav";
inline constexpr const char* kMusicFile = "BGM/Tune.wav";

namespace detail {

using test::MakeCommand;

// Integer fields first, then text fields, codes in field order.
inline test::DatabaseTypeContents TypeOf(
    std::string name, int ints, int texts,
    std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::string>>> rows) {
  // Integer fields get codes 1000 + i and text fields 2000 + t. Every per-field array is sized to
  // the field count, so they agree. Each row becomes an entry named d0, d1 and so on.
  test::DatabaseTypeContents type;
  type.name = std::move(name);
  for (int i = 0; i < ints; ++i) {
    type.fieldCodes.push_back(1000 + i);
    type.fieldNames.push_back("n" + std::to_string(i));
  }
  for (int t = 0; t < texts; ++t) {
    type.fieldCodes.push_back(2000 + t);
    type.fieldNames.push_back("t" + std::to_string(t));
  }
  const std::size_t fields = type.fieldCodes.size();
  type.defaults.assign(fields, 0);
  type.settingBytes.assign(fields, 0);
  type.settingTexts.assign(fields, "");
  type.optionTexts.assign(fields, {});
  type.optionValues.assign(fields, {});
  for (auto& [numbers, strings] : rows) {
    type.entries.push_back({std::move(numbers), std::move(strings)});
    type.dataNames.push_back("d" + std::to_string(type.entries.size() - 1));
  }
  return type;
}

// The types are pushed in a fixed order, so their positions are: map settings 0, the three sound
// types 1 to 3, reserved 4 to 6, locations 7, character graphics 8, shadows 9, window images 10,
// transition rules 11, text colours 12, views 13 and ten groups 14 to 23.
inline test::DatabaseContents SystemDatabase() {
  test::DatabaseContents db;
  test::MapSettingsEntry first;
  first.file = "MapData/Map000.mps";
  test::MapSettingsEntry second;
  second.file = "MapData/Map001.mps";
  db.types.push_back(test::MakeMapSettingsType({first, second}));
  for (const char* name : {"Music", "Background sounds", "Sound effects"}) {
    // Only the sound-effects type names the SE file; music and background sounds both name the BGM
    // file. Each sound type has two rows: the file at volume 80 and an empty name at volume 100.
    const std::string file = std::string(name) == "Sound effects" ? kSoundFile : kMusicFile;
    test::DatabaseTypeContents sounds =
        TypeOf(name, 3, 1, {{{80, 100, 0}, {file}}, {{100, 100, 0}, {""}}});
    // The file name is a sound's first field; volume, speed and start follow.
    std::rotate(sounds.fieldCodes.rbegin(), sounds.fieldCodes.rbegin() + 1,
                sounds.fieldCodes.rend());
    std::rotate(sounds.fieldNames.rbegin(), sounds.fieldNames.rbegin() + 1,
                sounds.fieldNames.rend());
    db.types.push_back(std::move(sounds));
  }
  for (int t = 4; t <= 6; ++t) db.types.push_back(TypeOf("reserved", 1, 1, {{{0}, {""}}}));
  // The start location first: map 0, tile (6, 6).
  db.types.push_back(TypeOf("Locations", 3, 0, {{{0, 6, 6}, {}}, {{1, 2, 2}, {}}}));
  db.types.push_back(TypeOf("Character graphics", 0, 1, {{{}, {kHeroSheet}}}));
  db.types.push_back(TypeOf("Shadows", 0, 1, {{{}, {""}}}));
  db.types.push_back(TypeOf("Window images", 1, 1, {{{1}, {""}}, {{1}, {""}}, {{1}, {""}}}));
  db.types.push_back(TypeOf("Transition rules", 0, 1, {{{}, {""}}}));
  db.types.push_back(TypeOf("Text colours", 3, 0, {{{255, 255, 255}, {}}, {{255, 90, 90}, {}}}));
  db.types.push_back(TypeOf("Views", 2, 1, {{{0, 0}, {""}}}));
  // Group 0 has 20 rows and the other nine have 4, each row holding a single 0.
  for (int group = 0; group < 10; ++group) {
    std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::string>>> sizes(
        group == 0 ? 20 : 4, {{0}, {}});
    db.types.push_back(TypeOf("group", 1, 0, std::move(sizes)));
  }
  return db;
}

// Three types of three rows each. Row d of type t holds the numbers t*100 + d and d, the text
// `name` followed by d, and the literal text \v[1].
inline test::DatabaseContents SmallDatabase(const std::string& name) {
  test::DatabaseContents db;
  for (int t = 0; t < 3; ++t) {
    std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::string>>> rows;
    for (int d = 0; d < 3; ++d) {
      rows.push_back({{t * 100 + d, d}, {name + std::to_string(d), "\\v[1]"}});
    }
    db.types.push_back(TypeOf(name, 2, 2, std::move(rows)));
  }
  return db;
}

// pageCount is set from pages, so the stored count always matches the pages written.
inline MapEvent Event(std::int32_t id, std::int32_t x, std::int32_t y,
                      std::vector<EventPage> pages) {
  MapEvent event;
  event.id = id;
  event.name = "event " + std::to_string(id);
  event.x = x;
  event.y = y;
  event.pages = std::move(pages);
  event.pageCount = static_cast<std::int32_t>(event.pages.size());
  return event;
}

// Layer 0 has tile 2 on the border and 1 inside. Layer 1 has tile 3 wherever 7x + 3y is a multiple
// of 13, such as (0, 0) and (1, 2). eventCount is set to match the events.
inline test::MapFileContents Map(int width, int height, std::vector<MapEvent> events) {
  test::MapFileContents contents;
  MapData& map = contents.map;
  map.header.name = "map";
  map.header.width = width;
  map.header.height = height;
  // Layers are indexed [x][y], with width as the outer size.
  map.layers.assign(kMapLayerCount, MapLayer(static_cast<std::size_t>(width),
                                             static_cast<std::size_t>(height), kEmptyMapCell));
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      map.layers[0][static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = edge ? 2 : 1;
      if ((x * 7 + y * 3) % 13 == 0) {
        map.layers[1][static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = 3;
      }
    }
  }
  map.events = std::move(events);
  map.header.eventCount = static_cast<std::int32_t>(map.events.size());
  return contents;
}

// A move command with only its code set.
inline MoveCommand Step(std::uint8_t code) {
  MoveCommand command;
  command.code = code;
  return command;
}

// The trigger puts compare kind 2 beside `start`, and compareValue 1 makes the condition the
// variable equalling 1. A code-0 command is appended after the given ones.
inline test::StoredCommonEvent CommonEventOf(std::string name, std::uint8_t start,
                                             std::int32_t conditionVariable,
                                             std::vector<EventCommand> commands) {
  test::StoredCommonEvent event;
  event.record.name = std::move(name);
  // Compare kind 2 (equal) in the high nibble, the start kind in the low one.
  event.record.trigger = static_cast<std::uint8_t>(0x20 | start);
  event.record.conditionVariable = conditionVariable;
  event.record.compareValue = 1;
  event.record.commands = std::move(commands);
  event.record.commands.push_back(MakeCommand(0));
  return event;
}

}  // namespace detail

// Writes the game's Data/ folder below `folder` of `dir` ("" or a relative
// folder ending in "/").
inline void WriteCommandFuzzGame(const test::TempDir& dir, const std::string& folder) {
  using detail::MakeCommand;
  // Starts from the writer's default Game.dat and overrides only what follows.
  test::GameDatContents info = test::DefaultGameDatContents();
  // A 160 x 120 screen of 16-pixel tiles keeps the drawing cheap.
  info.options[kOptionTileUnit] = 16;
  info.options[kOptionScreenSizeFromValues] = 1;
  info.options[3] = 0;  // no MIDI player to load
  info.values[kValueScreenWidth] = 160;
  info.values[kValueScreenHeight] = 120;
  info.texts[0] = "Fuzz Game";
  info.texts[7] = kHeroSheet;
  dir.Write(folder + "Data/BasicData/Game.dat", test::AsText(test::WriteGameDat(info)));
  // Three database sets from the same builders: the system one and two small ones that differ only
  // in their names.
  test::WriteDatabaseFiles(dir, folder, "BasicData/SysDataBase", detail::SystemDatabase());
  test::WriteDatabaseFiles(dir, folder, "BasicData/DataBase", detail::SmallDatabase("user"));
  test::WriteDatabaseFiles(dir, folder, "BasicData/CDataBase", detail::SmallDatabase("var"));

  test::CommonEventFileContents common;
  // The called-only events pass 2000000 as their condition variable, which their start kind does
  // not use for starting.
  common.events.push_back(
      detail::CommonEventOf("called message", kCommonEventCalledOnly, 2000000,
                            {MakeCommand(101, {}, {"common \\v[0]"}), MakeCommand(180, {1})}));
  common.events.push_back(
      detail::CommonEventOf("called picture", kCommonEventCalledOnly, 2000000,
                            {MakeCommand(150, {0, 4, 0, 1, 1, 1, 255, 20, 20, 100}, {kPictureB})}));
  // Parallel while normal variable 5 is 1: counts in normal variable 6.
  common.events.push_back(
      detail::CommonEventOf("parallel counter", kCommonEventParallelWhileCondition, 2000005,
                            {MakeCommand(121, {2000006, 1, 0, 1 << 8}), MakeCommand(180, {1})}));
  // Auto-run while normal variable 7 is 1: clears it and talks.
  common.events.push_back(detail::CommonEventOf(
      "auto-run", kCommonEventAutoRun, 2000007,
      {MakeCommand(121, {2000007, 0, 0, 0}), MakeCommand(101, {}, {"auto"})}));
  dir.Write(folder + "Data/BasicData/CommonEvent.dat",
            test::AsText(test::WriteCommonEventFile(common)));

  test::TileSetFileContents tileSets;
  test::StoredTileSet tiles;
  tiles.tileSet.name = "tiles";
  tiles.tileSet.imageFiles[0] = kTileImage;
  // Thirty-two autotile entries, then 16 chip entries; only chips 2 and 3 get a non-zero
  // attribute, 0x0F.
  tiles.tileSet.tags.assign(32 + 16, 0);
  tiles.tileSet.attributes.assign(32 + 16, 0);
  tiles.tileSet.attributes[32 + 2] = 0x0F;
  tiles.tileSet.attributes[32 + 3] = 0x0F;
  tileSets.tileSets.push_back(tiles);
  dir.Write(folder + "Data/BasicData/TileSetData.dat",
            test::AsText(test::WriteTileSetFile(tileSets)));

  using detail::Event;
  using test::MakePage;
  // The walker repeats steps 2, 2, 1, 1 on its custom route and skips a step it cannot make.
  EventPage walker = MakePage(kHeroSheet, kTriggerConfirmKey, {MakeCommand(101, {}, {"walking"})});
  walker.route.moveKind = kMoveKindCustom;
  walker.route.moveFrequency = 1;
  walker.route.routeFlags = kRouteRepeats | kRouteSkipsBlockedMoves;
  walker.route.commands = {detail::Step(2), detail::Step(2), detail::Step(1), detail::Step(1)};
  // Map 0 holds a talker at (3, 3) and the walker at (8, 5). At (12, 8) is a parallel page running
  // commands 121 on 1100001 and 180. At (6, 7) is a two-page event: command 130 on touch, and a
  // confirm-key page.
  const std::vector<MapEvent> events = {
      Event(0, 3, 3, {MakePage(kHeroSheet, kTriggerConfirmKey, {MakeCommand(101, {}, {"hello"})})}),
      Event(1, 8, 5, {walker}),
      Event(2, 12, 8,
            {MakePage("", kTriggerParallel,
                      {MakeCommand(121, {1100001, 1, 0, 1 << 8}), MakeCommand(180, {2})})}),
      Event(3, 6, 7,
            {MakePage("", kTriggerPlayerTouch, {MakeCommand(130, {-1, 2, 2, 1})}),
             MakePage(kHeroSheet, kTriggerConfirmKey, {MakeCommand(106, {}, {"second page"})})}),
  };
  dir.Write(folder + "Data/MapData/Map000.mps",
            test::AsText(test::WriteMapFile(detail::Map(20, 15, events))));
  dir.Write(folder + "Data/MapData/Map001.mps",
            test::AsText(test::WriteMapFile(detail::Map(
                10, 10, {Event(0, 4, 4, {MakePage(kHeroSheet, kTriggerConfirmKey, {})})}))));

  // Joins the temp folder, the game folder's Data and the asset's relative path, so files land
  // where the data names them.
  const auto under = [&](const char* name) { return dir.Path() / (folder + "Data") / name; };
  (void)test::WritePng(under(kHeroSheet), 72, 128, [](int x, int y) {
    return static_cast<std::uint32_t>((x * 3) << 16 | (y * 2) << 8 | 0x40);
  });
  (void)test::WritePng(under(kTileImage), 128, 32, [](int x, int y) {
    // Each 16-pixel block of the 128 x 32 image is a single colour taken from its block indices.
    // Block (2, 1), for example, is red 60, green 90, blue 0x20.
    return static_cast<std::uint32_t>(((x / 16) * 30) << 16 | ((y / 16) * 90) << 8 | 0x20);
  });
  (void)test::WriteSolidPng(under(kPictureA), 32, 32, 0xFF0000);
  (void)test::WriteSolidPng(under(kPictureB), 16, 24, 0x00FF00);
  // The samples are a ramp that starts again every 50 frames and peaks at 49 * 400 = 19600. Both
  // the sound and the music files get these bytes.
  const std::string beep = test::EncodeWav16(
      1, 22050, 2205, [](int frame, int) { return static_cast<std::int16_t>((frame % 50) * 400); });
  dir.Write(folder + "Data/" + kSoundFile, beep);
  dir.Write(folder + "Data/" + kMusicFile, beep);
}

}  // namespace zark::fuzz
