#include "bench/shell/busy_game.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/basic_info.h"
#include "data/event_page.h"
#include "data/map_data.h"
#include "data/move_route.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/least_game.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/tileset_writer.h"

namespace zark::bench {

namespace {

using test::MakeCommand;
using test::MakePage;

constexpr int kMapWidth = 60;
constexpr int kMapHeight = 40;
constexpr int kPlayerGraphicText = 7;
// Tile ids: the autotile entries come first, then one per chip.
constexpr std::size_t kFirstChipId = 32;
constexpr int kChips = 128;
// Chips 96 to 127 are drawn over the characters.
constexpr int kFirstUpperChip = 96;
constexpr std::int32_t kOverCharacters = 0x100;
// Two animated water autotiles, as the map cells name them.
constexpr std::int32_t kWaterCell = 201234;
constexpr std::int32_t kOtherWaterCell = kWaterCell + 1111;
// A picture's colour: red, green and blue at 100 percent.
constexpr std::int32_t kPlainColour = 100 << 16 | 100 << 8 | 100;

std::uint32_t Opaque(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>((x * 7) << 16 | (y * 5) << 8 | (x ^ y));
}
// Object chips and sheets keep transparent corners, as real ones do.
std::uint32_t Cutout(int x, int y) { return (x % 32 < 6 && y % 32 < 6) ? 0u : Opaque(x, y); }
// Chips 0 to 31 opaque ground, 32 to 127 objects.
std::uint32_t Tiles(int x, int y) { return y < 128 ? Opaque(x, y) : Cutout(x, y); }
// A round spark with a soft edge, half transparent.
std::uint32_t Spark(int x, int y) {
  const int dx = x - 24;
  const int dy = y - 24;
  const int d = dx * dx + dy * dy;
  if (d > 24 * 24) return 0;
  return static_cast<std::uint32_t>(255 - d * 255 / (24 * 24)) << 24 | 0xFFE080u;
}

struct Images {
  const char* file;
  int width;
  int height;
  std::uint32_t (*pixel)(int, int);
};

constexpr Images kImages[] = {
    {"Tiles/Base.png", 256, 512, Tiles},        {"Tiles/Water.png", 96, 160, Opaque},
    {"Characters/Walker.png", 96, 128, Cutout}, {"Picture/Panel.png", 160, 96, Cutout},
    {"Picture/Spark.png", 48, 48, Spark},
};

// A fixed sequence, the same in every build.
class Sequence {
 public:
  int Next() {
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<int>(seed_ >> 16 & 0x7FFF);
  }

