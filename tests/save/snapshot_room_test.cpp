// Loads over the room that dropped snapshots hand to the variables' and the
// variable database's parts, against the same loads with no room kept: the
// snapshots, the results, the reports and the live game must not differ.
#include <gtest/gtest.h>

#include <any>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/common_events.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "interpreter/variable_store.h"
#include "save/existing_parts.h"
#include "save/snapshot.h"
#include "save/variable_store_part.h"
#include "tests/save/save_test_fixture.h"
#include "tests/support/database_writer.h"
#include "tests/support/save_passes.h"

namespace zark::test {
namespace {

using RoomBytes = std::vector<std::uint8_t>;

// The live variables and variable database at a size: more maps, events,
// texts and entries, and longer texts, the larger it is.
void FillLiveState(int size) {
  VariableStore& store = gVariableStore;
  store = VariableStore{};
  MapSelfValues::Nested maps(static_cast<std::size_t>(size));
  for (int m = 0; m < size; ++m) {
    for (int e = 0; e <= m; ++e) {
      std::vector<std::int32_t> slots(static_cast<std::size_t>(1 + (m + e) % 10));
      for (std::size_t s = 0; s < slots.size(); ++s) slots[s] = size * 1000 + m * 10 + e;
      maps[static_cast<std::size_t>(m)].push_back(slots);
    }
  }
  store.mapSelfValues = MapSelfValues(maps);
  for (std::size_t g = 0; g < store.variableGroups.size(); ++g) {
    for (std::int32_t& value : store.variableGroups[g]) value = size + static_cast<int>(g);
  }
  const std::string longer(static_cast<std::size_t>(size) * 9, 'v');
  for (int i = 0; i < size * 3; ++i) {
    store.stringVariables.push_back("s" + std::to_string(i) + longer);
  }
  for (std::size_t e = 0; e < store.commonSelfValues.size(); ++e) {
    store.commonSelfValues[e][static_cast<std::size_t>(size % 100)] = size + static_cast<int>(e);
    store.commonSelfStrings[e].resize(static_cast<std::size_t>(size % 7));
    for (std::string& text : store.commonSelfStrings[e]) text = "c" + longer;
  }
  gVariableDatabase = Database{};
  LoadAllDatabases(false);
  for (std::int32_t t = 0; t < gVariableDatabase.GetDatabaseTypeCount(); ++t) {
    gVariableDatabase.EnsureDatabaseData(t, size);
    for (std::int32_t d = 0; d < size; ++d) {
      (void)gVariableDatabase.WriteDatabaseInt(t, d, 0, size * 100 + d);
      (void)gVariableDatabase.WriteDatabaseString(t, d, 1, longer + std::to_string(d));
    }
  }
  if (size > 6) gVariableDatabase.types.push_back(gVariableDatabase.types[0]);
}

// The bytes a snapshot's records write: what two loads that should agree
// compare.
RoomBytes WrittenRecords(GameSnapshot& snapshot) {
  SaveBuffer buffer;
  return WriteInBothSavePasses(buffer, [&] { SerializeSnapshot(snapshot, buffer); }).bytes;
}

RoomBytes WrittenLiveRecords() {
  GameSnapshot live = CopyLiveSnapshot();
  return WrittenRecords(live);
}

// The definitions, which the records' writers leave out.
std::vector<std::string> DefinitionTexts(const GameSnapshot& snapshot) {
  std::vector<std::string> texts;
  const auto* database =
      snapshot.parts.size() > 1 ? std::any_cast<Database>(&snapshot.parts[1]) : nullptr;
  if (database == nullptr) return texts;
  for (const DatabaseTypeDefinition& definition : database->definitions) {
    texts.push_back(definition.name);
    texts.insert(texts.end(), definition.dataNames.begin(), definition.dataNames.end());
    texts.insert(texts.end(), definition.fieldNames.begin(), definition.fieldNames.end());
  }
  return texts;
}

// How the room reaches the load: the manager replaced (a title build), its
// cache cleared (an applied load), or the same path read again.
enum class RoomFrom { kReplacedManager, kClearedCache, kSamePathAgain };
enum class Damage { kNone, kCut, kWrongEndMarker, kTooLongAfterTheEnd };

struct LoadOutcome {
  bool result = false;
  RoomBytes snapshot;
  std::vector<std::string> definitions;
  bool cachedValid = false;
  std::vector<std::string> reports;
  bool renamed = false;
  RoomBytes live;
};

class SnapshotRoomTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase", MakeDatabase(24, 1, 10));
    WriteDatabaseFiles(dir_, "", "BasicData/DataBase", MakeDatabase(1, 1, 1));
    WriteDatabaseFiles(dir_, "", "BasicData/CDataBase", MakeDatabase(3, 4, 5));
    LoadAllDatabases(false);
    ResizeCommonEventList(gCommonEvents, 4);
    SetSaveFileKeysForTests(std::array<std::uint8_t, 3>{});
    InstallParts(true);
  }
  void TearDown() override {
    SetSaveStateServices({});
    gVariableStore = VariableStore{};
    gVariableDatabase = Database{};
    gCommonEvents = {};
    SaveTest::TearDown();
  }
  // The variables' and the variable database's parts, with or without the
  // room they keep.
  static void InstallParts(bool keepRoom) {
    SaveStateServices services;
    services.parts = {VariableStoreSavePart(), VariableDatabaseSavePart()};
    if (!keepRoom) {
      for (SavePart& part : services.parts) part.keepRoom = nullptr;
    }
    SetSaveStateServices(services);
  }
  std::string PathOf(int slot) const { return SaveFilePath(slot, "Save/SaveData"); }
  // The save file of the live state at a size.
  RoomBytes SavedFile(int size) {
    FillLiveState(size);
    EXPECT_TRUE(SaveGame(9, "Save/SaveData"));
    return ReadBytes("Save/SaveData09.sav");
  }
  RoomBytes ReadBytes(const std::string& relative) const {
    const std::string text = Read(relative);
    return RoomBytes(text.begin(), text.end());
  }
  static RoomBytes Damaged(RoomBytes file, Damage damage) {
    switch (damage) {
      case Damage::kNone:
        break;
      case Damage::kCut:
        file.resize(file.size() - 40);
        break;
      case Damage::kWrongEndMarker:
        file.back() = 0;
        break;
      case Damage::kTooLongAfterTheEnd:
        file.resize(file.size() + 201, 0);
        break;
    }
    return file;
  }
  // Loads `file` at slot 1 and notes all a load leaves.
  LoadOutcome Load(const RoomBytes& file, bool apply) {
    LoadOutcome outcome;
    gSaveEvents.clear();
    Put("Save/SaveData01.sav", file);
    outcome.result = LoadGame(1, apply, false, "Save/SaveData");
    outcome.snapshot = WrittenRecords(gSaveManager.SnapshotFor(PathOf(1)));
    outcome.definitions = DefinitionTexts(gSaveManager.SnapshotFor(PathOf(1)));
    outcome.cachedValid = gSaveManager.IsCachedValid(PathOf(1));
    for (const SaveEvent& event : gSaveEvents) outcome.reports.push_back(event.line1 + event.line2);
    outcome.renamed = Exists("Save/SaveData01.sav.broken");
    std::filesystem::remove(dir_.Path() / "Save/SaveData01.sav.broken");
    outcome.live = WrittenLiveRecords();
    return outcome;
  }
};

