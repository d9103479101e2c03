/*
 * Tests the save file on disk and the SaveGame and LoadGame paths, over a fake running game.
 * Covered are slot-to-path naming, the layout and check byte, seeded and zero keys, and refusal of
 * another game's file or a newer player's. So are older versions, damage that renames a file to
 * .broken, a slot that cannot be set aside, trailing bytes, tampering, disk space and write
 * failures, and the save manager's cache. Each test starts with the fake game holding
 * SomeVariables and a note; saves read from it, applied loads write back into it, and gSaveEvents
 * collects what the player would be shown.
 */
#include "save/save_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/damaged_data_file.h"
#include "tests/save/save_test_fixture.h"
#include "tests/support/file_size_limit.h"

namespace zark::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Three ints, one of them negative, and two texts, one empty; tests compare whole FakeVariables
// against a fresh call.
FakeVariables SomeVariables() {
  FakeVariables v;
  v.ints = {{2000000, 11}, {2000005, -5}, {9000024, 1}};
  v.texts = {{3000000, "名前"}, {3000001, ""}};
  return v;
}

class SaveFileTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    gFakeLiveGame.variables = SomeVariables();
    gFakeLiveGame.note = FakeNote{"a note"};
  }
};

TEST_F(SaveFileTest, SlotsAndNamesGiveTheFilesPaths) {
  struct Case {
    int slot;
    const char* name;
    const char* file;
  };
  for (const Case c :
       {Case{7, "Save/SaveData", "Save/SaveData07.sav"},
        Case{120, "Save/SaveData", "Save/SaveData120.sav"}, Case{0, "my.sav", "my.sav"},
        Case{-1, "Save/SaveData", "Save/SaveData-01.sav"}}) {
    // The slot is padded to two digits and added to the name with .sav: 7 gives 07, 120 gives 120,
    // -1 gives -01, and slot 0 uses the name as it is, all under Folder().
    EXPECT_EQ(SaveFilePath(c.slot, c.name), Folder() + c.file);
  }
}

TEST_F(SaveFileTest, ASaveHasTheLayoutAndLoadsBackIntoTheRunningGame) {
  ASSERT_TRUE(SaveGame(7, "Save/SaveData"));
  // The fake game is told which slot it was saved to.
  EXPECT_EQ(gFakeLiveGame.saveSlot, 7);
  const Bytes file = AsBytes(Read("Save/SaveData07.sav"));
  // The body begins at byte 20, as the zero-key test reads it, so the file needs at least one byte
  // past that.
  ASSERT_GT(file.size(), 21u);
  EXPECT_EQ(file[6], 0x55);
  EXPECT_EQ(file[8], 0);
  SaveFileSpec plain;
  plain.keys = {0, 0, 0};
  const Bytes expected = PlainSaveBody(FileOf(SomeVariables(), {"a note"}, plain));
  const Bytes body = PlainSaveBody(file);
  // Both sides are compared as plain bodies, so the result does not depend on the seed used when
  // the file was saved.
  EXPECT_EQ(body, expected);
  std::uint8_t sum = 0;
  // Byte 2 holds the sum of the plain body's bytes modulo 256; body bytes 200 and 100, for
  // example, give 44.
  for (const std::uint8_t b : body) sum = static_cast<std::uint8_t>(sum + b);
  EXPECT_EQ(file[2], sum);

  gFakeLiveGame.variables.ints[2000000] = 99;
  gFakeLiveGame.note.text = "changed";
  // The fake game stands in as the current interpreter; an applied load is expected to reset this
  // to nullptr.
  gCurrentInterpreter = reinterpret_cast<EventInterpreter*>(&gFakeLiveGame);
  ASSERT_TRUE(LoadGame(7, true, false, "Save/SaveData"));
  EXPECT_EQ(gFakeLiveGame.variables, SomeVariables());
  EXPECT_EQ(gFakeLiveGame.note.text, "a note");
  EXPECT_EQ(gFakeLiveGame.applyBegun, 1);
  EXPECT_EQ(gFakeLiveGame.applyEnded, 1);
  EXPECT_EQ(gCurrentInterpreter, nullptr);
  EXPECT_TRUE(gSaveManager.snapshots.empty()) << "an applied load drops the cache";
  EXPECT_TRUE(gSaveEvents.empty());
}

