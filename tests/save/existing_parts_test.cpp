/*
 * Checks that the variable database and the input recording survive a save and a load. The fixture
 * writes the three database files, loads them, installs the fake parts and then appends the
 * database part and the replay part, so the replay part is the fourth entry of every snapshot.
 * That is the index the startReplay hook reads. The first test round-trips a value through a save
 * and an applied load. The second builds a file by hand, with its parts in the same order, and
 * loads it as a replay.
 */
#include "save/existing_parts.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <vector>

#include "common/replay.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "tests/save/save_test_fixture.h"
#include "tests/support/database_writer.h"
#include "tests/support/replay_writer.h"

namespace zark::test {
namespace {

// The stand-in parts, then the variable database and the input recording,
// over a game folder whose variable database has 3 types of 4 fields.
class ExistingPartsTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // Kept in the fixture because both tests check against it: the type names after an applied
    // load, and the bytes written into the hand-built file.
    current_ = MakeDatabase(3, 4, 2);
    // All three files are written before LoadAllDatabases so it finds each one; only the CDataBase
    // contents are kept for checks.
    WriteDatabaseFiles(dir_, "", "BasicData/SysDataBase", MakeDatabase(4, 1, 1));
    WriteDatabaseFiles(dir_, "", "BasicData/DataBase", MakeDatabase(1, 1, 1));
    WriteDatabaseFiles(dir_, "", "BasicData/CDataBase", current_);
    LoadAllDatabases(false);
    InstallFakeSaveParts();
    SaveStateServices services = CurrentSaveStateServices();
    // Order matters here: pushed after the fake parts, these two take the next indices, and
    // startReplay expects the replay part at index 3.
    services.parts.push_back(VariableDatabaseSavePart());
    services.parts.push_back(ReplaySavePart());
    services.startReplay = [](const GameSnapshot& snapshot) {
      // any_cast to a reference throws std::bad_any_cast if index 3 holds another type, so a
      // misordered part list fails the replay test outright.
      gLiveReplay = std::any_cast<const ReplayRecorder&>(snapshot.parts.at(3));
    };
    SetSaveStateServices(std::move(services));
  }
  void TearDown() override {
    // gLiveReplay is global, so it is reset here or one test's recording would reach the next.
    gLiveReplay = ReplayRecorder{};
    SaveTest::TearDown();
  }

  DatabaseContents current_;
};

TEST_F(ExistingPartsTest, TheVariableDatabaseIsSavedAndTakenBackByAnAppliedLoad) {
  ASSERT_TRUE(gVariableDatabase.WriteDatabaseInt(1, 1, 2, 4321));
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  // Zeroing the value between save and load means the final read can only get 4321 back from the
  // file.
  ASSERT_TRUE(gVariableDatabase.WriteDatabaseInt(1, 1, 2, 0));
  ASSERT_TRUE(LoadGame(1, true, false, "Save/SaveData"));
  EXPECT_EQ(gVariableDatabase.ReadDatabaseInt(1, 1, 2), 4321);
  // The type name must still match current_, so the applied load kept the variable database's
  // layout.
  EXPECT_EQ(gVariableDatabase.GetDatabaseTypeName(2), current_.types[2].name);
  EXPECT_TRUE(gSaveEvents.empty());
}

TEST_F(ExistingPartsTest, AReplayLoadHandsTheStoredRecordingToTheLiveRecorder) {
  ReplayRecorder recorded;
  recorded.entryCounts = {kReplaySeedMarker, 3, 240};
  recorded.entryValues = {12345, 0x11, 0x01};
  // Parts are written in snapshot order (fake parts, database, replay); any other order puts a
  // different part at index 3.
  std::vector<std::uint8_t> parts = WriteFakeParts({}, {"n"});
  for (const auto& part : {WriteDatabaseSavePart(current_), WriteReplaySavePart(recorded)}) {
    parts.insert(parts.end(), part.begin(), part.end());
  }
  SaveFileSpec spec;
  spec.parts = parts;
  Put("Save/SaveData02.sav", WriteSaveFileBytes(spec));
  ASSERT_TRUE(LoadGame(2, false, true, "Save/SaveData"));
  EXPECT_EQ(gLiveReplay.entryCounts, recorded.entryCounts);
  EXPECT_EQ(gLiveReplay.entryValues, recorded.entryValues);
  // The stored counts and values must arrive whole, and gReplayPlaying is expected to be 1 after a
  // replay load.
  EXPECT_EQ(gReplayPlaying, 1);
}

}  // namespace
}  // namespace zark::test
