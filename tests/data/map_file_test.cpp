/*
 * Tests the map file reader: ReadMapBytes on bytes from the test map writer, LoadMapFile on files
 * in a temporary game folder, the MapEventIdIndex lookup, and ConvertChipNumber. Maps are compared
 * against Expected, which applies the changes the reader makes, so a round trip can use plain
 * equality. The fixture records each error report with its three lines and flush marker, and
 * captures standard error for message boxes. A missing file leaves the map as it was, a damaged
 * one empties it and shows a box, and a body damaged past descrambling is also copied aside and
 * reported.
 */
#include "data/map_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/error_report.h"

#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/chip_number.h"
#include "data/data_services.h"
#include "tests/data/path_gate_sandbox.h"
#include "tests/support/map_writer.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::ElementsAreArray;
using zark::test::MakeCommand;
using zark::test::MapFileContents;
using zark::test::MapFileHeader;
using zark::test::MapLayerStorage;
using zark::test::SampleMap;
using zark::test::SamplePage;
using zark::test::WriteMapFile;
using Bytes = std::vector<std::uint8_t>;

// Filled by the fixture's handler; tests that expect no report check that it stays empty.
std::vector<std::string> gMapFileReports;

constexpr const char* kDamagedBox =
    "[Map move error] Error: Map Data %s is corrupted\nor is not in the correct format.\n";

// Puts the file name into the damaged-map box text in place of its %s.
std::string DamagedBox(const std::string& name) {
  std::string box = kDamagedBox;
  return box.replace(box.find("%s"), 2, name);
}

MapEvent SampleEvent(std::int32_t id, int pages) {
  MapEvent event;
  event.id = id;
  event.name = "Event " + std::to_string(id);
  // The position comes from the id: id 30 lands at x 2, y 4, so events differ in place as well as
  // in id.
  event.x = id % 7;
  event.y = id / 7;
  event.eventBytes = {1, static_cast<std::uint8_t>(id)};
  event.pages.clear();
  for (int i = 0; i < pages; ++i) {
    // Each page gets a 101 text command, a 201 move with a one-step route and a closing command,
    // so every page exercises command text, routes and the end code.
    EventCommand move = MakeCommand(201, {-1}, {}, 1);
    move.route = MoveRoute();
    move.route->commands = {{4, {}, ""}};
    event.pages.push_back(
        SamplePage(id + i, {MakeCommand(101, {}, {"話す"}), move, MakeCommand(0, {}, {}, 1)}));
  }
  event.pageCount = pages;
  return event;
}

// What the reader makes of a written map: the last command of each page has
// the end code, and the stored counts are kept.
MapData Expected(MapData map) {
  // The reader stores the number of events it read as the header count, whatever the map held
  // before.
  map.header.eventCount = static_cast<std::int32_t>(map.events.size());
  for (MapEvent& event : map.events) {
    for (EventPage& page : event.pages) page.commands.back().arguments[0] = kEndOfCommandsCode;
  }
  return map;
}

class MapFileTest : public testing::Test {
 protected:
  void SetUp() override {
    gMapFileReports.clear();
    // Each report becomes one string, so a test can compare a whole report at once, as the
    // ConvertChipNumber test does.
    SetErrorReportHandler([](std::string line1, std::string line2, std::string line3, bool flush) {
      gMapFileReports.push_back(line1 + "|" + line2 + "|" + line3 + (flush ? "|flush" : ""));
    });
    gLanguage = kLanguageEnglish;
  }
  void TearDown() override { SetErrorReportHandler(nullptr); }

  DataFileReadResult Read(MapData& map, const Bytes& bytes) {
    return ReadMapBytes(map, bytes, "Map.bin");
  }

  // LoadMapFile with the boxes it showed.
  bool Load(MapData& map, const std::string& fileName) {
    testing::internal::CaptureStderr();
    // File names are resolved against the temporary folder's Data/ directory, which stands as the
    // game's data folder.
    const bool loaded = LoadMapFile(map, dir_.Text() + "Data/", fileName);
    boxes_ = testing::internal::GetCapturedStderr();
    return loaded;
  }

