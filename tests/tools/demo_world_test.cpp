// The demo's lantern quay read back from what the build wrote: its map
// through the player's map reader, its images by their sizes, and the names
// that tie them together (tileset, distant views, transition rules, icons),
// so that a name the player would not find, or an image the player would
// report as too small, shows here first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/map_file.h"
#include "tools/make_demo_game/demo_game.h"
#include "tools/make_demo_game/demo_map_building.h"

namespace {

const std::string kDemoGame = ZARK_BINARY_DIR "/demo-game";

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Size {
  int width = -1;
  int height = -1;
};

// Every file the tool writes, by its path below "Data/"; images with their
// sizes from the PNG header.
std::map<std::string, std::string> DataFiles() {
  std::map<std::string, std::string> files;
  for (const zark::demo::DemoFile& file : zark::demo::DemoGameFiles()) {
    files[file.path.substr(5)] = file.bytes;
  }
  return files;
}

Size PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {};
  const auto word = [&bytes](std::size_t at) {
    int v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

const zark::demo::DemoMap& Quay() {
  static const zark::demo::DemoMap quay = zark::demo::LanternQuay();
  return quay;
}

TEST(DemoWorld, TheQuayReadsBackAsWritten) {
  MapData read;
  const DataFileReadResult result =
      ReadMapBytes(read, ReadBytes(kDemoGame + "/Data/" + Quay().file), Quay().file);
  ASSERT_TRUE(result.ok) << result.failure;
  const MapData& written = Quay().contents.map;
  EXPECT_EQ(read.header, written.header);
  EXPECT_EQ(read.layers, written.layers);
  ASSERT_EQ(read.events.size(), written.events.size());
  for (std::size_t e = 0; e < read.events.size(); ++e) {
    const MapEvent& a = read.events[e];
    const MapEvent& b = written.events[e];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    ASSERT_EQ(a.pages.size(), b.pages.size());
    for (std::size_t p = 0; p < a.pages.size(); ++p) {
      EXPECT_EQ(a.pages[p].condition, b.pages[p].condition) << a.name;
      EXPECT_EQ(a.pages[p].route, b.pages[p].route) << a.name;
      // The reader marks the last command as the list's end.
      const auto& read = a.pages[p].commands;
      const auto& written = b.pages[p].commands;
      ASSERT_EQ(read.size(), written.size()) << a.name;
      EXPECT_TRUE(std::equal(read.begin(), read.end() - 1, written.begin())) << a.name;
    }
  }
}

TEST(DemoWorld, TheQuaysCellsAreTilesTheTilesetDraws) {
  const MapData& map = Quay().contents.map;
  ASSERT_EQ(map.layers.size(), 3u);
  int sea = 0;
  int lanterns = 0;
  for (std::int32_t x = 0; x < map.header.width; ++x) {
    for (std::int32_t y = 0; y < map.header.height; ++y) {
      const std::int32_t ground = map.layers[0][x][y];
      if (ground >= 100000) {
        // The sea's autotile: slot 2, each quarter from one of its 5 rows.
        ++sea;
        EXPECT_EQ(ground / 100000, 2) << x << "," << y;
        for (std::int32_t digits = ground % 10000, q = 0; q < 4; ++q, digits /= 10) {
          EXPECT_LE(digits % 10, 4) << x << "," << y;
        }
      } else {
        EXPECT_LT(ground, zark::demo::kChipCount) << x << "," << y;
      }
      const std::int32_t above = map.layers[2][x][y];
      EXPECT_TRUE(above == kEmptyMapCell || above == zark::demo::kChipLantern) << x << "," << y;
      lanterns += above == zark::demo::kChipLantern ? 1 : 0;
    }
  }
  EXPECT_GT(sea, map.header.width * 2);
  EXPECT_EQ(lanterns, map.header.width / 2);
  // The player arrives under a lantern, on boards that do not block.
  const auto arrival = [&map](int layer) {
    return map.layers[static_cast<std::size_t>(layer)][zark::demo::kQuayArrivalX]
                     [zark::demo::kQuayArrivalY];
  };
  EXPECT_EQ(arrival(2), zark::demo::kChipLantern);
  const zark::test::TileSetFileContents tileSets = zark::demo::DemoTileSets();
  const TileSet& tiles = tileSets.tileSets.at(0).tileSet;
  for (const int layer : {0, 2}) {
    EXPECT_EQ(tiles.attributes.at(static_cast<std::size_t>(arrival(layer) + 32)) & 0x0F, 0);
  }
  EXPECT_EQ(arrival(1), kEmptyMapCell);
}

TEST(DemoWorld, EveryImageTheQuayNamesIsWrittenLargeEnough) {
  const std::map<std::string, std::string> files = DataFiles();
  const auto size = [&files](std::string_view name) {
    const auto found = files.find(std::string(name));
    EXPECT_NE(found, files.end()) << name;
    return found == files.end() ? Size{} : PngSize(found->second);
  };
  // The autotile: frames of one tile across, five tile rows down.
  const zark::test::TileSetFileContents tileSets = zark::demo::DemoTileSets();
  const TileSet& tiles = tileSets.tileSets.at(0).tileSet;
  ASSERT_EQ(tiles.imageFiles[1], zark::demo::kSeaAutotile);
  const Size sea = size(tiles.imageFiles[1]);
  EXPECT_EQ(sea.width % zark::demo::kTileSize, 0);
  EXPECT_GE(sea.width, zark::demo::kTileSize);
  EXPECT_EQ(sea.height, 5 * zark::demo::kTileSize);
  // The base image holds every chip, eight to a row.
  const Size base = size(tiles.imageFiles[0]);
  EXPECT_EQ(base.width, 8 * zark::demo::kTileSize);
  EXPECT_GE(base.height / zark::demo::kTileSize * 8, zark::demo::kChipCount);
  // Distant view and fog cover a whole screen.
  for (const std::string_view view : {zark::demo::kNightPanorama, zark::demo::kMistFog}) {
    EXPECT_GE(size(view).width, 640) << view;
    EXPECT_GE(size(view).height, 480) << view;
  }
  for (const std::string_view name :
       {zark::demo::kLanternPicture, zark::demo::kNightCurtain, zark::demo::kSpotMask,
        zark::demo::kIrisRule, zark::demo::kLanternIcon, zark::demo::kCoinIcon}) {
    EXPECT_GT(size(name).width, 0) << name;
  }
  // The icon list names the two icon files beside it.
  EXPECT_EQ(files.at("BasicData/EncodedIconList.xxxxx"), "icon001.png\nicon002.png\n");
}

// The view never scrolls on a map smaller than the screen, so a map that
// does not loop across (or down) must be a screen wide (or high); else the
// rest of the screen stays black.
TEST(DemoWorld, EveryMapFillsTheScreenWhereItDoesNotLoop) {
  const std::vector<zark::demo::DemoDatabase> databases = zark::demo::DemoDatabases();
  const auto& entries = databases.at(0).contents.types.at(0).entries;
  const std::vector<zark::demo::DemoMap> maps = zark::demo::DemoMaps();
  ASSERT_EQ(entries.size(), maps.size());
  for (std::size_t id = 0; id < maps.size(); ++id) {
    const MapHeader& header = maps[id].contents.map.header;
    const std::int32_t loops = entries[id].ints.at(2);  // 1 across, 2 down, 3 both
    if ((loops & 1) == 0) {
      EXPECT_GE(header.width, 20) << maps[id].file;
    }
    if ((loops & 2) == 0) {
      EXPECT_GE(header.height, 15) << maps[id].file;
    }
  }
}

TEST(DemoWorld, TheSystemDatabaseLoopsTheQuayAndNamesItsViewsAndRule) {
  const std::vector<zark::demo::DemoDatabase> databases = zark::demo::DemoDatabases();
  const zark::test::DatabaseContents& system = databases.at(0).contents;
  const auto& maps = system.types.at(0);
  const auto& entry = maps.entries.at(zark::demo::kLanternQuayMap);
  EXPECT_EQ(entry.texts.at(0), Quay().file);
  EXPECT_EQ(entry.ints.at(2), 1);                       // loops across
  EXPECT_EQ(entry.ints.at(3), zark::demo::kNightView);  // distant view
  const auto& views = system.types.at(13);
  EXPECT_EQ(views.entries.at(zark::demo::kNightView).texts.at(0), zark::demo::kNightPanorama);
  EXPECT_EQ(views.entries.at(zark::demo::kMistView).texts.at(0), zark::demo::kMistFog);
  EXPECT_EQ(views.fieldCodes.size(), 4u);  // with the parallax divisor
  EXPECT_EQ(system.types.at(11).entries.at(zark::demo::kIrisTransition).texts.at(0),
            zark::demo::kIrisRule);
}

}  // namespace
