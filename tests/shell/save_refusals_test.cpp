// Saves in our writers' hand that a part refuses in places, read into the
// cache and applied to the running game: a refused count leaves its part as
// far as it got and the parts after it read on; damage of the file (an
// overrun, a wrong end) renames it; an applied save without variable-database
// types is reported and ends the game.
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pictures/picture_list.h"
#include "tests/shell/save_services_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/map_save_part_writer.h"
#include "tests/support/picture_save_part_writer.h"
#include "tests/support/replay_writer.h"
#include "tests/support/save_part_writer.h"

namespace zark::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Type 1, entry 2, field 0 of the variable database.
constexpr std::int32_t kDatabaseCell = kVariableDatabaseFirst + 1000000 + 200;
constexpr std::int32_t kSavedCell = 4242;

struct SaveParts {
  Bytes map, system, variables, party, pictures, database, replay;
};

SavedVariableTables SavedVariables() {
  SavedVariableTables tables;
  tables.mapSelf = {{{1, 2, 3}}};
  tables.groups.assign(10, std::vector<std::int32_t>(10, 0));
  tables.groups[0][5] = 505;
  tables.strings = {"", "", "kept"};
  tables.commonValues.assign(3, std::vector<std::int32_t>(100, 0));
  tables.commonStrings.assign(3, std::vector<std::string>(5));
  return tables;
}

Picture SavedShape() {
  Picture shape;
  shape.number = 4;
  shape.isShape = 1;
  shape.sourceName = "<SQUARE>";
  return shape;
}

// Every part of a sound save of map 1 in the form of the version.
SaveParts SoundParts(std::int16_t version) {
  SaveParts parts;
  SavedMapFields map;
  map.width = 6;
  map.height = 5;
  parts.map = WriteMapSavePart(map, version);
  parts.system = WriteGameSystemSavePart(GameSystemFields{}, version);
  parts.variables = WriteVariableStoreSavePart(SavedVariables(), version);
  Game_Player player;
  player.x = 4;
  player.stepHistory = {2, 6};
  parts.party = WritePlayerSavePart(player, 5, version);
  parts.pictures = WritePictureSavePart({SavedShape()}, version);
  DatabaseContents database = MakeDatabase(3, 2, 4);
  database.types[1].entries[2].ints[0] = kSavedCell;
  parts.database = WriteDatabaseSavePart(database, version >= 125);
  ReplayRecorder recorded;
  recorded.entryCounts = {kReplaySeedMarker, 3, 240};
  recorded.entryValues = {12345, 0x11, 0x01};
  parts.replay = WriteReplaySavePart(recorded);
  return parts;
}

Bytes Joined(const SaveParts& parts) {
  Bytes joined;
  for (const Bytes* part : {&parts.map, &parts.system, &parts.variables, &parts.party,
                            &parts.pictures, &parts.database, &parts.replay}) {
    joined.insert(joined.end(), part->begin(), part->end());
  }
  return joined;
}

std::function<void(SaveParts&)> RefusedVariables(SavedVariableItem item, std::int32_t value) {
  return [item, value](SaveParts& parts) {
    SavedVariableTables tables = SavedVariables();
    tables.refused = item;
    tables.refusedValue = value;
    parts.variables = WriteVariableStoreSavePart(tables, 140);
  };
}

enum class Outcome : std::uint8_t {
  kLoads,     // the refused part as far as it got, every other part read
  kDamaged,   // renamed ".broken" and reported
  kEndsGame,  // cached as it is; applied, reported and the game ends
};

struct Case {
  const char* what;
  std::int16_t version;
  std::function<void(SaveParts&)> change;
  Outcome outcome;
  // What the loaded game holds (kLoads): normal variable 5, string
  // variable 2, the number of pictures.
  std::int32_t normal5 = 505;
  const char* string2 = "kept";
  std::size_t pictures = 1;
};

class SaveRefusalsTest : public SavedMapTest {
 protected:
  void SetUp() override {
    SavedMapTest::SetUp();
    WriteMap(1);
    LoadMap(1);
  }
  void TearDown() override {
    gPictureList.Reset(true);
    SavedMapTest::TearDown();
  }