  std::string boxes_;
  zark::test::TempDir dir_;
};

TEST_F(MapFileTest, ANewMapIsTwentyByFifteenEmptyCells) {
  const MapData map;
  EXPECT_EQ(map.header.name, "No");
  EXPECT_EQ(map.header.tileSetId, 0);
  EXPECT_EQ(map.header.eventCount, 0);
  ASSERT_EQ(map.layers.size(), 3u);
  for (const MapLayer& layer : map.layers) {
    // Layers are indexed by column, then row: 20 columns, each holding 15 cells.
    ASSERT_EQ(layer.size(), 20u);
    for (std::size_t x = 0; x < layer.size(); ++x) {
      EXPECT_THAT(layer[x], ElementsAreArray(std::vector<std::int32_t>(15, kEmptyMapCell)));
    }
  }
  EXPECT_TRUE(map.events.empty());
  const EventPage page;
  EXPECT_EQ(page.graphic.graphicId, -1);
  EXPECT_EQ(page.graphic.direction, 2);
  EXPECT_EQ(page.graphic.opacity, 255);
  EXPECT_EQ(page.condition.compareBytes, (std::array<std::uint8_t, 4>{0x20, 0x20, 0x20, 0x20}));
  EXPECT_EQ(page.pageBytes, std::vector<std::uint8_t>(3));
  ASSERT_EQ(page.commands.size(), 1u);
  // A new page starts with one command of code 0 rather than with none.
  EXPECT_EQ(page.commands[0].Code(), 0);
}

// Maps of several sizes, their events with several pages, every header form
// and both encodings.
TEST_F(MapFileTest, RoundTripsMapsOfSeveralSizes) {
  struct Size {
    std::int32_t width;
    std::int32_t height;
  };
  // The sizes include a single cell and long thin maps, so a swapped width and height or a lost
  // row would change the layers; each size runs in both header forms and both encodings.
  for (const Size size : {Size{1, 1}, Size{20, 15}, Size{3, 50}, Size{64, 2}}) {
    for (const DataFileForm form : {DataFileForm::kPlain, DataFileForm::kScrambled}) {
      for (const bool utf8 : {true, false}) {
        MapFileContents contents;
        contents.map = SampleMap(size.width, size.height);
        contents.map.header.name = "村の広場";
        contents.map.events = {SampleEvent(1, 1), SampleEvent(4, 3), SampleEvent(30, 2)};
        MapData read;
        const DataFileReadResult result =
            Read(read, WriteMapFile(contents, MapFileHeader(form, utf8)));
        ASSERT_TRUE(result.ok) << result.failure;
        // result.utf8 reports which encoding the header declared.
        EXPECT_EQ(result.utf8, utf8);
        EXPECT_EQ(read, Expected(contents.map)) << size.width << "x" << size.height;
      }
    }
  }
}

TEST_F(MapFileTest, LayersMarkedAsAbsentAreEmpty) {
  MapFileContents contents;
  contents.map = SampleMap(5, 4);
  contents.map.events = {SampleEvent(2, 1)};
  // kNoLayerData writes no cells; the reader still makes three layers of empty cells sized by the
  // header's 5 by 4 and reads the event stored after them.
  contents.layers = MapLayerStorage::kNoLayerData;
  MapData read;
  ASSERT_TRUE(Read(read, WriteMapFile(contents)).ok);
  ASSERT_EQ(read.layers.size(), 3u);
  for (const MapLayer& layer : read.layers) {
    ASSERT_EQ(layer.size(), 5u);
    for (std::size_t x = 0; x < layer.size(); ++x) {
      EXPECT_THAT(layer[x], ElementsAreArray(std::vector<std::int32_t>(4, kEmptyMapCell)));
    }
  }
  ASSERT_EQ(read.events.size(), 1u);
  EXPECT_EQ(read.events[0].name, "Event 2");
}

