#include "shell/save_services.h"

#include <any>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/graphic_cache.h"
#include "common/paths.h"
#include "common/replay.h"
#include "common/settings_file.h"
#include "data/common_events.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "data/database_name_index.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form.h"
#include "interpreter/save_data_services.h"
#include "interpreter/variable_store.h"
#include "pictures/picture_list.h"
#include "platform/images/graphs.h"
#include "presentation/font_cache.h"
#include "presentation/game_system_state.h"
#include "presentation/sound_manager.h"
#include "save/existing_parts.h"
#include "save/game_system_part.h"
#include "save/map_part.h"
#include "save/picture_part.h"
#include "save/save_file.h"
#include "save/save_manager.h"
#include "save/snapshot.h"
#include "save/variable_store_part.h"
#include "shell/frame_loop.h"
#include "world/map_save.h"
#include "world/map_state.h"

namespace {

// What an applied load took out from under the running interpreters.
struct ReplacedRecords {
  std::vector<Game_Event> mapEvents;
  std::vector<CommonEventRunner> runners;
  CommonEventList commonEvents;
  std::vector<EventInterpreter> calledEvents;
  std::vector<CommonEvent> autoRunEvents;
  std::vector<Picture> pictures;
};
std::vector<ReplacedRecords> gReplaced;

struct QueuedReport {
  std::string line1, line2, line3;
  bool flush = true;
};
std::vector<QueuedReport> gQueuedReports;
ErrorReportHandler gHandlerBeforeLoad = nullptr;

void QueueReport(std::string line1, std::string line2, std::string line3, bool flush) {
  gQueuedReports.push_back({std::move(line1), std::move(line2), std::move(line3), flush});
}

template <typename Record>
Record* PartOf(GameSnapshot& snapshot, int index) {
  const auto at = static_cast<std::size_t>(index);
  return at < snapshot.parts.size() ? std::any_cast<Record>(&snapshot.parts[at]) : nullptr;
}

// The snapshot's variables read the snapshot's own game-system state, whose
// saved flag (system value 24) is the snapshot's.
VariableStore* LinkedVariables(GameSnapshot& snapshot) {
  auto* store = PartOf<VariableStore>(snapshot, kSnapshotVariablesPart);
  auto* system = PartOf<GameSystemState>(snapshot, kSnapshotSystemPart);
  if (store != nullptr && system != nullptr) {
    store->systemState = system;
    system->LoadResult = snapshot.saved ? 1 : 0;
  }
  return store;
}

// The map part writes its layers by the snapshot's own setting.
void LinkMapToSystem(GameSnapshot& snapshot) {
  auto* map = PartOf<SavedMapState>(snapshot, kSnapshotMapPart);
  auto* system = PartOf<GameSystemState>(snapshot, kSnapshotSystemPart);
  if (map != nullptr && system != nullptr) map->tileNoSave = system->MapTileNoSave;
}

Database* VariableDatabaseOf(GameSnapshot& snapshot) {
  return PartOf<Database>(snapshot, kSnapshotDatabasePart);
}

// The map's events and runners are set aside; the map part's live reader
// loads the saved map afresh. Their open text entries end now, their text
// stored into the game being left, as when the lists are emptied: released
// later, with the loaded game in place, they would store it into the loaded
// variables.
void SetMapAside(ReplacedRecords& replaced) {
  replaced.mapEvents = std::move(gMapEvents);
  gMapEvents.clear();
  replaced.runners = std::move(gMapState.parallelCommonEvents);
  gMapState.parallelCommonEvents.clear();
  for (Game_Event& event : replaced.mapEvents) {
    for (EventInterpreter& interpreter : event.pageInterpreters) DropTextEntries(interpreter);
  }
  for (CommonEventRunner& runner : replaced.runners) {
    if (runner.interpreter) DropTextEntries(*runner.interpreter);
  }
}

void SetCommonEventsAside(ReplacedRecords& replaced) {
  replaced.commonEvents = std::move(gCommonEvents);
  gCommonEvents = {};
}

// Test play: common events changed since the start take effect on load.
void ReadCommonEventsAgain(ReplacedRecords& replaced) {
  SetCommonEventsAside(replaced);
  (void)LoadCommonEvents(gCommonEvents, gDataFolder + "BasicData/CommonEvent.dat");
  EnsureCommonEventEntry(gCommonEvents);
  RebuildCommonEventNameIndex();
  gInsertedCommonFiles.clear();
  PreprocessCommonEvents(gVariableStore);
}

void BeginApply() {
  gQueuedReports.clear();
  gHandlerBeforeLoad = CurrentErrorReportHandler();
  SetErrorReportHandler(&QueueReport);

  PlaySound(0, -1, 0, 0, -1);
  PlaySound(1, -1, 0, 0, -1);
  (void)ReleaseAllGraphics();
  (void)DeleteAllGraphs();
  gAppState.CreateTransitionScreens();
  gStopInterpreters = 1;
  ReplacedRecords& replaced = gReplaced.emplace_back();
  SetMapAside(replaced);
  // Nothing of the map's own state survives into the loaded game: not a
  // sway, a zoom the save does not hold, or the frame count.
  gMapState.Reset();
  // A transfer on the old map that the frame step had still to run would
  // move the loaded player.
  gAppState.transferPending = 0;
  ChooseDefaultFont();
  ResetFontCache();
  LoadIconList();

  gGameSystem = GameSystemState{};
  gVariableStore = VariableStore{};
  gVariableStore.systemState = &gGameSystem;
  ResetLivePlayer();
  gPictureList.Reset(true);
  gVariableDatabase = Database{};
  if (gTestPlay != 0) ReadCommonEventsAgain(replaced);
  // The level last chosen (F5 or an event) stays: it belongs to the machine.
  SetFrameSkipLevel(gFrameSkipSetting);
  ClearPlayingSeList();
  LoadAllDatabases(false);
  BuildDatabaseNameIndex();
  // Test play: sound lists the author changed since the start were read
  // again, as F11 reads them, and their spare entries move with their
  // length; the save's music played by name is kept by its name.
  if (gTestPlay != 0)
    ResetSystemSoundCounts(gAppState.byNameSoundBase, gAppState.byNameSoundCounter);
}

bool EndApply() {
  gVariableStore.systemState = &gGameSystem;
  gMapState.refreshEvents = 1;
  if (!gPlayer.shadowNumbers.empty()) {
    gPlayer.shadowNumbers[0] = static_cast<std::uint8_t>(gGameSystem.HeroShadowNumber);
  }
  gAppState.LoadTransitionRule(gGameSystem.TransitionKind, gGameSystem.TransitionParameter,
                               gGameSystem.TransitionFlag);
  for (std::size_t slot = 0; slot < gGameSystem.FontSlotNames.size(); ++slot) {
    (void)SetFontSlotName(static_cast<int>(slot), gGameSystem.FontSlotNames[slot]);
  }
  if (gTestPlay == 0) gTitleInfoMode = -10;
  // A game that was loaded says so (system value 24).
  gGameSystem.LoadResult = 1;
  SetErrorReportHandler(gHandlerBeforeLoad);
  // A save without variable-database types holds no map and database
  // information the game could run on.
  return gVariableDatabase.GetDatabaseTypeCount() > 0;
}

void StartReplay(const GameSnapshot& snapshot) {
  const auto at = static_cast<std::size_t>(kSnapshotReplayPart);
  if (at >= snapshot.parts.size()) return;
  if (const auto* record = std::any_cast<ReplayRecorder>(&snapshot.parts[at])) {
    gLiveReplay = *record;
  }
}

}  // namespace