  // The state between cases: a running game, nothing cached or reported.
  static void NextCase() {
    ReleaseReplacedRecords();
    gSaveManager = SaveManager{};
    gSaveEvents.clear();
    gSceneNumber = 1;
    gStopInterpreters = 0;
  }

  void ExpectLoads(const Case& c) const {
    const std::string path = SaveFilePath(1, "Save/SaveData");
    ASSERT_TRUE(LoadGame(1, false, false, "Save/SaveData"));
    EXPECT_EQ(ReadSavedVariable(1, kNormal5, "Save/SaveData"), c.normal5);
    EXPECT_EQ(ReadSavedString(1, kString2, "Save/SaveData"), c.string2);
    EXPECT_EQ(ReadSavedVariable(1, kDatabaseCell, "Save/SaveData"), kSavedCell);
    GameSnapshot& cached = gSaveManager.SnapshotFor(path);
    const auto& party = std::any_cast<const Game_Player&>(cached.parts[kSnapshotPartyPart]);
    EXPECT_EQ(party.x, 4);
    EXPECT_EQ(party.stepHistory, (std::vector<std::int32_t>{2, 6}));
    const auto& pictures = std::any_cast<const PictureList&>(cached.parts[kSnapshotPicturesPart]);
    EXPECT_EQ(pictures.pictures.size(), c.pictures);

    ASSERT_TRUE(LoadGame(1, true, false, "Save/SaveData"));
    ShowQueuedLoadReports();
    EXPECT_EQ(gSceneNumber, 1);
    EXPECT_EQ(ReadVariable(gVariableStore, kNormal5), c.normal5);
    EXPECT_EQ(ReadStringVariable(gVariableStore, kString2), c.string2);
    EXPECT_EQ(ReadVariable(gVariableStore, kDatabaseCell), kSavedCell);
    EXPECT_EQ(gPlayer.x, 4);
    EXPECT_EQ(gPlayer.stepHistory, (std::vector<std::int32_t>{2, 6}));
    EXPECT_EQ(gPictureList.pictures.size(), c.pictures);
    EXPECT_TRUE(gSaveEvents.empty());
    EXPECT_TRUE(Exists("Save/SaveData01.sav"));
  }

  void ExpectDamaged() const {
    EXPECT_FALSE(LoadGame(1, false, false, "Save/SaveData"));
    EXPECT_FALSE(Exists("Save/SaveData01.sav"));
    EXPECT_TRUE(Exists("Save/SaveData01.sav.broken"));
    ASSERT_EQ(gSaveEvents.size(), 1U);
    EXPECT_EQ(gSaveEvents[0].line1,
              "セーブデータが破損しています、.brokenファイルに置き換えました");
  }

  void ExpectEndsGame() const {
    EXPECT_TRUE(LoadGame(1, false, false, "Save/SaveData")) << "a cache may hold it";
    EXPECT_FALSE(LoadGame(1, true, false, "Save/SaveData"));
    ASSERT_EQ(gSaveEvents.size(), 1U);
    EXPECT_EQ(gSaveEvents[0].line1,
              "マップならびに可変DB情報が保存されていないセーブデータをロードしました、ゲームを終"
              "了します");
    EXPECT_EQ(gSaveEvents[0].line2, "@location");
    EXPECT_EQ(gSceneNumber, -1);
    EXPECT_TRUE(Exists("Save/SaveData01.sav"));
  }
};

