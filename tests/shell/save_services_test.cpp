// The save file with the game's own parts: a save read and written again
// gives the same bytes, single variables of cached saves, and an applied load
// taking the running game's place (the saved flag, the slot, the random
// state, other cached saves dropped, reports shown once the stop is lifted).
#include "shell/save_services.h"

#include "common/game_random.h"
#include "common/text_encoding.h"
#include "data/common_events.h"
#include "data/database_loading.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "interpreter/variable_store_save.h"
#include "pictures/picture_list.h"
#include "tests/shell/frame_step_recorder.h"
#include "tests/shell/save_services_fixture.h"
#include "tests/support/database_writer.h"
#include "tests/support/map_save_part_writer.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/picture_save_part_writer.h"
#include "tests/support/replay_writer.h"
#include "tests/support/save_part_writer.h"
#include "world/map_save.h"
#include "world/map_state.h"

namespace zark::test {
namespace {

TEST_F(SaveServicesTest, ASaveReadAndWrittenAgainIsTheSameFile) {
  FillLiveGame();
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  const std::string first = Read("Save/SaveData01.sav");

  // Assigning a fresh SaveManager drops every cached snapshot, so the load below must read slot 1
  // from the file and not from the cache that SaveGame filled.
  gSaveManager = SaveManager{};
  // The second argument false makes this a cached read: the save goes into gSaveManager's snapshot
  // for the slot and the running game stays as it was, which PicturesComeBackOnlyWithAnAppliedLoad
  // checks for pictures.
  ASSERT_TRUE(LoadGame(1, false, false, "Save/SaveData"));
  EXPECT_EQ(ReadSavedVariable(1, kNormal5, "Save/SaveData"), 55);
  EXPECT_EQ(ReadSavedString(1, kString2, "Save/SaveData"), "保存");
  // A variable-database entry, addressed past kVariableDatabaseFirst, must also survive the save
  // and come back as 1202.
  EXPECT_EQ(ReadSavedVariable(1, kVariableDatabaseFirst + 1000000 + 200, "Save/SaveData"), 1202);
  // The cached game's variables read its own game-system state, which says
  // the game was saved.
  GameSnapshot& cached = gSaveManager.SnapshotFor(SaveFilePath(1, "Save/SaveData"));
  // The cached variable store's systemState points at the snapshot's own GameSystemState and not
  // at gGameSystem, so system values read through cached variables see the saved LoadResult of 1.
  const auto& system = std::any_cast<const GameSystemState&>(cached.parts[kSnapshotSystemPart]);
  EXPECT_EQ(system.LoadResult, 1);
  EXPECT_EQ(std::any_cast<const VariableStore&>(cached.parts[kSnapshotVariablesPart]).systemState,
            &system);
  // Writing the cached snapshot back must give the same bytes as the first save, so nothing is
  // lost or changed by one read and one write.
  ASSERT_TRUE(WriteSaveFile(true, SaveFilePath(1, "Save/SaveData")));
  EXPECT_EQ(Read("Save/SaveData01.sav"), first);
  // The round trip must raise no reports.
  EXPECT_TRUE(gSaveEvents.empty());
}

// Slot 3 has no save yet, so these writes build a new cached save that takes only the values
// written here.
TEST_F(SaveServicesTest, VariableWritesStayInTheCacheUntilTheFrameEnds) {
  FillLiveGame();
  const std::string path = SaveFilePath(3, "Save/SaveData");
  WriteSavedVariable(3, kNormal5, 77, "Save/SaveData");
  WriteSavedString(3, kString2, "cached", "Save/SaveData");
  EXPECT_EQ(ReadSavedVariable(3, kNormal5, "Save/SaveData"), 77);
  EXPECT_EQ(ReadSavedString(3, kString2, "Save/SaveData"), "cached");
  // The slot is taken at once; the save itself waits for the frame's end.
  EXPECT_TRUE(Exists("Save/SaveData03.sav"));
  // The file exists but is empty until FlushSaveFiles, which stands here for the frame's end.
  EXPECT_TRUE(Read("Save/SaveData03.sav").empty());
  // kNormal5 in the live store is variableGroups[0][5], still 55 from FillLiveGame, because the
  // writes only go to slot 3's cache.
  EXPECT_EQ(gVariableStore.variableGroups[0][5], 55) << "the running game is not touched";

  ASSERT_TRUE(FlushSaveFiles());
  EXPECT_FALSE(Read("Save/SaveData03.sav").empty());
  // Dropping the cache after the flush shows that the values read next came from the file.
  gSaveManager = SaveManager{};
  EXPECT_EQ(ReadSavedVariable(3, kNormal5, "Save/SaveData"), 77);
  EXPECT_EQ(ReadSavedString(3, kString2, "Save/SaveData"), "cached");
  // The other values are a new game's.
  EXPECT_EQ(ReadSavedVariable(3, kIntegerVariableFirst + 4, "Save/SaveData"), 0);
  EXPECT_EQ(ReadSavedVariable(3, kMapSelfFirst + 1 * 10 + 2, "Save/SaveData"), 0);
}

// A text longer than a save keeps reads back cut from the slot just saved or
// written, as it does after a fresh start: the cache holds what the file
// holds.
TEST_F(SaveServicesTest, ATextCutBySavingReadsBackCutFromTheSlot) {
  FillLiveGame();
  // 33,000 zeros and a 7: its first 32,000 bytes are kept, all zeros.
  const std::string text = std::string(33000, '0') + "7";
  // The lambda returns the string's size and the position of its first character that is not '0';
  // npos there means the kept bytes are all zeros.
  const auto read = [](int slot) {
    const std::string value = ReadSavedString(slot, kString2, "Save/SaveData");
    return std::pair{value.size(), value.find_first_not_of('0')};
  };
  // Both a save from the live game and a cached write followed by a flush must read back as
  // (32000, npos), both from the cache and after it is dropped.
  const std::pair kept{std::size_t{32000}, std::string::npos};
  AssignStringVariable(gVariableStore, kString2, text);
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  EXPECT_EQ(read(1), kept);
  WriteSavedString(3, kString2, text, "Save/SaveData");
  ASSERT_TRUE(FlushSaveFiles());
  EXPECT_EQ(read(3), kept);
  gSaveManager = SaveManager{};
  EXPECT_EQ(read(1), kept);
  EXPECT_EQ(read(3), kept);
  // A save that cut nothing still answers from the cache.
  AssignStringVariable(gVariableStore, kString2, "short");
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  EXPECT_TRUE(gSaveManager.IsCachedValid(SaveFilePath(1, "Save/SaveData")));
  EXPECT_EQ(ReadSavedString(1, kString2, "Save/SaveData"), "short");
}

TEST_F(SaveServicesTest, AnAppliedLoadBecomesTheRunningGame) {
  FillLiveGame();
  ASSERT_TRUE(SaveGame(2, "Save/SaveData"));
  WriteSavedVariable(4, kNormal5, 1, "Save/SaveData");
  ASSERT_TRUE(FlushSaveFiles());
  // Reading slot 4 here puts it in the cache, so the check after the applied load can see that
  // cache dropped.
  ASSERT_EQ(ReadSavedVariable(4, kNormal5, "Save/SaveData"), 1);

  // Each live value is changed before the load, so every check after it proves the value came from
  // slot 2.
  AssignVariable(gVariableStore, kNormal5, -1);
  gVariableStore.mapSelfValues.Clear();
  (void)GameRandom(kGameRandomSet, 9);
  gGameSystem.LoadResult = 0;
  gSaveSlot = -1;
  gMapEvents.resize(3);

  ASSERT_TRUE(LoadGame(2, true, false, "Save/SaveData"));
  // An applied load sets gStopInterpreters to 1; ReportsOfTheLiveReadShowAfterTheStopIsLifted
  // shows it back at 0 after the next frame step.
  EXPECT_EQ(gStopInterpreters, 1);
  EXPECT_EQ(ReadVariable(gVariableStore, kNormal5), 55);
  EXPECT_EQ(ReadStringVariable(gVariableStore, kString2), "保存");
  EXPECT_EQ(gVariableStore.mapSelfValues.Read(1, 0, 2), 3);
  EXPECT_EQ(gVariableStore.commonSelfValues[2][40], 240);
  // The live variable store points at gGameSystem again, not at the system state held in the
  // snapshot.
  EXPECT_EQ(gVariableStore.systemState, &gGameSystem);
  EXPECT_EQ(GameRandom(kGameRandomRead), 4242u);
  EXPECT_EQ(gGameSystem.LoadResult, 1);
  EXPECT_EQ(gSaveSlot, 2);
  EXPECT_EQ(gGameSystem.TitleOverride, "title");
  EXPECT_EQ(ReadVariable(gVariableStore, kVariableDatabaseFirst + 1000000 + 200), 1202);
  // Other saves are read again: their cache was dropped.
  EXPECT_FALSE(gSaveManager.IsCachedValid(SaveFilePath(4, "Save/SaveData")));
  EXPECT_EQ(ReadSavedVariable(4, kNormal5, "Save/SaveData"), 1);
}

TEST_F(SaveServicesTest, PicturesComeBackOnlyWithAnAppliedLoad) {
  FillLiveGame();
  Picture words;
  words.number = 4;
  words.isText = 1;
  words.textDrawer.sourceText = "hi";
  words.x = 12;
  Picture shape;
  shape.number = -3;
  shape.isShape = 1;
  shape.sourceName = "<SQUARE>";
  shape.divisionsX = 20;
  gPictureList.Reset(true);
  gPictureList.pictures = {shape, words};
  gPictureList.RebuildKeys();
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  // The live list is emptied after saving, so any pictures seen later must come from the file.
  gPictureList.Reset(true);

  gSaveManager = SaveManager{};
  ASSERT_TRUE(LoadGame(1, false, false, "Save/SaveData"));
  // The cached read leaves the live list empty; the two pictures are only in the snapshot's
  // picture part.
  EXPECT_TRUE(gPictureList.pictures.empty()) << "a cached read leaves the live pictures";
  const auto& cached = std::any_cast<const PictureList&>(
      gSaveManager.SnapshotFor(SaveFilePath(1, "Save/SaveData")).parts[kSnapshotPicturesPart]);
  ASSERT_EQ(cached.pictures.size(), 2u);
  EXPECT_EQ(cached.pictures[1].textDrawer.sourceText, "hi");
  // In the snapshot the text picture has hidden set to 1; after the applied load below, both live
  // pictures have hidden 0.
  EXPECT_EQ(cached.pictures[1].hidden, 1);

  ASSERT_TRUE(LoadGame(1, true, false, "Save/SaveData"));
  ASSERT_EQ(gPictureList.pictures.size(), 2u);
  EXPECT_EQ(gPictureList.count, 2);
  EXPECT_EQ(gPictureList.pictures[0].divisionsX, 20);
  EXPECT_EQ(gPictureList.pictures[0].hidden, 0);
  EXPECT_EQ(gPictureList.pictures[1].x, 12.0);
  EXPECT_EQ(gPictureList.pictures[1].hidden, 0);
  // gPictureList is shared by other tests, so it is emptied again at the end.
  gPictureList.Reset(true);
}

TEST_F(SaveServicesTest, ReportsOfTheLiveReadShowAfterTheStopIsLifted) {
  FillLiveGame();
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  // A live reader that reports (as a reader finding a missing file does).
  SaveStateServices services = CurrentSaveStateServices();
  auto& variables = services.parts[kSnapshotVariablesPart];
  // The original reader is captured by value, so the wrapper reports first and then calls the
  // saved reader rather than itself.
  variables.readLive = [read = variables.readLive](SaveBuffer& buffer) {
    ReportError("while loading", "", "", true);
    return read(buffer);
  };
  SetSaveStateServices(services);
  // Only reports raised by the load below may be counted.
  gSaveEvents.clear();

  GameScene scene;
  CallLog log;
  bool loaded = false;
  // The callback runs LoadGame inside the frame step; the loaded flag keeps later frames from
  // loading again.
  const FrameStepCalls calls = RecordingCalls(log, scene, {}, 0, [&] {
    if (!loaded) loaded = LoadGame(1, true, false, "Save/SaveData");
  });
  StepGameFrame(scene, calls);
  ASSERT_TRUE(loaded);
  // In the first frame the load is applied and its values are live, but its report is held while
  // the interpreters are stopped.
  EXPECT_TRUE(gSaveEvents.empty()) << "nothing shows while the interpreters are stopped";
  EXPECT_EQ(ReadVariable(gVariableStore, kNormal5), 55);

  // In the next frame the stop is lifted and the held report is shown once; a third frame adds
  // nothing.
  StepGameFrame(scene, calls);
  EXPECT_EQ(gStopInterpreters, 0);
  ASSERT_EQ(gSaveEvents.size(), 1u);
  EXPECT_EQ(gSaveEvents[0].line1, "while loading");
  StepGameFrame(scene, calls);
  EXPECT_EQ(gSaveEvents.size(), 1u) << "shown once";
}

TEST_F(SaveServicesTest, AnOldFileOfHandWrittenPartsReadsInTheGameOrder) {
  // A version-110 file in the game's code page: the map, the system state,
  // Shift-JIS text with an old text code, int16 text lengths, the party, an
  // empty picture list, then the variable database and a replay.
  SavedVariableTables tables;
  tables.groups.assign(10, std::vector<std::int32_t>(10, 0));
  tables.groups[0][5] = 505;
  tables.strings = {"", "", "\x82\xA0\x01\x0B\x82\xA2"};
  tables.commonValues.assign(3, std::vector<std::int32_t>(100, 0));
  tables.commonStrings.assign(3, std::vector<std::string>(5));
  ReplayRecorder recorded;
  // The replay's counts and values must come back unchanged in gLiveReplay after the load.
  recorded.entryCounts = {kReplaySeedMarker, 3, 240};
  recorded.entryValues = {12345, 0x11, 0x01};
  std::vector<std::uint8_t> parts;
  for (const auto& part :
       {WriteMapSavePart(SavedMapFields{}, 110), WriteGameSystemSavePart(GameSystemFields{}, 110),
        WriteVariableStoreSavePart(tables, 110), WritePlayerSavePart(Game_Player{}, 5, 110),
        WritePictureSavePart({}, 110), WriteDatabaseSavePart(MakeDatabase(3, 2, 4), false),
        WriteReplaySavePart(recorded)}) {
    // The parts are appended in the order listed, which is the order the reader must take them in.
    parts.insert(parts.end(), part.begin(), part.end());
  }
  SaveFileSpec spec;
  spec.version = 110;
  spec.utf8 = false;
  spec.parts = parts;
  Put("Save/SaveData05.sav", WriteSaveFileBytes(spec));
  gCharacterSet = 0;

  EXPECT_EQ(ReadSavedVariable(5, kNormal5, "Save/SaveData"), 505);
  // The text is stored in the old code page, and it reads back as the converted string shown here,
  // with its old text code rewritten.
  EXPECT_EQ(ReadSavedString(5, kString2, "Save/SaveData"), "あ\x01\x02\x0Bい");
  // A cached load with the third argument true fills gLiveReplay from the file's replay part.
  ASSERT_TRUE(LoadGame(5, false, true, "Save/SaveData"));
  EXPECT_EQ(gLiveReplay.entryCounts, recorded.entryCounts);
  EXPECT_EQ(gLiveReplay.entryValues, recorded.entryValues);
  EXPECT_TRUE(gSaveEvents.empty());
}

TEST_F(SavedMapTest, AnAppliedLoadLaysTheSavedMapAndPartyOverTheMapFile) {
  WriteMap(2);
  ChangeLiveMap();
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  // After the save, map 1 is loaded again from its file and the player is reset, so each checked
  // value must come from the save laid over the file.
  LoadMap(1);
  gPlayer = Game_Player{};
  gAppState.mapLayersReload = 1;

  ASSERT_TRUE(LoadGame(1, true, false, "Save/SaveData"));
  EXPECT_EQ(gMapState.mapId, 1);
  EXPECT_EQ(gMapState.scrollX, 40);
  EXPECT_EQ(gMapState.mapData.layers[0][2][3], 123);
  EXPECT_EQ(gMapState.mapExtraValues, std::vector<std::int32_t>{6});
  // The layers came from the save, so the pending layer reload is cleared.
  EXPECT_EQ(gAppState.mapLayersReload, 0);
  ASSERT_EQ(gMapEvents.size(), 2U);
  EXPECT_EQ(gMapEvents[1].x, 9);
  // pixelX follows the saved x of 9: 9 × 64 + 12.
  EXPECT_EQ(gMapEvents[1].pixelX, (9 * 64) + 12);
  EXPECT_EQ(gMapEvents[1].mapEvent.pages.size(), 1U) << "the pages come from the file";
  EXPECT_EQ(gPlayer.x, 4);
  ASSERT_EQ(gPlayer.followers.size(), 5U);
  EXPECT_EQ(gPlayer.followers[2].graphicFile, "CharaChip/ally.png");
  EXPECT_EQ(gPlayer.stepHistory, (std::vector<std::int32_t>{2, 6}));
  EXPECT_TRUE(gSaveEvents.empty());
}

TEST_F(SavedMapTest, ASaveWithoutLayersKeepsTheFilesSizeAndLayers) {
  WriteMap(1);
  LoadMap(1);
  gMapState.mapData.layers[0][2][3] = 123;
  // With MapTileNoSave set, the save holds no layers, so the map file's layers and size are used
  // on load.
  gGameSystem.MapTileNoSave = 1;
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  // The map was resized since the save.
  MapFileContents file;
  file.map = SampleMap(8, 7);
  file.map.header.tileSetId = 0;
  dir_.Write("Data/MapData/Map001.mps", AsText(WriteMapFile(file)));

  ASSERT_TRUE(LoadGame(1, true, false, "Save/SaveData"));
  EXPECT_EQ(gMapState.Width(), 8);
  EXPECT_EQ(gMapState.Height(), 7);
  EXPECT_EQ(gMapState.mapData.layers, file.map.layers);
  // Without saved layers, the reload flag stays set so the layers are read from the file.
  EXPECT_EQ(gAppState.mapLayersReload, 1);
}

TEST_F(SavedMapTest, EventsTheMapFileLostAreKeptWithoutPagesAndReported) {
  WriteMap(3);
  ChangeLiveMap();
  // Event 2 is moved so that its saved position can be told apart from the map file's.
  gMapEvents[2].x = 11;
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  // The map file is rewritten with fewer events than the save holds.
  WriteMap(1);

  ASSERT_TRUE(LoadGame(1, true, false, "Save/SaveData"));
  ASSERT_EQ(gMapEvents.size(), 3U);
  EXPECT_EQ(gMapEvents[2].x, 11);
  EXPECT_EQ(gMapEvents[2].mapEvent.id, 2);
  EXPECT_EQ(gMapEvents[2].eventMapId, 1);
  // Event 2 keeps its saved position and id but has no pages, because the map file no longer has
  // it.
  EXPECT_TRUE(gMapEvents[2].mapEvent.pages.empty());
  // A pageless event selects no page, never starts and has no contact range.
  gMapEvents[2].Refresh(0);
  EXPECT_EQ(gMapEvents[2].selectedPage, -1);
  EXPECT_EQ(gMapEvents[2].RequestStart(), 0);
  EXPECT_EQ(gMapEvents[2].GetContactRange(0), 0);
  EXPECT_TRUE(gSaveEvents.empty()) << "held until the stop is lifted";
  // The report is queued until ShowQueuedLoadReports, which shows a single report for the lost
  // events.
  ShowQueuedLoadReports();
  ASSERT_EQ(gSaveEvents.size(), 1U);
  EXPECT_NE(gSaveEvents[0].line1.find("セーブ時より少なく"), std::string::npos);
}

TEST_F(SavedMapTest, ACachedReadOfAnotherSaveChangesNothingLive) {
  WriteMap(1);
  LoadMap(1);
  gGameSystem.MapTileNoSave = 1;
  gGameSystem.LanguageOverride = 1;
  ASSERT_TRUE(SaveGame(1, "Save/SaveData"));
  // The live flags are cleared after saving, so a layerless flushed save below shows that the flag
  // came from the snapshot and not from the live state.
  gGameSystem.MapTileNoSave = 0;
  gAppState.mapLayersReload = 0;
  gAppState.eventGraphicsReload = 0;
  gSaveManager = SaveManager{};
  const int language = gLanguage;

  ASSERT_TRUE(LoadGame(1, false, false, "Save/SaveData"));
  EXPECT_EQ(gAppState.mapLayersReload, 0);
  EXPECT_EQ(gAppState.eventGraphicsReload, 0);
  // The save carries LanguageOverride 1, but a cached read leaves gLanguage unchanged.
  EXPECT_EQ(gLanguage, language);
  // A flush of the cached save keeps it without layers.
  WriteSavedVariable(1, kNormal5, 3, "Save/SaveData");
  ASSERT_TRUE(FlushSaveFiles());
  gSaveManager = SaveManager{};
  ASSERT_TRUE(LoadGame(1, false, false, "Save/SaveData"));
  const auto& map = std::any_cast<const SavedMapState&>(
      gSaveManager.SnapshotFor(SaveFilePath(1, "Save/SaveData")).parts[kSnapshotMapPart]);
  EXPECT_TRUE(map.layers.empty());
}

// The save-data commands over the real save files.
class SaveCommandsTest : public SaveServicesTest {
 protected:
  // The first argument picks the handler: 220 save or load, 221 read, and any other number write.
  static bool Run(EventInterpreter& in, std::vector<std::int32_t> args) {
    EventCommand command;
    command.arguments = std::move(args);
    in.currentCommand = &command;
    switch (command.arguments[0]) {
      case 220:
        return CmdSaveLoad(in);
      case 221:
        return CmdReadSaveData(in);
      default:
        return CmdWriteSaveData(in);
    }
  }
};

TEST_F(SaveCommandsTest, AWriteThenAReadInOneFrameReadsTheCache) {
  EventInterpreter in;
  FillLiveGame();
  // The write goes to slot 6's cache, the read in the same frame answers from that cache, and the
  // file stays empty until the frame ends.
  EXPECT_TRUE(Run(in, {222, 4321, 6, kNormal5}));
  EXPECT_TRUE(Run(in, {221, kIntegerVariableFirst + 1, 6, kNormal5}));
  EXPECT_EQ(ReadVariable(gVariableStore, kIntegerVariableFirst + 1), 4321);
  EXPECT_TRUE(Read("Save/SaveData06.sav").empty()) << "written at the frame's end";
}

TEST_F(SaveCommandsTest, AForeignFilesLoadLeavesTheGameAndItsMapEvents) {
  EventInterpreter in;
  gMapEvents.resize(3);
  gMapEvents[1].x = 5;
  SaveFileSpec spec;
  // The save's title is another game's, so loading it must leave the map events as they are and
  // set neither the stop nor the halt.
  spec.title = "Another Game";
  Put("Save/SaveData07.sav", WriteSaveFileBytes(spec));
  EXPECT_TRUE(Run(in, {220, 1, 7}));
  ASSERT_EQ(gMapEvents.size(), 3U);
  EXPECT_EQ(gMapEvents[1].x, 5);
  EXPECT_EQ(gStopInterpreters, 0);
  EXPECT_EQ(gHaltInterpreters, 0);
}

}  // namespace
}  // namespace zark::test
