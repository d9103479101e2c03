// What the interpreter and variable tests share: reports caught instead of
// shown (in Japanese, so messages read as their keys), small databases and
// common events built in memory, and a stand-in map with events, the player
// and followers behind the interpreter's world access.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/debug_log.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/text_encoding.h"
#include "data/basic_info.h"
#include "data/common_events.h"
#include "data/database.h"
#include "interpreter/command_table.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "interpreter/world_access.h"
#include "presentation/game_system_state.h"
#include "tests/support/event_writer.h"
#include "world/map_state.h"

namespace zark::test {

struct CaughtReport {
  std::string line1;
  std::string line2;
  std::string line3;
};

inline std::vector<CaughtReport> gInterpreterReports;

// The stand-in map: events by id, followers, forced routes by character.
struct FakeWorld {
  std::map<int, Game_Event> events;
  std::array<Game_Character, 5> followers;
  int followerCount = 0;
  std::map<const Game_Character*, bool> routes;
  bool scrolling = false;
  // Started by the decide key or touch: id and page commands, in order.
  std::vector<std::pair<int, std::vector<EventCommand>>> requested;
  std::vector<int> restoredTalk;
};

inline FakeWorld gFakeWorld;

// The entries over the stand-in map; what it does not model (pages, party
// shadows, erase fades, forced routes) does nothing.
inline WorldAccess FakeWorldAccess() {
  WorldAccess access{};
  access.findMapEvent = [](int id) -> Game_Character* {
    auto it = gFakeWorld.events.find(id);
    return it == gFakeWorld.events.end() ? nullptr : &it->second;
  };
  access.partyMember = [](int m) -> Game_Character* {
    if (m == 0) return &gPlayer;
    if (m >= 1 && m <= gFakeWorld.followerCount) {
      return &gFakeWorld.followers[static_cast<std::size_t>(m - 1)];
    }
    return nullptr;
  };
  access.forcedRouteRunning = [](const Game_Character& c) { return gFakeWorld.routes[&c]; };
  access.anyForcedRouteRunning = [] {
    for (const auto& [character, running] : gFakeWorld.routes) {
      if (running) return true;
    }
    return false;
  };
  access.clearForcedRoutes = [] { gFakeWorld.routes.clear(); };
  access.isScrolling = [] { return gFakeWorld.scrolling; };
  access.takeRequestedEvent = [](int& id, std::vector<EventCommand>& commands) {
    if (gFakeWorld.requested.empty()) return false;
    id = gFakeWorld.requested.front().first;
    commands = gFakeWorld.requested.front().second;
    gFakeWorld.requested.erase(gFakeWorld.requested.begin());
    return true;
  };
  access.restoreTalkDirection = [](int id) { gFakeWorld.restoredTalk.push_back(id); };
  access.refreshEvents = [] { gMapState.RefreshEvents(); };
  access.refreshCharacter = [](Game_Character& character) { character.Refresh(1); };
  access.slideByPixels = [](Game_Character& character, int dx, int dy) {
    character.SlideByPixels(dx, dy);
  };
  access.setPartyShadowSetting = [](int, int) {};
  access.mapEventCommands = [](int, int) -> const std::vector<EventCommand>* { return nullptr; };
  access.mapEventPageCount = [](int) { return -1; };
  access.activeCommands = [](int) -> const std::vector<EventCommand>* { return nullptr; };
  access.requestStart = [](int) {};
  access.startEraseFade = [](Game_Character&, int) {};
  access.setForcedMoveRoute = [](Game_Character&, const MoveRoute&, bool) {};
  return access;
}

// Typed-text access without key input behind it: every box counts as
// cancelled.
inline TextEntryAccess CancelledTextEntryAccess() {
  TextEntryAccess access{};
  access.state = [](int) { return 2; };
  access.text = [](int) { return std::string(); };
  access.destroy = [](int) {};
  return access;
}

// A database of `counts.size()` types, each with an integer field (code
// 1000) and a text field (code 2000), type t holding counts[t] entries whose
// integer is t * 1000 + d and whose text is "t<t>d<d>".
inline Database MakeMemoryDatabase(std::int32_t kind, const std::vector<int>& counts) {
  Database database;
  database.kind = kind;
  for (std::size_t t = 0; t < counts.size(); ++t) {
    DatabaseTypeData type;
    type.fieldCodes = {1000, 2000};
    type.records.clear();
    for (int d = 0; d < counts[t]; ++d) {
      DatabaseRecord record;
      record.ints = {static_cast<std::int32_t>(t) * 1000 + d};
      record.strings = {"t" + std::to_string(t) + "d" + std::to_string(d)};
      type.records.push_back(record);
    }
    database.types.push_back(type);
    DatabaseTypeDefinition definition;
    definition.fieldNames = {"number", "text"};
    definition.fieldDefaults = {0, 0};
    definition.dataNames.assign(static_cast<std::size_t>(counts[t]), "");
    database.definitions.push_back(definition);
  }
  return database;
}

// The ids of integer variable 0 and string variable 0, as commands name them.
inline constexpr std::int32_t kVar0 = 2000000;
inline constexpr std::int32_t kStr0 = 3000000;

// The end of a command list.
inline EventCommand End() { return MakeCommand(-1); }

// Sizes of the normal variables and spare groups 1-9 in the fixture.
inline constexpr std::array<int, 10> kGroupSizes = {10, 2, 2, 2, 2, 2, 2, 2, 2, 3};

class InterpreterTest : public testing::Test {
 protected:
  void SetUp() override {
    gInterpreterReports.clear();
    SetErrorReportHandler([](std::string a, std::string b, std::string c, bool) {
      EXPECT_EQ((a + b + c).find("<ERROR STRING>"), std::string::npos) << a << b << c;
      gInterpreterReports.push_back({a, b, c});
    });
    SetLocationTextHandler([] { return std::string("@location"); });
    gLanguage = kLanguageJapanese;
    gCharacterSet = 1;
    gDatabaseAccessError = 0;
    gBasicInfo.values[kValueDataVersion] = 320;
    std::vector<int> systemCounts(24, 1);
    for (int g = 0; g < 10; ++g) systemCounts[static_cast<std::size_t>(14 + g)] = kGroupSizes[g];
    gSystemDatabase = MakeMemoryDatabase(kDatabaseKindSystem, systemCounts);
    gUserDatabase = MakeMemoryDatabase(kDatabaseKindUser, {3, 3});
    gVariableDatabase = MakeMemoryDatabase(kDatabaseKindVariable, {3, 3});
    ResizeCommonEventList(gCommonEvents, 3);
    gVariableStore = VariableStore{};
    gAppState = AppState{};
    gSceneNumber = 1;
    gGameSystem = GameSystemState{};
    gMapState = MapState{};
    gMapState.mapId = 1;
    gPlayer = Game_Player{};
    gFakeWorld = FakeWorld{};
    keptWorldAccess_ = gWorldAccess;
    keptTextEntryAccess_ = gTextEntryAccess;
    gWorldAccess = FakeWorldAccess();
    gTextEntryAccess = CancelledTextEntryAccess();
    gFramePeriod = 1;
    gHaltInterpreters = 0;
    gResetRequest = 0;
    gInput = InputState{};
    gDebugWindow = 0;
    gDebugLogText.clear();
    gWatchedVariableIds.clear();
    gMainInterpreter = EventInterpreter{};
  }
  void TearDown() override {
    gMainInterpreter = EventInterpreter{};
    SetErrorReportHandler(nullptr);
    SetLocationTextHandler(nullptr);
    gLanguage = kLanguageEnglish;
    gWorldAccess = keptWorldAccess_;
    gTextEntryAccess = keptTextEntryAccess_;
    gDatabaseAccessError = 0;
    gCommonEvents = {};
    gAppState = AppState{};
    gDebugWindow = 0;
    gCurrentInterpreter = nullptr;
  }

  template <class Action>
  std::vector<CaughtReport> Reports(Action action) {
    gInterpreterReports.clear();
    action();
    return gInterpreterReports;
  }

 private:
  WorldAccess keptWorldAccess_{};
  TextEntryAccess keptTextEntryAccess_{};
};

}  // namespace zark::test