// A map without cells stores either the -1 or nothing at all; both keep
// their events, and a file without events is not read past its end.
TEST_F(MapFileTest, MapsWithoutCellsKeepTheirEvents) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    MapLayerStorage storage;
    int events;
  } cases[] = {
      {0, 0, MapLayerStorage::kNoLayerData, 2}, {0, 0, MapLayerStorage::kCells, 2},
      {0, 7, MapLayerStorage::kCells, 1},       {9, 0, MapLayerStorage::kCells, 1},
      {0, 7, MapLayerStorage::kNoLayerData, 0}, {9, 0, MapLayerStorage::kCells, 0},
  };
  for (const Case& c : cases) {
    MapFileContents contents;
    contents.map = SampleMap(c.width, c.height);
    for (int i = 0; i < c.events; ++i) contents.map.events.push_back(SampleEvent(i + 1, 1));
    contents.layers = c.storage;
    MapData read;
    const DataFileReadResult result = Read(read, WriteMapFile(contents));
    ASSERT_TRUE(result.ok) << result.failure << " " << c.width << "x" << c.height;
    ASSERT_EQ(read.layers.size(), 3u);
    // Layers are sized from the header even when they hold no cells; row lengths are checked only
    // when a column exists.
    EXPECT_EQ(read.layers[0].size(), static_cast<std::size_t>(c.width));
    if (c.width > 0) {
      EXPECT_EQ(read.layers[2][0].size(), static_cast<std::size_t>(c.height));
    }
    EXPECT_EQ(read, Expected(contents.map));
  }
}

TEST_F(MapFileTest, EventsAreSortedByIdKeepingFileOrderForEqualIds) {
  MapFileContents contents;
  contents.map = SampleMap(2, 2);
  // Ids 5, 2, 9, 2 read back as 2, 2, 5, 9, with the two 2s in file order, so the sort is stable.
  for (const std::int32_t id : {5, 2, 9, 2}) contents.map.events.push_back(SampleEvent(id, 1));
  contents.map.events[1].name = "first two";
  contents.map.events[3].name = "second two";
  MapData read;
  ASSERT_TRUE(Read(read, WriteMapFile(contents)).ok);
  ASSERT_EQ(read.events.size(), 4u);
  EXPECT_EQ(read.events[0].name, "first two");
  EXPECT_EQ(read.events[1].name, "second two");
  EXPECT_EQ(read.events[2].id, 5);
  EXPECT_EQ(read.events[3].id, 9);
  EXPECT_EQ(read.header.eventCount, 4);
  // FindMapEventIndex gives the first position holding the id, and -1 for an id that no event has.
  EXPECT_EQ(FindMapEventIndex(read, 2), 0);
  EXPECT_EQ(FindMapEventIndex(read, 9), 3);
  EXPECT_EQ(FindMapEventIndex(read, 3), -1);
}

// The id index answers as the walk does: duplicates and unsorted lists, and
// a list changed under it (another list, or one assigned in its storage).
TEST(MapEventIdIndexTest, AnswersAsTheWalk) {
  MapData map;
  MapEventIdIndex index;
  const auto expectSame = [&](const char* when) {
    // Ids -2 to 12 cover ids that are present, duplicated and absent.
    for (std::int32_t id = -2; id <= 12; ++id) {
      EXPECT_EQ(index.Find(map, id), FindMapEventIndex(map, id)) << when << " id " << id;
    }
  };
  expectSame("empty");
  for (const std::int32_t id : {5, 2, 9, 2, 0}) map.events.push_back(SampleEvent(id, 1));
  expectSame("unsorted with a duplicate");
  map.events.push_back(SampleEvent(11, 1));
  expectSame("grown");
  // The same storage and length, other ids.
  for (std::size_t i = 0; i < map.events.size(); ++i) {
    // The ids become 10, 9, 8 and so on in the same vector with no call to Forget, so the index
    // must notice the change itself.
    map.events[i].id = static_cast<std::int32_t>(10 - i);
  }
  expectSame("changed in place");
  MapData other;
  for (const std::int32_t id : {3, 4}) other.events.push_back(SampleEvent(id, 1));
  map = std::move(other);
  // Replacement is the only change followed by Forget; growth and in-place edits are not.
  index.Forget();
  expectSame("replaced");
}