 private:
  std::uint32_t seed_ = 12345;
};

MapData BusyMap(Sequence& next) {
  MapData map;
  map.header.name = "Busy";
  map.header.tileSetId = 0;
  map.header.width = kMapWidth;
  map.header.height = kMapHeight;
  map.layers.assign(kMapLayerCount, MapLayer(kMapWidth, kMapHeight, kEmptyMapCell));
  for (std::size_t x = 0; x < kMapWidth; ++x) {
    for (std::size_t y = 0; y < kMapHeight; ++y) {
      // Ground chips, a third of them animated water.
      if (next.Next() % 3 == 0) {
        map.layers[0][x][y] = next.Next() % 2 == 0 ? kWaterCell : kOtherWaterCell;
      } else {
        map.layers[0][x][y] = next.Next() % 32;
      }
      // Objects on half the cells, a fifth of them over the characters.
      if (next.Next() % 2 == 0) {
        map.layers[1][x][y] =
            next.Next() % 5 == 0 ? kFirstUpperChip + next.Next() % 32 : 32 + next.Next() % 64;
      }
      if (next.Next() % 10 == 0) map.layers[2][x][y] = 32 + next.Next() % 64;
    }
  }
  return map;
}

MapEvent Event(std::int32_t id, std::int32_t x, std::int32_t y, EventPage page) {
  MapEvent event;
  event.id = id;
  event.name = "Event " + std::to_string(id);
  event.x = x;
  event.y = y;
  event.pages = {std::move(page)};
  event.pageCount = 1;
  return event;
}

// The pictures, the tone and the message of the event that starts itself.
std::vector<EventCommand> SceneCommands(Sequence& next) {
  std::vector<EventCommand> commands;
  for (int n = 1; n <= kBusyPictures; ++n) {
    const bool panel = n % 4 == 0;
    const std::int32_t x = next.Next() % (kBusyScreenWidth - 160);
    const std::int32_t y = next.Next() % (kBusyScreenHeight - 96);
    const std::int32_t opacity = panel ? 200 : 255;
    const std::int32_t zoom = 50 + next.Next() % 150;
    commands.push_back(MakeCommand(150,
                                   {0, n, 0, 1, 1, 1, opacity, x, y, zoom, 0, 0, kPlainColour, 0},
                                   {panel ? "Picture/Panel.png" : "Picture/Spark.png"}));
  }
  // An evening tone: less red and green, more blue, at once.
  commands.push_back(MakeCommand(151, {0, 0, 70, 80, 120}));
  commands.push_back(
      MakeCommand(101, {},
                  {"\\c[2]The harbour\\c[0] is busy tonight: two hundred people walk its\n"
                   "streets, and a hundred lanterns drift over the water.\n"
                   "Press the decide key to go on."}));
  return commands;
}

}  // namespace

void WriteBusyGame(const test::TempDir& game) {
  test::WriteLeastGame(game);

  test::GameDatContents info = test::DefaultGameDatContents();
  info.options[3] = 0;  // no MIDI player to look for
  // No shadows: the system database has no type 9 to name their image.
  info.options[5] = 0;
  info.options[kOptionScreenSizeFromValues] = 1;
  info.values[kValueScreenWidth] = kBusyScreenWidth;
  info.values[kValueScreenHeight] = kBusyScreenHeight;
  info.texts[kPlayerGraphicText] = "Characters/Walker.png";
  game.Write("Data/BasicData/Game.dat", test::AsText(test::WriteGameDat(info)));

  test::DatabaseContents system = test::MakeDatabase(8, 3, 1);
  test::MapSettingsEntry map;
  map.file = "MapData/Busy.mps";
  system.types[0] = test::MakeMapSettingsType({map});
  // The start location (type 7): map 0 and the tile, in integer fields.
  system.types[7].fieldCodes = {1000, 1001, 1002};
  system.types[7].entries[0] = {{0, kBusyStartX, kBusyStartY}, {}};
  test::WriteDatabaseFiles(game, "", "BasicData/SysDataBase", system);

  for (const Images& image : kImages) {
    game.Write(std::string("Data/") + image.file,
               test::EncodeRgbaPng(image.width, image.height, image.pixel));
  }

  TileSet tiles;
  tiles.name = "Busy";
  tiles.imageFiles[0] = "Tiles/Base.png";
  tiles.imageFiles[1] = "Tiles/Water.png";
  tiles.imageFiles[2] = "Tiles/Water.png";
  tiles.tags.assign(kFirstChipId + kChips, 0);
  tiles.attributes.assign(kFirstChipId + kChips, 0);
  for (int chip = kFirstUpperChip; chip < kChips; ++chip) {
    tiles.attributes[kFirstChipId + static_cast<std::size_t>(chip)] = kOverCharacters;
  }
  test::TileSetFileContents tileSets;
  tileSets.tileSets.push_back({tiles});
  game.Write("Data/BasicData/TileSetData.dat", test::AsText(test::WriteTileSetFile(tileSets)));

  Sequence next;
  test::MapFileContents contents;
  contents.map = BusyMap(next);
  for (int i = 0; i < kBusyCharacters; ++i) {
    EventPage page = MakePage("Characters/Walker.png", kTriggerConfirmKey, {});
    page.graphic.direction = static_cast<std::uint8_t>(2 + 2 * (i % 4));
    page.route.moveKind = kMoveKindRandom;
    page.route.moveSpeed = static_cast<std::uint8_t>(2 + i % 3);
    page.route.moveFrequency = static_cast<std::uint8_t>(3 + i % 3);
    page.route.options = 0x01 | (i % 7 == 0 ? 0x08 : 0);  // step animation; some walk through
    // Around the start, so that most of them are on the screen.
    const std::int32_t x = kBusyStartX - 20 + next.Next() % 40;
    const std::int32_t y = kBusyStartY - 11 + next.Next() % 22;
    contents.map.events.push_back(Event(i, x, y, std::move(page)));
  }
  contents.map.events.push_back(
      Event(kBusyCharacters, 0, 0, MakePage("", kTriggerAutoRun, SceneCommands(next))));
  contents.map.header.eventCount = static_cast<std::int32_t>(contents.map.events.size());
  game.Write("Data/MapData/Busy.mps", test::AsText(test::WriteMapFile(contents)));
}

}  // namespace zark::bench