TEST_F(SaveRefusalsTest, EachSaveHasTheOutcomeItsPartsName) {
  using Item = SavedVariableItem;
  const std::vector<Case> cases = {
      {"a sound save", 140, nullptr, Outcome::kLoads},
      {"an old version's save", 110, nullptr, Outcome::kLoads},
      {"a negative picture count", 140,
       [](SaveParts& p) { p.pictures = WritePictureSavePart({}, 140, -1); }, Outcome::kLoads, 505,
       "kept", 0},
      {"a negative map count", 140, RefusedVariables(Item::kMapCount, -1), Outcome::kLoads, 0, ""},
      {"a negative event count", 140, RefusedVariables(Item::kEventCount, -2), Outcome::kLoads, 0,
       ""},
      {"a group count above 9999", 140, RefusedVariables(Item::kGroupCount, 10000), Outcome::kLoads,
       0, ""},
      {"a negative group size", 140, RefusedVariables(Item::kGroupSize, -1), Outcome::kLoads, 0,
       ""},
      {"a negative string count", 140, RefusedVariables(Item::kStringCount, -1), Outcome::kLoads,
       505, ""},
      {"a negative text length", 140, RefusedVariables(Item::kTextLength, -1), Outcome::kLoads, 505,
       ""},
      {"a common-event count above 10000", 140, RefusedVariables(Item::kCommonValueCount, 10001),
       Outcome::kLoads},
      {"a negative common-string count", 140, RefusedVariables(Item::kCommonStringCount, -1),
       Outcome::kLoads},
      {"a route count above 65536", 140,
       [](SaveParts& p) {
         Game_Player player;
         player.x = 4;
         player.stepHistory = {2, 6};
         p.party = WritePlayerSavePart(player, 5, 140, kMaxMoveRouteCommands + 1);
       },
       Outcome::kLoads},
      // The records after a refused count are read as the next parts.
      {"a negative picture count before its records", 140,
       [](SaveParts& p) { p.pictures = WritePictureSavePart({SavedShape()}, 140, -1); },
       Outcome::kDamaged},
      {"a last part cut short", 140, [](SaveParts& p) { p.replay.resize(p.replay.size() - 2); },
       Outcome::kDamaged},
      {"a variable database without types", 140,
       [](SaveParts& p) { p.database = WriteDatabaseSavePart(DatabaseContents{}); },
       Outcome::kEndsGame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NextCase();
    SaveParts parts = SoundParts(c.version);
    if (c.change) c.change(parts);
    SaveFileSpec spec;
    spec.version = c.version;
    spec.utf8 = c.version >= 125;
    spec.parts = Joined(parts);
    std::filesystem::remove(dir_.Path() / "Save/SaveData01.sav.broken");
    Put("Save/SaveData01.sav", WriteSaveFileBytes(spec));
    switch (c.outcome) {
      case Outcome::kLoads:
        ExpectLoads(c);
        break;
      case Outcome::kDamaged:
        ExpectDamaged();
        break;
      case Outcome::kEndsGame:
        ExpectEndsGame();
        break;
    }
  }
}

// A sound save the disk fails to read is not judged by the bytes that came:
// like one that cannot be opened, it stays where it is, unreported, for a
// later try.
TEST_F(SaveRefusalsTest, ASaveTheDiskFailsToReadIsNotSetAside) {
  NextCase();
  SaveFileSpec spec;
  spec.version = 140;
  spec.utf8 = true;
  spec.parts = Joined(SoundParts(140));
  Put("Save/SaveData01.sav", WriteSaveFileBytes(spec));
  bool cached = true;
  bool applied = true;
  {
    // The disk gives a file's first 100 bytes, then fails.
    const ScopedFailingDisk failing(100);
    cached = LoadGame(1, false, false, "Save/SaveData");
    applied = LoadGame(1, true, false, "Save/SaveData");
  }
  EXPECT_FALSE(cached);
  EXPECT_FALSE(applied);
  EXPECT_TRUE(gSaveEvents.empty());
  EXPECT_TRUE(Exists("Save/SaveData01.sav"));
  EXPECT_FALSE(Exists("Save/SaveData01.sav.broken"));
  EXPECT_EQ(gSceneNumber, 1);
  // Read whole once the disk answers (the cache-only read of a slot that
  // read as missing waits for the next load asked for).
  NextCase();
  ExpectLoads(Case{"a sound save", 140, nullptr, Outcome::kLoads});
}

}  // namespace
}  // namespace zark::test