TEST_F(MapFileTest, StoredCountsOfZeroAndShortByteLists) {
  MapFileContents contents;
  contents.map = SampleMap(1, 1);
  MapEvent noPages = SampleEvent(1, 0);
  MapEvent shortBytes = SampleEvent(2, 1);
  shortBytes.pages[0].pageBytes = {7};
  contents.map.events = {noPages, shortBytes};
  MapData read;
  ASSERT_TRUE(Read(read, WriteMapFile(contents)).ok);
  // An event stored with no pages reads back with pageCount 0 but one default page, and a page
  // with one byte is padded with zeros to three.
  EXPECT_EQ(read.events[0].pageCount, 0);
  ASSERT_EQ(read.events[0].pages.size(), 1u);
  EXPECT_EQ(read.events[0].pages[0], EventPage());
  EXPECT_EQ(read.events[1].pages[0].pageBytes, (std::vector<std::uint8_t>{7, 0, 0}));
}

TEST_F(MapFileTest, PlainMapsWithZeroKeysHaveNoClosingCheck) {
  MapFileContents contents;
  contents.map = SampleMap(3, 3);
  zark::test::DataFileHeaderOptions header = MapFileHeader(DataFileForm::kPlain);
  header.keys = {0, 0, 0};
  Bytes bytes = WriteMapFile(contents, header);
  bytes[2] ^= 0xFF;  // the check byte
  MapData read;
  EXPECT_TRUE(Read(read, bytes).ok);
  EXPECT_TRUE(gMapFileReports.empty());
}

TEST_F(MapFileTest, LoadsTheSameMapTwice) {
  MapFileContents contents;
  contents.map = SampleMap(6, 5);
  contents.map.events = {SampleEvent(3, 2)};
  dir_.Write("Data/MapData/Field.bin", zark::test::AsText(WriteMapFile(contents)));
  MapData map;
  ASSERT_TRUE(Load(map, "MapData/Field.bin"));
  // The second load goes into the already filled map and must replace, not add to, its events and
  // layers.
  const MapData first = map;
  ASSERT_TRUE(Load(map, "MapData/Field.bin"));
  EXPECT_EQ(map, first);
  EXPECT_EQ(map, Expected(contents.map));
  EXPECT_EQ(boxes_, "");
}

TEST_F(MapFileTest, MissingFilesAreShownAndLeaveTheMapAlone) {
  MapData map = Expected(SampleMap(2, 2));
  const MapData before = map;
  // An empty name and an absent file each show a Read Error box and return false without touching
  // the map.
  EXPECT_FALSE(Load(map, ""));
  EXPECT_EQ(boxes_, "[Read Error] Attemtped to move to map without map file name.\n");
  EXPECT_FALSE(Load(map, "MapData/None.bin"));
  EXPECT_EQ(boxes_,
            "[Read Error] Map file name " + dir_.Text() + "Data/MapData/None.bin not present\n");
  EXPECT_EQ(map, before);
}