void InstallGameSaveServices() {
  SaveStateServices services;
  services.parts = {
      MapSavePart(),     GameSystemSavePart(),       VariableStoreSavePart(), PartySavePart(),
      PictureSavePart(), VariableDatabaseSavePart(), ReplaySavePart(),
  };
  services.linkParts = [](GameSnapshot& snapshot) {
    (void)LinkedVariables(snapshot);
    LinkMapToSystem(snapshot);
  };
  services.beginApply = &BeginApply;
  services.endApply = &EndApply;
  services.startReplay = &StartReplay;
  services.setSaveSlot = [](int slot) { gSaveSlot = slot; };
  services.readVariable = [](GameSnapshot& snapshot, std::int32_t id) -> std::int32_t {
    VariableStore* store = LinkedVariables(snapshot);
    return store != nullptr ? ReadVariable(*store, id, VariableDatabaseOf(snapshot)) : 0;
  };
  services.readString = [](GameSnapshot& snapshot, std::int32_t id) -> std::string {
    VariableStore* store = LinkedVariables(snapshot);
    return store != nullptr ? ReadStringVariable(*store, id, VariableDatabaseOf(snapshot))
                            : std::string();
  };
  services.assignVariable = [](GameSnapshot& snapshot, std::int32_t id, std::int32_t value) {
    if (VariableStore* store = LinkedVariables(snapshot)) {
      AssignVariable(*store, id, value, VariableDatabaseOf(snapshot));
    }
  };
  services.assignString = [](GameSnapshot& snapshot, std::int32_t id, const std::string& text) {
    if (VariableStore* store = LinkedVariables(snapshot)) {
      AssignStringVariable(*store, id, text, VariableDatabaseOf(snapshot));
    }
  };
  SetSaveStateServices(std::move(services));

  SaveDataServices commands;
  commands.saveGame = &SaveGame;
  commands.loadGame = &LoadGame;
  commands.flushSaveFiles = &FlushSaveFiles;
  commands.readSavedVariable = &ReadSavedVariable;
  commands.readSavedString = &ReadSavedString;
  commands.writeSavedVariable = &WriteSavedVariable;
  commands.writeSavedString = &WriteSavedString;
  SetSaveDataServices(commands);
}

void ReleaseReplacedRecords() { gReplaced.clear(); }

void SetRunningRecordsAside() {
  ReplacedRecords& replaced = gReplaced.emplace_back();
  SetMapAside(replaced);
  SetCommonEventsAside(replaced);
  // The events the main interpreter called: the reload starts it afresh,
  // and one of them may be the one whose command waits.
  replaced.calledEvents = std::move(gMainInterpreter.children);
  gMainInterpreter.children.clear();
  for (EventInterpreter& called : replaced.calledEvents) DropTextEntries(called);
  // Its list of auto-run events is made again, while the condition of one
  // of them may be what reported.
  replaced.autoRunEvents = std::move(gMainInterpreter.autoRunEvents);
  gMainInterpreter.autoRunEvents.clear();
}

void SetPicturesAside() {
  gReplaced.emplace_back().pictures = std::move(gPictureList.pictures);
  gPictureList.pictures.clear();
}

void ShowQueuedLoadReports() {
  std::vector<QueuedReport> reports = std::move(gQueuedReports);
  gQueuedReports.clear();
  for (QueuedReport& report : reports) {
    ReportError(std::move(report.line1), std::move(report.line2), std::move(report.line3),
                report.flush);
  }
}