TEST_F(SaveFileTest, TwoSeedsStoreDifferentBytesOverOnePlainBody) {
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  const Bytes first = AsBytes(Read("Save/SaveData01.sav"));
  SetSaveFileSeedForTests(98765);
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  const Bytes second = AsBytes(Read("Save/SaveData01.sav"));
  ASSERT_EQ(first.size(), second.size());
  // A new seed changes both the first 20 bytes and the stored body, yet both files decode to the
  // same plain body.
  EXPECT_NE(Bytes(first.begin(), first.begin() + 20), Bytes(second.begin(), second.begin() + 20));
  EXPECT_NE(Bytes(first.begin() + 20, first.end()), Bytes(second.begin() + 20, second.end()));
  EXPECT_EQ(PlainSaveBody(first), PlainSaveBody(second));
}

TEST_F(SaveFileTest, ZeroKeysStoreAPlainBodyThatLoadsUnchecked) {
  SetSaveFileKeysForTests(std::array<std::uint8_t, 3>{0, 0, 0});
  ASSERT_TRUE(SaveGame(2, "Save/SaveData"));
  Bytes file = AsBytes(Read("Save/SaveData02.sav"));
  EXPECT_EQ(file[2], 0) << "no check byte";
  EXPECT_EQ(Bytes(file.begin() + 20, file.end()), PlainSaveBody(file));
  // Variable 2000000 (the first entry) holds 11 in its first byte; a change
  // goes unnoticed without keys.
  const Bytes pattern = {0x80, 0x84, 0x1E, 0x00, 11};
  const auto at = std::search(file.begin(), file.end(), pattern.begin(), pattern.end());
  ASSERT_NE(at, file.end());
  // The 11 at the end of the pattern becomes 12; with no check byte the edited file loads without
  // a report, and the new value shows.
  at[4] = 12;
  Put("Save/SaveData02.sav", file);
  ASSERT_TRUE(LoadGame(2, true, false, "Save/SaveData"));
  EXPECT_EQ(gFakeLiveGame.variables.ints[2000000], 12);
  EXPECT_TRUE(gSaveEvents.empty());
}