// The map settings may name a map file in every form that leads out of the
// game folder: each is shown as a missing map and nothing out there is read.
TEST_F(MapFileTest, AMapNamedOutsideTheGameFolderIsShownAsMissing) {
  namespace fs = std::filesystem;
  const fs::path game = dir_.Path() / "game";
  const fs::path outside = dir_.Path() / "outside";
  MapFileContents contents;
  contents.map = SampleMap(7, 9);
  dir_.Write("outside/m.mps", zark::test::AsText(WriteMapFile(contents)));
  dir_.Write("game/Data/MapData/m.mps", zark::test::AsText(WriteMapFile(contents)));
  // These links lead from inside the game folder to a folder and a file outside it; reading
  // through any of them would load the 7 by 9 map.
  fs::create_directory_symlink(outside, game / "Out");
  fs::create_directory_symlink(outside, game / "Data/Out");
  fs::create_symlink(outside / "m.mps", game / "Data/MapData/link.mps");
  // The game folder is taken as the program folder while this object lives.
  const zark::test::ScopedProgramFolder program(game.string());
  const std::string data = game.string() + "/Data/";

  // The names reach outside through the file link, the same link name in capitals, a parent step,
  // and each form that OutsideForms gives.
  std::vector<std::string> names = {"MapData/link.mps", "MAPDATA/LINK.MPS", "../Out/m.mps"};
  for (const std::string& form : zark::test::path_gate::OutsideForms(outside, 2, "Out")) {
    names.push_back(form + "m.mps");
  }
  for (const std::string& name : names) {
    MapData map = Expected(SampleMap(2, 2));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadMapFile(map, data, name)) << name;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not present"), std::string::npos)
        << name;
    // A width of 2 shows the map was neither loaded nor cleared.
    EXPECT_EQ(map.header.width, 2) << name;
  }
  MapData map;
  testing::internal::CaptureStderr();
  // The same map inside the folder loads, so the refusals come from where the names lead.
  EXPECT_TRUE(LoadMapFile(map, data, "MapData/m.mps"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(map.header.width, 7);
}

// A wrong version byte and malformed data both name the file as damaged and
// leave the map empty; nothing is read past the data.
TEST_F(MapFileTest, DamagedMapsAreRefused) {
  // Every case starts from a plain 4 by 3 map with one two-page event and changes one thing.
  const auto write = [](auto change) {
    MapFileContents contents;
    contents.map = SampleMap(4, 3);
    contents.map.events = {SampleEvent(1, 2)};
    change(contents);
    return WriteMapFile(contents, MapFileHeader(DataFileForm::kPlain));
  };
  // Offsets in a plain file: the header (20), the unused value (4), the
  // version byte, then the name "Map 4x3" (4 + 8), tileset id, width, height,
  // event count.
  constexpr std::size_t kWidthAt = 20 + 4 + 1 + 12 + 4;
  // Width sits at 20 + 4 + 1 + 12 + 4 = 41 and height at 45 in the plain file, and patching them
  // keeps the rest as written; a width of 400 with height 3 asks for 1200 cells per layer, more
  // than the file holds.
  const auto patched = [&](std::size_t at, std::int32_t value) {
    zark::test::ByteWriter bytes(write([](MapFileContents&) {}));
    bytes.PatchInt32(at, value);
    return bytes.Data();
  };
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"version byte 'g'", write([](MapFileContents& c) { c.versionByte = 'g'; })},
      {"a page without commands",
       write([](MapFileContents& c) { c.map.events[0].pages[1].commands.clear(); })},
      {"a command count byte of 200", write([](MapFileContents& c) {
         c.map.events[0].pages[0].commands[0].arguments.assign(200, 1);
       })},
      {"an event name of 512 bytes",
       write([](MapFileContents& c) { c.map.events[0].name = std::string(512, 'e'); })},
      {"a graphic file of 512 bytes", write([](MapFileContents& c) {
         c.map.events[0].pages[0].graphic.graphicFile = std::string(512, 'g');
       })},
      {"a route of 65537 steps", write([](MapFileContents& c) {
         c.map.events[0].pages[0].route.commands.assign(65537, MoveCommand());
       })},
      {"more events than stored", write([](MapFileContents& c) { c.storedEventCount = 2; })},
      {"a negative event count", write([](MapFileContents& c) { c.storedEventCount = -1; })},
      {"a negative width", patched(kWidthAt, -4)},
      {"a negative height", patched(kWidthAt + 4, -1)},
      {"a width past the largest map", patched(kWidthAt, kMaxMapSide + 1)},
      {"more cells than stored", patched(kWidthAt, 400)},
      {"a huge map without layer data", write([](MapFileContents& c) {
         c.layers = MapLayerStorage::kNoLayerData;
         c.map.header.width = 4096;
         c.map.header.height = 4096;
       })},
  };
  // Unlike a missing file, a refused one empties the map: no layers, no events and a default
  // header.
  for (const Case& c : cases) {
    dir_.Write("Data/Bad.bin", zark::test::AsText(c.bytes));
    MapData map = Expected(SampleMap(2, 2));
    EXPECT_FALSE(Load(map, "Bad.bin")) << c.name;
    EXPECT_EQ(boxes_, DamagedBox("Bad.bin")) << c.name;
    EXPECT_TRUE(map.layers.empty()) << c.name;
    EXPECT_TRUE(map.events.empty()) << c.name;
    EXPECT_EQ(map.header, MapHeader()) << c.name;
  }

  const Bytes whole = write([](MapFileContents&) {});
  // Every shorter prefix of the good file, including the empty one, must fail too.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    MapData map;
    EXPECT_FALSE(Read(map, Bytes(whole.begin(), whole.begin() + size)).ok) << size;
  }
  // Refused maps only show the box; none of these cases reaches the report handler.
  EXPECT_TRUE(gMapFileReports.empty());
}

