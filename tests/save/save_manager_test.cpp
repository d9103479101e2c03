/*
 * Tests how the save manager reads and writes single saved variables and texts by slot: a write
 * shows up in reads at once from the manager's cache, but the file is rewritten only by
 * FlushSaveFiles, and writes to one slot gather into a single pending entry. SaveManagerTest gives
 * the fake live game two int variables and one text, which SaveGame puts into each slot it saves.
 * ReadFromDisk sets the global manager aside so a fresh one reads the file, then puts the first
 * one back. The cases cover missing slots, cache refresh after an applied load, ids and slots that
 * name no value, files that cannot be replaced or are damaged, a failed flush, and a report raised
 * during a load.
 */
#include "save/save_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/save/save_test_fixture.h"

namespace zark::test {
namespace {

class SaveManagerTest : public SaveTest {
 protected:
  // Runs before each test, after the shared fixture has reset the global manager and fake parts,
  // so the live values below are what every SaveGame call stores.
  void SetUp() override {
    SaveTest::SetUp();
    gFakeLiveGame.variables.ints = {{2000000, 1}, {2000005, 5}};
    gFakeLiveGame.variables.texts = {{3000000, "live"}};
  }
  // The file of the slot read afresh, as another program run would.
  std::int32_t ReadFromDisk(int slot, std::int32_t id) {
    // Moving keeps the cache and pending writes, which the default manager that follows does not
    // have, so the read below has to go to the file.
    SaveManager kept = std::move(gSaveManager);
    gSaveManager = SaveManager{};
    const std::int32_t value = ReadSavedVariable(slot, id, "Save/SaveData");
    // Put back so the rest of the test still sees its cached values and pending writes.
    gSaveManager = std::move(kept);
    return value;
  }
};

TEST_F(SaveManagerTest, AWrittenVariableReadsBackAtOnceAndTheFileIsWrittenOnceAtTheFramesEnd) {
  ASSERT_TRUE(SaveGame(3, "Save/SaveData"));
  const std::string before = Read("Save/SaveData03.sav");
  WriteSavedVariable(3, 2000005, 42, "Save/SaveData");
  WriteSavedString(3, 3000000, "written", "Save/SaveData");
  EXPECT_EQ(ReadSavedVariable(3, 2000005, "Save/SaveData"), 42);
  EXPECT_EQ(ReadSavedString(3, 3000000, "Save/SaveData"), "written");
  EXPECT_EQ(Read("Save/SaveData03.sav"), before) << "nothing written within the frame";
  // A variable and a text written to slot 3 share one pending entry.
  EXPECT_EQ(gSaveManager.pendingWrites.size(), 1u);

  EXPECT_TRUE(FlushSaveFiles());
  EXPECT_TRUE(gSaveManager.pendingWrites.empty());
  EXPECT_NE(Read("Save/SaveData03.sav"), before);
  EXPECT_EQ(ReadFromDisk(3, 2000005), 42);
  EXPECT_EQ(ReadFromDisk(3, 2000000), 1) << "the rest of the save is kept";
  const std::string after = Read("Save/SaveData03.sav");
  // The second flush must leave the bytes just written untouched.
  EXPECT_TRUE(FlushSaveFiles());
  EXPECT_EQ(Read("Save/SaveData03.sav"), after) << "a flush with nothing pending writes nothing";
}

TEST_F(SaveManagerTest, AWriteToAMissingSlotMakesTheFileAtOnceAndANewGamesSaveAtTheEnd) {
  // Slot 4 has no file yet; the write creates an empty one before the flush.
  WriteSavedVariable(4, 2000005, 9, "Save/SaveData");
  ASSERT_TRUE(Exists("Save/SaveData04.sav"));
  EXPECT_EQ(Read("Save/SaveData04.sav"), "") << "created empty at once";
  FlushSaveFiles();
  EXPECT_EQ(ReadFromDisk(4, 2000005), 9);
  EXPECT_EQ(ReadFromDisk(4, 2000000), 7) << "a new game's value";
}

TEST_F(SaveManagerTest, AfterAnAppliedLoadOtherSlotsAreReadAgain) {
  ASSERT_TRUE(SaveGame(5, "Save/SaveData"));
  ASSERT_TRUE(SaveGame(6, "Save/SaveData"));
  EXPECT_EQ(ReadSavedVariable(6, 2000005, "Save/SaveData"), 5);
  FakeVariables changed = gFakeLiveGame.variables;
  changed.ints[2000005] = 66;
  // The file under slot 6 is replaced behind the manager's back with 2000005 set to 66.
  Put("Save/SaveData06.sav", FileOf(changed, {"n"}));
  EXPECT_EQ(ReadSavedVariable(6, 2000005, "Save/SaveData"), 5) << "still the cached one";
  // An applied load clears the cached slots, so slot 6 is read from its file again.
  ASSERT_TRUE(LoadGame(5, true, false, "Save/SaveData"));
  EXPECT_EQ(ReadSavedVariable(6, 2000005, "Save/SaveData"), 66);
}

TEST_F(SaveManagerTest, SelfVariablesOfTheRunningEventAndNegativeSlotsNameNoSavedValue) {
  ASSERT_TRUE(SaveGame(7, "Save/SaveData"));
  gFakeLiveGame.variables.ints = {{1100003, 3}, {1600000, 4}};
  ASSERT_TRUE(SaveGame(8, "Save/SaveData"));
  // Each of these ids reads 0 and its write is dropped, which the empty pending list below
  // confirms.
  for (const std::int32_t id : {1100003, 1600000, 1699999}) {
    EXPECT_EQ(ReadSavedVariable(8, id, "Save/SaveData"), 0) << id;
    WriteSavedVariable(8, id, 1, "Save/SaveData");
  }
  WriteSavedString(8, 1600000, "x", "Save/SaveData");
  EXPECT_EQ(ReadSavedString(8, 1600000, "Save/SaveData"), "");
  EXPECT_TRUE(gSaveManager.pendingWrites.empty());
  // A negative slot reads this error text for strings and 0 for variables, and its writes leave no
  // file.
  EXPECT_EQ(ReadSavedString(-1, 3000000, "Save/SaveData"),
            "ERROR -1番目以下のデータを読みに行っています");
  EXPECT_EQ(ReadSavedVariable(-1, 2000000, "Save/SaveData"), 0);
  WriteSavedVariable(-1, 2000000, 1, "Save/SaveData");
  WriteSavedString(-1, 3000000, "x", "Save/SaveData");
  FlushSaveFiles();
  EXPECT_FALSE(Exists("Save/SaveData-01.sav"));
}

// The write is reported as a save that could not be made, and the slot
// keeps what stands there.
TEST_F(SaveManagerTest, AWriteNeverGoesOverAFileThatStandsButCouldNotBeRead) {
  SaveFileSpec foreign;
  foreign.title = "Other Game";
  // Only the title differs from this game's, so the load refuses the file.
  const std::vector<std::uint8_t> file = FileOf(gFakeLiveGame.variables, {"n"}, foreign);
  Put("Save/SaveData09.sav", file);
  // Every name the rename would try is taken: the file stays where it is.
  std::string aside = "Save/SaveData09.sav.anotherGame";
  // Fills the name and 100 longer versions of it, each with one more x.
  for (int i = 0; i < 100; ++i, aside += 'x') Put(aside, {1});
  // A folder stands where the save would be.
  std::filesystem::create_directories(Folder() + "Save/SaveData08.sav/kept");
  for (const int slot : {8, 9}) {
    SCOPED_TRACE(slot);
    gSaveEvents.clear();
    WriteSavedVariable(slot, 2000005, 99, "Save/SaveData");
    FlushSaveFiles();
    // After the load's own report of another game's save, if any.
    ASSERT_FALSE(gSaveEvents.empty());
    EXPECT_EQ(
        gSaveEvents.back().line1,
        "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください");
    // The second line of the report names the slot's file.
    EXPECT_EQ(gSaveEvents.back().line2, SaveFilePath(slot, "Save/SaveData"));
  }
  EXPECT_EQ(Read("Save/SaveData09.sav"), std::string(file.begin(), file.end()));
  EXPECT_TRUE(std::filesystem::is_directory(Folder() + "Save/SaveData08.sav/kept"));
}

TEST_F(SaveManagerTest, AWriteAfterADamagedFileWasSetAsideStartsANewSave) {
  SaveFileSpec damaged;
  // A zero start marker makes the file unreadable; the write renames it with .broken before any
  // flush.
  damaged.startMarker = 0;
  Put("Save/SaveData10.sav", FileOf(gFakeLiveGame.variables, {"n"}, damaged));
  WriteSavedVariable(10, 2000005, 77, "Save/SaveData");
  EXPECT_TRUE(Exists("Save/SaveData10.sav.broken"));
  FlushSaveFiles();
  EXPECT_EQ(ReadFromDisk(10, 2000005), 77);
  // The new save holds a new game's values apart from the one written.
  EXPECT_EQ(ReadFromDisk(10, 2000000), 7);
}

// A save cut before its end cannot be read, and the load leaves it where it
// is: a write sets it aside whole and starts a new save that holds the value.
TEST_F(SaveManagerTest, AWriteSetsAsideAFileCutShortAndStartsANewSave) {
  SaveFileSpec cut;
  // The save is written without its end marker.
  cut.withEndMarker = false;
  const std::vector<std::uint8_t> file = FileOf(gFakeLiveGame.variables, {"n"}, cut);
  Put("Save/SaveData12.sav", file);
  WriteSavedVariable(12, 2000005, 66, "Save/SaveData");
  EXPECT_EQ(ReadSavedVariable(12, 2000005, "Save/SaveData"), 66) << "read back at once";
  FlushSaveFiles();
  EXPECT_EQ(Read("Save/SaveData12.sav.broken"), std::string(file.begin(), file.end()));
  EXPECT_EQ(ReadFromDisk(12, 2000005), 66);
}

TEST_F(SaveManagerTest, AFailedDeferredWriteIsDroppedSilentlyAndTheCacheKeepsTheChange) {
  WriteSavedVariable(11, 2000005, 12, "Save/SaveData");
  // Zero free disk space makes this flush fail.
  setenv("ZARK_FREE_DISK_SPACE", "0", 1);
  FlushSaveFiles();
  unsetenv("ZARK_FREE_DISK_SPACE");
  EXPECT_TRUE(gSaveEvents.empty());
  EXPECT_TRUE(gSaveManager.pendingWrites.empty());
  // The file stays as the write created it, empty.
  EXPECT_EQ(Read("Save/SaveData11.sav"), "");
  EXPECT_EQ(ReadSavedVariable(11, 2000005, "Save/SaveData"), 12);
  WriteSavedVariable(11, 2000000, 3, "Save/SaveData");
  FlushSaveFiles();
  EXPECT_EQ(ReadFromDisk(11, 2000005), 12) << "the next write takes the earlier change along";
}

}  // namespace
}  // namespace zark::test

namespace zark::test {
namespace {

TEST_F(SaveManagerTest, AReportDuringALoadWritesThePendingFilesBesideTheLoadsOwnBuffer) {
  // This handler flushes pending files whenever a report asks for it.
  SetErrorReportHandler([](std::string a, std::string, std::string, bool flush) {
    gSaveEvents.push_back({a, "", ""});
    if (flush) FlushSaveFiles();
  });
  WriteSavedVariable(20, 2000005, 20, "Save/SaveData");
  SaveFileSpec foreign;
  foreign.title = "Other Game";
  Put("Save/SaveData21.sav", FileOf(gFakeLiveGame.variables, {"n"}, foreign));
  // The foreign title fails the load, and its one report flushes slot 20's pending write without
  // applying anything to the live game.
  EXPECT_FALSE(LoadGame(21, true, false, "Save/SaveData"));
  ASSERT_EQ(gSaveEvents.size(), 1u);
  EXPECT_TRUE(gSaveManager.pendingWrites.empty());
  EXPECT_EQ(ReadFromDisk(20, 2000005), 20);
  EXPECT_EQ(gFakeLiveGame.applyBegun, 0);
}

}  // namespace
}  // namespace zark::test