TEST_F(SaveFileTest, AnotherGamesOrANewerPlayersFileIsRenamedAsideAndReported) {
  struct Case {
    const char* title;
    std::int16_t version;
    const char* line2;
    const char* englishLine2;
  };
  // Another game's title, and this game's title with version 141, which this player cannot read;
  // each is tried in both languages.
  const Case cases[] = {
      {"Other Game", 140,
       "異なるゲーム「Other "
       "Game」のセーブデータをロードしようとしました。セーブファイル名を変更します",
       "Attempted to load save data from a different game [Other Game]"},
      {kSaveGameTitle, 141,
       "新しい実行ファイルで生成されたセーブデータをロードしようとしました。\n"
       "読み込めないためセーブファイル名を変更します。",
       "Attempted to load save data made by a newer version of the player.\n"
       "It cannot be read, so the save file has been renamed."},
  };
  for (const Case& c : cases) {
    for (const int language : {kLanguageJapanese, kLanguageEnglish}) {
      SCOPED_TRACE(std::string(c.title) + " " + std::to_string(language));
      gLanguage = language;
      gSaveEvents.clear();
      SaveFileSpec spec;
      spec.title = c.title;
      spec.version = c.version;
      Put("Save/SaveData03.sav", FileOf(SomeVariables(), {"x"}, spec));
      // The first refusal takes ".anotherGame", the second ".anotherGamex".
      const std::string aside = Exists("Save/SaveData03.sav.anotherGame")
                                    ? "Save/SaveData03.sav.anotherGamex"
                                    : "Save/SaveData03.sav.anotherGame";
      // The refused file is moved aside, not deleted, and the report's third line names the new
      // path.
      EXPECT_FALSE(LoadGame(3, true, false, "Save/SaveData"));
      EXPECT_FALSE(Exists("Save/SaveData03.sav"));
      EXPECT_TRUE(Exists(aside));
      ASSERT_EQ(gSaveEvents.size(), 1u);
      const bool english = language == kLanguageEnglish;
      EXPECT_EQ(gSaveEvents[0].line1, english ? "[Save Error]" : "【セーブエラー】");
      EXPECT_EQ(gSaveEvents[0].line2, english ? c.englishLine2 : c.line2);
      EXPECT_EQ(gSaveEvents[0].line3, (english ? "Please delete file [" : "ファイル 「") +
                                          Folder() + aside +
                                          (english ? "]" : "」 を削除して下さい"));
      EXPECT_EQ(gFakeLiveGame.applyBegun, 0) << "the running game is as it was";
      EXPECT_EQ(gFakeLiveGame.variables, SomeVariables());
    }
    // Removing the aside files lets the next case start again at the first suffix.
    std::filesystem::remove_all(dir_.Path() / "Save");
  }
}

TEST_F(SaveFileTest, AnOlderVersionIsReadWithItsOwnFieldForms) {
  SaveFileSpec spec;
  // FileOf writes the fields in the forms of version 105; the note and variables must still come
  // back whole.
  spec.version = 105;
  Put("Save/SaveData04.sav", FileOf(SomeVariables(), {"old note"}, spec));
  ASSERT_TRUE(LoadGame(4, true, false, "Save/SaveData"));
  EXPECT_EQ(gFakeLiveGame.note.text, "old note");
  EXPECT_EQ(gFakeLiveGame.variables, SomeVariables());
}