TEST_F(MapFileTest, ADamagedBodyIsSetAsideAndReported) {
  MapFileContents contents;
  contents.map = SampleMap(3, 3);
  Bytes bytes = WriteMapFile(contents);
  bytes[60] ^= 0x40;  // a layer cell: the descrambling cannot undo it
  dir_.Write("Data/Map.bin", zark::test::AsText(bytes));
  MapData map;
  // A body that fails after descrambling is copied to a .broken file with the exact bytes and
  // reported once with its full path, unlike the cases refused above.
  EXPECT_FALSE(Load(map, "Map.bin"));
  EXPECT_EQ(dir_.Read("Data/Map.bin.broken"), zark::test::AsText(bytes));
  ASSERT_EQ(gMapFileReports.size(), 1u);
  EXPECT_NE(gMapFileReports[0].find(dir_.Text() + "Data/Map.bin"), std::string::npos)
      << gMapFileReports[0];
}

TEST(ConvertChipNumber, TurnsChipNumbersIntoTileIds) {
  std::vector<std::string> reports;
  // The handler lambda captures nothing, so it reaches this test's list through a static pointer
  // that is set before the handler is installed.
  static std::vector<std::string>* sink;
  sink = &reports;
  SetErrorReportHandler([](std::string line1, std::string line2, std::string line3, bool flush) {
    sink->push_back(line1 + "|" + line2 + "|" + line3 + (flush ? "|flush" : ""));
  });
  gLanguage = kLanguageEnglish;
  struct Case {
    std::int32_t chip;
    std::int32_t tile;
    bool reported;
  } cases[] = {
      {0, 0, false},    {7, 7, false},  {8, 32, false}, {100, 124, false}, {-11, 8, false},
      {-34, 31, false}, {-10, 0, true}, {-1, 0, true},  {-35, 0, true},    {2147483647, 0, true},
  };
  // In these cases chips 0 to 7 keep their number, 8 and 100 gain 24, and -11 to -34 become 8 to
  // 31; -10, -1, -35 and the largest int give 0 with one report.
  for (const Case& c : cases) {
    reports.clear();
    EXPECT_EQ(ConvertChipNumber(c.chip, "at line 3"), c.tile) << c.chip;
    EXPECT_EQ(reports.size(), c.reported ? 1u : 0u) << c.chip;
  }
  reports.clear();
  // The second argument is passed through as the report's third line.
  ConvertChipNumber(-10, "Common 4 line 3");
  EXPECT_EQ(reports, std::vector<std::string>{"Unable to change chip number.Please contact "
                                              "developer.|Chip Number changed [-10]|Common 4 "
                                              "line 3|flush"});
  // The handler is removed so that later tests do not write into this local list.
  SetErrorReportHandler(nullptr);
}

}  // namespace