TEST_F(SnapshotRoomTest, ALoadOverRoomLeavesWhatALoadWithoutRoomLeaves) {
  struct Case {
    const char* what;
    int roomSize;
    int savedSize;
    RoomFrom from;
    Damage damage = Damage::kNone;
    bool apply = false;
  };
  const Case cases[] = {
      {"over a larger cache, manager replaced", 9, 4, RoomFrom::kReplacedManager},
      {"over a smaller cache, manager replaced", 2, 8, RoomFrom::kReplacedManager},
      {"over a larger cache, cache cleared", 9, 3, RoomFrom::kClearedCache},
      {"the same path read again", 8, 5, RoomFrom::kSamePathAgain},
      {"applied over a larger cache", 9, 5, RoomFrom::kReplacedManager, Damage::kNone, true},
      {"cut", 9, 5, RoomFrom::kReplacedManager, Damage::kCut},
      {"cut, applied", 9, 5, RoomFrom::kClearedCache, Damage::kCut, true},
      {"wrong end marker", 3, 6, RoomFrom::kSamePathAgain, Damage::kWrongEndMarker},
      {"too long after the end", 9, 5, RoomFrom::kReplacedManager, Damage::kTooLongAfterTheEnd,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RoomBytes roomFile = SavedFile(c.roomSize);
    const RoomBytes file = Damaged(SavedFile(c.savedSize), c.damage);
    FillLiveState(1);
    const RoomBytes liveBefore = WrittenLiveRecords();

    // Without room: nothing is kept, and a first whole load uses up what
    // was kept before.
    InstallParts(false);
    gSaveManager = SaveManager{};
    (void)Load(roomFile, false);
    gSaveManager = SaveManager{};
    const LoadOutcome plain = Load(file, c.apply);

    InstallParts(true);
    FillLiveState(1);
    gSaveManager = SaveManager{};
    (void)Load(roomFile, false);
    switch (c.from) {
      case RoomFrom::kReplacedManager:
        gSaveManager = SaveManager{};
        break;
      case RoomFrom::kClearedCache:
        gSaveManager.Clear();
        break;
      case RoomFrom::kSamePathAgain:
        gSaveManager.cachedValid[PathOf(1)] = false;
        break;
    }
    const LoadOutcome overRoom = Load(file, c.apply);

    EXPECT_EQ(overRoom.result, plain.result);
    EXPECT_EQ(overRoom.result, c.damage == Damage::kNone);
    EXPECT_TRUE(overRoom.snapshot == plain.snapshot);
    EXPECT_EQ(overRoom.definitions, plain.definitions);
    EXPECT_EQ(overRoom.cachedValid, plain.cachedValid);
    EXPECT_EQ(overRoom.reports, plain.reports);
    EXPECT_EQ(overRoom.renamed, c.damage != Damage::kNone);
    EXPECT_TRUE(overRoom.live == plain.live);
    // A failed or cache-only load leaves the running game as it was.
    if (!c.apply || c.damage != Damage::kNone) {
      EXPECT_TRUE(overRoom.live == liveBefore);
    }
  }
}

}  // namespace
}  // namespace zark::test