TEST_F(SaveFileTest, DamageRenamesTheFileToBrokenAndLeavesTheGameAsItWas) {
  const Bytes parts = WriteFakeParts(SomeVariables(), {"note"});
  struct Case {
    const char* what;
    SaveFileSpec spec;
    bool pathLine;
  };
  SaveFileSpec wrongStart, wrongEnd, cut, tooLong, stoppedShort;
  // wrongStart and wrongEnd change one marker; cut drops the last 3 bytes and the end marker;
  // tooLong adds 201 trailing bytes, one more than the 200 that still load.
  wrongStart.startMarker = 0x18;
  wrongEnd.endMarker = 0x00;
  cut.parts = Bytes(parts.begin(), parts.end() - 3);
  cut.withEndMarker = false;
  tooLong.trailing = 201;
  // The parts end well before the file does (as when a part refused a count
  // it read): no end marker where reading stopped, and much left unread.
  stoppedShort.endMarker = 0x00;
  stoppedShort.trailing = 300;
  // pathLine: a bad marker gives an empty second line, and the other kinds of damage give the
  // file's path.
  const Case cases[] = {{"wrong start marker", wrongStart, false},
                        {"wrong end marker", wrongEnd, false},
                        {"cut inside a part", cut, true},
                        {"201 bytes after the end", tooLong, true},
                        {"reading stopped far from the end", stoppedShort, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSaveEvents.clear();
    gFakeLiveGame.variables = SomeVariables();
    SaveFileSpec spec = c.spec;
    // Cases that set no parts of their own use the shared, intact parts.
    if (spec.parts.empty()) spec.parts = parts;
    Put("Save/SaveData05.sav", WriteSaveFileBytes(spec));
    EXPECT_FALSE(LoadGame(5, true, false, "Save/SaveData"));
    EXPECT_FALSE(Exists("Save/SaveData05.sav"));
    EXPECT_TRUE(Exists("Save/SaveData05.sav.broken"));
    ASSERT_EQ(gSaveEvents.size(), 1u);
    EXPECT_EQ(gSaveEvents[0].line1,
              "セーブデータが破損しています、.brokenファイルに置き換えました");
    EXPECT_EQ(gSaveEvents[0].line2, c.pathLine ? Folder() + "Save/SaveData05.sav" : "");
    EXPECT_EQ(gFakeLiveGame.applyBegun, 0);
    EXPECT_EQ(gFakeLiveGame.variables, SomeVariables());
    // A damaged file also leaves no valid cache entry for its path.
    EXPECT_FALSE(gSaveManager.IsCachedValid(Folder() + "Save/SaveData05.sav"));
    // The .broken file is removed so the next case renames to the same name.
    std::filesystem::remove(dir_.Path() / "Save/SaveData05.sav.broken");
  }
}

// A damaged or refused slot that cannot be renamed aside (every name it
// could take is a folder in use) is reported once: the reads that follow,
// as a load menu makes every frame, take it as unreadable without another
// report, and the file keeps its bytes. A load asked for reports again.
TEST_F(SaveFileTest, ASlotThatCannotBeSetAsideIsReportedOnce) {
  SaveFileSpec cut;
  cut.parts = WriteFakeParts(SomeVariables(), {"note"});
  cut.parts.resize(cut.parts.size() - 3);
  cut.withEndMarker = false;
  SaveFileSpec another;
  another.title = "Other Game";
  another.parts = WriteFakeParts(SomeVariables(), {"note"});
  for (const auto& [spec, suffix] : {std::pair{cut, ".broken"}, {another, ".anotherGame"}}) {
    SCOPED_TRACE(suffix);
    gSaveEvents.clear();
    const Bytes bytes = WriteSaveFileBytes(spec);
    Put("Save/SaveData06.sav", bytes);
    std::string aside = "Save/SaveData06.sav" + std::string(suffix);
    // Every name the rename could take, .broken, .brokenx, .brokenxx and so on for
    // kDamagedFileRenameAttempts names, is made a folder holding a file, so each rename fails.
    for (int k = 0; k < kDamagedFileRenameAttempts; ++k, aside += 'x') {
      Put(aside + "/in use", {1});
    }
    // Five cache-only reads, as a load menu makes on every frame, yield a single report in all.
    for (int read = 0; read < 5; ++read) EXPECT_FALSE(LoadGame(6, false, false, "Save/SaveData"));
    EXPECT_EQ(gSaveEvents.size(), 1u);
    EXPECT_EQ(Read("Save/SaveData06.sav"), std::string(bytes.begin(), bytes.end()));
    // An applied load reports again, raising the count to 2.
    EXPECT_FALSE(LoadGame(6, true, false, "Save/SaveData"));
    EXPECT_EQ(gSaveEvents.size(), 2u);
    // A fresh manager keeps the first spec's reported state from reaching the second.
    gSaveManager = SaveManager{};
    std::filesystem::remove_all(dir_.Path() / "Save");
  }
}

// The check byte sums the body up to the end marker only, whatever the
// bytes after it hold.
TEST_F(SaveFileTest, UpTo200BytesAfterTheEndMarkerStillLoad) {
  struct Case {
    std::size_t trailing;
    std::uint8_t value;
  } cases[] = {{200, 0}, {200, 0xA7}, {1, 0x01}, {137, 0xFF}};
  for (const Case& c : cases) {
    // A fresh manager each round makes slot 6 read from disk, not from the last round's cache.
    gSaveManager = SaveManager{};
    SaveFileSpec spec;
    spec.trailing = c.trailing;
    spec.trailingByte = c.value;
    Put("Save/SaveData06.sav", FileOf(SomeVariables(), {"n"}, spec));
    EXPECT_TRUE(LoadGame(6, false, false, "Save/SaveData")) << c.trailing << " x " << int{c.value};
    EXPECT_TRUE(gSaveEvents.empty()) << c.trailing << " x " << int{c.value};
  }
}

TEST_F(SaveFileTest, FilesTooShortForTheirMarkersFailWithoutAWord) {
  const Bytes whole = FileOf(SomeVariables(), {"n"});
  SaveFileSpec noEnd;
  noEnd.withEndMarker = false;
  noEnd.parts = WriteFakeParts(SomeVariables(), {"n"});
  for (const Bytes& file :
       {Bytes(whole.begin(), whole.begin() + 20), Bytes(), WriteSaveFileBytes(noEnd)}) {
    gSaveManager = SaveManager{};
    Put("Save/SaveData08.sav", file);
    EXPECT_FALSE(LoadGame(8, false, false, "Save/SaveData")) << file.size();
    EXPECT_TRUE(Exists("Save/SaveData08.sav")) << file.size();
  }
  EXPECT_TRUE(gSaveEvents.empty());
}

TEST_F(SaveFileTest, ATamperedBodyIsReportedBeforeTheProgramEndsAndNothingIsApplied) {
  SaveFileSpec spec;
  spec.tampered = true;
  Put("Save/SaveData09.sav", FileOf(SomeVariables(), {"n"}, spec));
  gFakeLiveGame.variables.ints[2000000] = 55;
  EXPECT_FALSE(LoadGame(9, true, false, "Save/SaveData"));
  // Two events follow: the report, then an event whose endCode of 1 ends the program.
  ASSERT_EQ(gSaveEvents.size(), 2u);
  EXPECT_EQ(gSaveEvents[0].line1, "ファイル " + Folder() +
                                      "Save/SaveData09.sav が改竄されたか、破損している可能性があり"
                                      "ます。\nファイル名を変更しました。");
  EXPECT_EQ(gSaveEvents[1].endCode, 1);
  EXPECT_TRUE(Exists("Save/SaveData09.sav.broken"));
  EXPECT_EQ(gFakeLiveGame.applyBegun, 0);
  EXPECT_EQ(gFakeLiveGame.variables.ints[2000000], 55);
}

TEST_F(SaveFileTest, TooLittleSpaceOrAFailedWriteKeepsTheOldFileWhole) {
  ASSERT_TRUE(SaveGame(10, "Save/SaveData"));
  const std::string old = Read("Save/SaveData10.sav");
  // The note grows from 6 to 500 characters, so the new save needs about 494 more bytes than the
  // old one.
  gFakeLiveGame.note.text = std::string(500, 'n');

  // The free space is set to the old size plus 400, less than the larger save needs, so the save
  // is refused and the old file stays.
  setenv("ZARK_FREE_DISK_SPACE", std::to_string(old.size() + 400).c_str(), 1);
  EXPECT_FALSE(SaveGame(10, "Save/SaveData"));
  unsetenv("ZARK_FREE_DISK_SPACE");
  ASSERT_EQ(gSaveEvents.size(), 1u);
  EXPECT_EQ(gSaveEvents[0].line1, "セーブ処理エラー：ハードディスク容量が足りませんでした");
  EXPECT_EQ(gSaveEvents[0].line2, "不要なデータを削除して、ファイル容量を増やしてください");
  EXPECT_EQ(gSaveEvents[0].line3, "@location");
  EXPECT_EQ(Read("Save/SaveData10.sav"), old);

  {
    // A 64-byte limit on file size makes the write fail partway; the old file stays whole and no
    // temporary file is left.
    ScopedFileSizeLimit full(64);
    EXPECT_FALSE(SaveGame(10, "Save/SaveData"));
  }
  ASSERT_EQ(gSaveEvents.size(), 2u);
  EXPECT_EQ(gSaveEvents[1].line1,
            "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください");
  EXPECT_EQ(gSaveEvents[1].line2, Folder() + "Save/SaveData10.sav");
  EXPECT_EQ(Read("Save/SaveData10.sav"), old);
  EXPECT_EQ(Files(), std::vector<std::string>{"Save/SaveData10.sav"}) << "no temporary file";
}

// A save file the player made read-only is not saved over: the save is
// reported and the file kept.
TEST_F(SaveFileTest, AReadOnlySaveIsKept) {
  ASSERT_TRUE(SaveGame(10, "Save/SaveData"));
  const std::string old = Read("Save/SaveData10.sav");
  std::filesystem::permissions(Folder() + "Save/SaveData10.sav", std::filesystem::perms(0444));
  gFakeLiveGame.variables.ints[2000000] = 99;
  EXPECT_FALSE(SaveGame(10, "Save/SaveData"));
  ASSERT_EQ(gSaveEvents.size(), 1u);
  EXPECT_EQ(gSaveEvents[0].line1,
            "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください");
  EXPECT_EQ(Read("Save/SaveData10.sav"), old);
}

// A save refused for space leaves the slot's cache as the file is: reads
// give the file's values, and a later write of one value puts nothing of the
// refused state on disk.
TEST_F(SaveFileTest, ASaveThatWasNotWrittenLeavesNothingInTheCache) {
  gFakeLiveGame.variables.ints[2000000] = 42;
  ASSERT_TRUE(SaveGame(10, "Save/SaveData"));
  const std::string old = Read("Save/SaveData10.sav");
  gFakeLiveGame.variables.ints[2000000] = 99;
  gFakeLiveGame.note.text = std::string(500, 'n');
  setenv("ZARK_FREE_DISK_SPACE", std::to_string(old.size() + 400).c_str(), 1);
  EXPECT_FALSE(SaveGame(10, "Save/SaveData"));
  unsetenv("ZARK_FREE_DISK_SPACE");
  // The cache still gives the file's 42, not the refused 99.
  EXPECT_EQ(ReadSavedVariable(10, 2000000, "Save/SaveData"), 42);
  // Writing one value and flushing rewrites the file from the cache; after a fresh manager, both
  // 42 and 7 come back from disk.
  WriteSavedVariable(10, 2000001, 7, "Save/SaveData");
  ASSERT_TRUE(FlushSaveFiles());
  gSaveManager = SaveManager{};
  EXPECT_EQ(ReadSavedVariable(10, 2000000, "Save/SaveData"), 42) << "on disk";
  EXPECT_EQ(ReadSavedVariable(10, 2000001, "Save/SaveData"), 7);
}

TEST_F(SaveFileTest, ALoadedStateThatCannotRunIsReportedAndEndsTheGame) {
  ASSERT_TRUE(SaveGame(11, "Save/SaveData"));
  // The fake game rejects the loaded state; the load is reported and gSceneNumber is set to -1.
  gFakeLiveGame.refuseApply = true;
  EXPECT_FALSE(LoadGame(11, true, false, "Save/SaveData"));
  ASSERT_EQ(gSaveEvents.size(), 1u);
  EXPECT_EQ(gSaveEvents[0].line1,
            "マップならびに可変DB情報が保存されていないセーブデータをロードしました、ゲームを終了し"
            "ます");
  EXPECT_EQ(gSceneNumber, -1);
}

TEST_F(SaveFileTest, AReplayLoadHandsTheRecordOverAndGoesBackToTheTitle) {
  ASSERT_TRUE(SaveGame(12, "Save/SaveData"));
  gFakeLiveGame.variables = {};
  // A replay load hands the saved variables to the fake game's replay instead of applying them,
  // and goes to scene 0.
  ASSERT_TRUE(LoadGame(12, false, true, "Save/SaveData"));
  EXPECT_EQ(gFakeLiveGame.replays, 1);
  EXPECT_EQ(gFakeLiveGame.replayed, SomeVariables());
  EXPECT_EQ(gFakeLiveGame.applyBegun, 0);
  EXPECT_EQ(gSceneNumber, 0);
  EXPECT_EQ(gReplayPlaying, 1);
  EXPECT_TRUE(SaveGame(13, "Save/SaveData")) << "saving does nothing while a replay plays";
  EXPECT_FALSE(Exists("Save/SaveData13.sav"));
}

TEST_F(SaveFileTest, ACacheOnlyLoadReadsAFileOnceAndAMissingOneIsTriedOnce) {
  ASSERT_TRUE(SaveGame(14, "Save/SaveData"));
  // A fresh manager makes the first load read the file and fill the cache.
  gSaveManager = SaveManager{};
  const std::string path = Folder() + "Save/SaveData14.sav";
  ASSERT_TRUE(LoadGame(14, false, false, "Save/SaveData"));
  std::filesystem::remove(dir_.Path() / "Save/SaveData14.sav");
  EXPECT_TRUE(LoadGame(14, false, false, "Save/SaveData")) << "from the cache";
  // The missing slot is remembered as missing: once the file appears, loads still fail until Clear
  // drops that memory.
  EXPECT_FALSE(LoadGame(15, false, false, "Save/SaveData"));
  Put("Save/SaveData15.sav", FileOf(SomeVariables(), {"n"}));
  EXPECT_FALSE(LoadGame(15, false, false, "Save/SaveData")) << "known to be missing";
  gSaveManager.Clear();
  EXPECT_TRUE(LoadGame(15, false, false, "Save/SaveData"));
}

// Each load reads its file over the room the last read left: a shorter file
// after a longer one (and the reverse) reads as it would alone.
TEST_F(SaveFileTest, FilesReadOneAfterAnotherReadAsEachAlone) {
  FakeVariables longer = SomeVariables();
  // A 5000-character text makes slot 1 far longer than slot 2.
  longer.texts[3000002] = std::string(5000, 'x');
  FakeVariables shorter;
  shorter.ints = {{2000000, 3}};
  Put("Save/SaveData01.sav", FileOf(longer, {"long"}));
  Put("Save/SaveData02.sav", FileOf(shorter, {"s"}));
  // Repeating the slots in this order reads each file both after a longer one and after a shorter
  // one.
  for (const int slot : {1, 2, 1, 2, 2, 1}) {
    SCOPED_TRACE(slot);
    gSaveManager = SaveManager{};
    ASSERT_TRUE(LoadGame(slot, false, false, "Save/SaveData"));
    const FakeVariables& expected = slot == 1 ? longer : shorter;
    EXPECT_EQ(ReadSavedVariable(slot, 2000000, "Save/SaveData"), expected.ints.at(2000000));
    // The short file has no 3000002, so the read must be empty, not the long file's leftover text.
    EXPECT_EQ(ReadSavedString(slot, 3000002, "Save/SaveData"),
              slot == 1 ? longer.texts.at(3000002) : "");
  }
  EXPECT_TRUE(gSaveEvents.empty());
}

TEST_F(SaveFileTest, ASlotZeroNameLeavingTheGameFolderIsRefused) {
  // Names that leave the folder, through .. or a drive form, are refused in both modes; only test
  // play reports them, once per call.
  for (const int testPlay : {0, 1}) {
    gTestPlay = testPlay;
    gSaveEvents.clear();
    EXPECT_FALSE(SaveGame(0, "../outside.sav"));
    EXPECT_FALSE(SaveGame(0, "C:x.sav"));
    EXPECT_EQ(gSaveEvents.size(), testPlay == 1 ? 2u : 0u);
  }
  // A plain relative name at slot 0 still saves to that name.
  EXPECT_TRUE(SaveGame(0, "my.sav"));
  EXPECT_TRUE(Exists("my.sav"));
}

}  // namespace
}  // namespace zark::test
