// The running game's save services over a game folder of their own: the
// databases, three common events, a fresh live game and, for the tests that
// apply loads, map 1 as a map file.
#pragma once

#include <cstdint>
#include <string>

#include "common/game_random.h"
#include "common/text_encoding.h"
#include "data/common_events.h"
#include "data/database_loading.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter/variable_store.h"
#include "presentation/game_system_state.h"
#include "shell/save_services.h"
#include "tests/save/save_test_fixture.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "world/game_player.h"
#include "world/map_state.h"

namespace zark::test {

// Ids of normal variable 5 and string variable 2, offsets from the first id of each kind; the save
// tests read and write these two cells.
constexpr std::int32_t kNormal5 = kIntegerVariableFirst + 5;
constexpr std::int32_t kString2 = kStringVariableFirst + 2;

// Each test starts from reset globals: databases written to `dir_` and loaded, three common
// events, a fresh variable store and map state, and the save services installed last. TearDown
// resets the same globals before the base teardown.
class SaveServicesTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // Ten entries in every type: the variable groups hold ten each.
    WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase", MakeDatabase(24, 1, 10));
    WriteDatabaseFiles(dir_, "", "BasicData/DataBase", MakeDatabase(1, 1, 1));
    WriteDatabaseFiles(dir_, "", "BasicData/CDataBase", MakeDatabase(3, 2, 4));
    // Runs only after all three database files are written, so it reads this folder's databases.
    LoadAllDatabases(false);
    ResizeCommonEventList(gCommonEvents, 3);
    gGameSystem = GameSystemState{};
    gVariableStore = VariableStore{};
    // Set after the fresh `VariableStore` is assigned, because that assignment would replace the
    // pointer.
    gVariableStore.systemState = &gGameSystem;
    gMapState = MapState{};
    gMapState.mapId = 0;
    gMapEvents.clear();
    // The services are installed after the state is reset, so they start from the fresh globals.
    InstallCommonServices();
    InstallInterpreterServices();
    InstallGameSaveServices();
  }
  void TearDown() override {
    gVariableStore = VariableStore{};
    gGameSystem = GameSystemState{};
    gCommonEvents = {};
    gMapState = MapState{};
    ReleaseReplacedRecords();
    gLiveReplay = ReplayRecorder{};
    gCharacterSet = 0;
    SaveTest::TearDown();
  }

  // Puts a known value in each saved kind: a normal variable, a string, map-self and common-self
  // values, the title, a variable-database cell and the random seed.
  static void FillLiveGame() {
    AssignVariable(gVariableStore, kNormal5, 55);
    AssignStringVariable(gVariableStore, kString2, "保存");
    gVariableStore.mapSelfValues = MapSelfValues(MapSelfValues::Nested{{}, {{1, 2, 3}}});
    gVariableStore.commonSelfValues[2][40] = 240;
    gGameSystem.TitleOverride = "title";
    (void)gVariableDatabase.WriteDatabaseInt(1, 2, 0, 1202);
    (void)GameRandom(kGameRandomSet, 4242);
  }
};

// A game whose map 1 is a 6 x 5 map file with `events` events.
class SavedMapTest : public SaveServicesTest {
 protected:
  // SysDataBase is written again with type 0 as map settings, so map id 1 resolves to Map001.mps,
  // and the databases are loaded again.
  void SetUp() override {
    SaveServicesTest::SetUp();
    // Map file names in the settings are relative, so they resolve under this folder's Data
    // directory.
    gGameDataPath = dir_.Text() + "Data/";
    DatabaseContents system = MakeDatabase(24, 1, 10);
    MapSettingsEntry zero;
    zero.file = "MapData/Map000.mps";
    MapSettingsEntry one;
    one.file = "MapData/Map001.mps";
    system.types[0] = MakeMapSettingsType({zero, one});
    WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase", system);
    LoadAllDatabases(false);
    gPlayer = Game_Player{};
  }
  void TearDown() override {
    gGameDataPath.clear();
    gPlayer = Game_Player{};
    gAppState = AppState{};
    SaveServicesTest::TearDown();
  }
  // Event `i` stands at (i, 1), so on the 6-wide map at most six events fit on that row.
  void WriteMap(int events) const {
    MapFileContents file;
    file.map = SampleMap(6, 5);
    file.map.header.tileSetId = 0;
    for (int i = 0; i < events; ++i) {
      MapEvent event;
      event.id = i;
      event.name = "e" + std::to_string(i);
      event.x = i;
      event.y = 1;
      event.pages = {SamplePage(i)};
      file.map.events.push_back(event);
    }
    dir_.Write("Data/MapData/Map001.mps", AsText(WriteMapFile(file)));
  }
  // The live game on map 1, every saved kind of field changed.
  static void ChangeLiveMap() {
    // Needs `WriteMap` with two or more events first, or the size assertion fails. A scene number
    // of 1 shows the map loaded.
    LoadMap(1);
    ASSERT_EQ(gSceneNumber, 1);
    ASSERT_GE(gMapEvents.size(), 2U);
    gMapState.scrollX = 40;
    gMapState.mapData.layers[0][2][3] = 123;
    gMapState.mapExtraValues = {6};
    gMapEvents[1].x = 9;
    gMapEvents[1].slideX = 3;
    gPlayer.x = 4;
    gPlayer.followers[2].graphicFile = "CharaChip/ally.png";
    gPlayer.stepHistory = {2, 6};
  }
};

}  // namespace zark::test
