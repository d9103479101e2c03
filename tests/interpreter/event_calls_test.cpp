// Event calls on small lists: arguments and returns, the relative forms,
// the depth limits, map-event pages, reservations and calls by name with
// ".common" insertion.
#include <fstream>
#include <map>

#include "interpreter/commands/handlers.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/common_event_writer.h"
#include "tests/support/event_writer.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

namespace zark::test::event_calls {

// (common event id, argument 1) of every note, in order.
std::vector<std::pair<std::int32_t, std::int32_t>> gNoted;

bool Note(EventInterpreter& in) {
  gNoted.emplace_back(in.commonEventId, in.currentCommand->arguments[1]);
  return true;
}
// Stores argument 2 into argument 1, or text 0 when argument 2 is -1.
bool Store(EventInterpreter& in) {
  const EventCommand& c = *in.currentCommand;
  if (c.arguments[2] == -1) {
    StoreStringVariableTraced(in, c.arguments[1], c.texts[0]);
  } else {
    StoreVariableTraced(in, c.arguments[1], c.arguments[2]);
  }
  return true;
}

EventCommand NoteCommand(std::int32_t value) { return MakeCommand(106, {value}); }
EventCommand StoreCommand(std::int32_t id, std::int32_t value) {
  return MakeCommand(1000, {id, value});
}
EventCommand StoreText(std::int32_t id, std::string text) {
  return MakeCommand(1000, {id, -1}, {std::move(text)});
}

// The stand-in map's events: pages by id, the active page (-1 none).
struct Pages {
  std::vector<std::vector<EventCommand>> pages;
  int active = 0;
};
std::map<int, Pages> gPages;
std::vector<int> gStartRequests;

class EventCallsTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gNoted.clear();
    gPages.clear();
    gStartRequests.clear();
    gTestPlay = 0;
    SetCommandHandler(106, Note, CommandKind::kContinue);
    SetCommandHandler(1000, Store, CommandKind::kContinue);
    gWorldAccess.mapEventPageCount = [](int id) {
      const auto it = gPages.find(id);
      return it == gPages.end() ? -1 : static_cast<int>(it->second.pages.size());
    };
    gWorldAccess.activeCommands = [](int id) -> const std::vector<EventCommand>* {
      const auto it = gPages.find(id);
      if (it == gPages.end() || it->second.active < 0) return nullptr;
      return &it->second.pages[static_cast<std::size_t>(it->second.active)];
    };
    gWorldAccess.mapEventCommands = [](int id, int page) -> const std::vector<EventCommand>* {
      const auto it = gPages.find(id);
      if (it == gPages.end() || page < 0 ||
          static_cast<std::size_t>(page) >= it->second.pages.size()) {
        return nullptr;
      }
      return &it->second.pages[static_cast<std::size_t>(page)];
    };
    gWorldAccess.requestStart = [](int id) { gStartRequests.push_back(id); };
  }
  void TearDown() override {
    SetCommandHandler(106, nullptr, CommandKind::kContinue);
    SetCommandHandler(1000, nullptr, CommandKind::kContinue);
    gTestPlay = 0;
    gInsertedCommonFiles.clear();
    gCommonEventNameIndex.clear();
    InterpreterTest::TearDown();
  }

  static void Events(int count) {
    ResizeCommonEventList(gCommonEvents, count);
    gVariableStore = VariableStore{};
  }
  static void SetCommands(int n, std::vector<EventCommand> commands, std::int32_t slot = -1) {
    gCommonEvents[static_cast<std::size_t>(n)].commands = std::move(commands);
    gCommonEvents[static_cast<std::size_t>(n)].returnSlot = slot;
  }
  // Runs `commands` in the main interpreter as common event `commonEventId`
  // (-1: a map event `mapEventId`) for one frame.
  static void Run(std::vector<EventCommand> commands, std::int32_t commonEventId = -1,
                  std::int32_t mapEventId = -1) {
    InitInterpreter(gMainInterpreter, true);
    gMainInterpreter.ownCommands = std::move(commands);
    StartInterpreter(gMainInterpreter, CommandListRef::Own(), mapEventId, commonEventId);
    gCommandStepCount = 0;
    RunInterpreterFrame(gMainInterpreter);
  }
};

TEST_F(EventCallsTest, IntegerAndStringArgumentsAndReturns) {
  Events(4);
  AssignStringVariable(gVariableStore, 3000001, "world");
  AssignVariable(gVariableStore, 2000001, 12);
  // Event 2 hands back string self 7, event 3 self 0.
  SetCommands(2, {StoreText(1600007, "back"), End()}, 7);
  SetCommands(3, {StoreCommand(1600000, 42), End()}, 0);
  const std::int32_t descriptor = 2 | 2 << 4 | 1 << 12 | 1 << 24;
  Run({MakeCommand(210, {500002, descriptor, 11, 2000001, 0, 3000001, 3000005}, {"", "hello"}),
       MakeCommand(210, {500003, 1 << 24, 2000005}), MakeCommand(210, {500003, 0, 2000006}),
       End()});
  EXPECT_EQ(ReadVariable(gVariableStore, 15000200), 11);
  EXPECT_EQ(ReadVariable(gVariableStore, 15000201), 12);
  EXPECT_EQ(ReadStringVariable(gVariableStore, 15000205), "hello");
  EXPECT_EQ(ReadStringVariable(gVariableStore, 15000206), "world");
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000005), "back");
  EXPECT_EQ(ReadVariable(gVariableStore, 2000005), 42);
  // Without bit 24 nothing comes back.
  EXPECT_EQ(ReadVariable(gVariableStore, 2000006), 0);
  EXPECT_FALSE(IsInterpreterRunning(gMainInterpreter));
  EXPECT_TRUE(gInterpreterReports.empty());
}

TEST_F(EventCallsTest, ReturnTargetsAreRebasedOnTheCaller) {
  Events(3);
  SetCommands(2, {StoreCommand(1600000, 7), End()}, 0);
  // The relative self form names the calling common event's own.
  Run({MakeCommand(210, {500002, 1 << 24, 1600004}), End()}, 1);
  EXPECT_EQ(ReadVariable(gVariableStore, 15000104), 7);
  // A map event's self variable from a caller without one: reported,
  // nothing comes back, the call stands.
  gNoted.clear();
  SetCommands(2, {NoteCommand(1), End()}, 0);
  const auto reports = Reports([] { Run({MakeCommand(210, {500002, 1 << 24, 1100003}), End()}); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].line1.find("呼出元マップEv"), std::string::npos);
  EXPECT_EQ(gNoted.size(), 1u);
  // With a map event the same form is its own self variable.
  SetCommands(2, {StoreCommand(1600000, 9), End()}, 0);
  Run({MakeCommand(210, {500002, 1 << 24, 1100003}), End()}, -1, 4);
  EXPECT_EQ(ReadVariable(gVariableStore, 1000043), 9);
}

// A return that cannot be stored is the caller's to report: the report's
// location names the calling event and its call, not the event that ended.
TEST_F(EventCallsTest, AReturnThatCannotBeStoredIsReportedAtTheCall) {
  Events(3);
  SetLocationTextHandler([] {
    return "common " + std::to_string(gRunningCommonEventId) + " line " +
           std::to_string(gRunningLine);
  });
  // The called event waits a frame: its caller then takes the return in a
  // later frame, after the called event's own run.
  SetCommands(2, {NoteCommand(1), MakeCommand(180, {1}), NoteCommand(2), End()}, 0);
  const auto reports = Reports([] {
    // An integer handed back into the caller's string self variable 9.
    Run({NoteCommand(0), MakeCommand(210, {500002, 1 << 24, 1600009}), End()}, 1);
    for (int frame = 0; frame < 3; ++frame) RunInterpreterFrame(gMainInterpreter);
  });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].line1.find("整数をコモンセルフの文字列域"), std::string::npos)
      << reports[0].line1;
  EXPECT_EQ(reports[0].line2, "common 1 line 1");
}

TEST_F(EventCallsTest, RelativeTargetsAreClampedAtBothEnds) {
  Events(5);
  for (int n = 0; n < 5; ++n) SetCommands(n, {NoteCommand(n), End()});
  struct Case {
    std::int32_t caller;
    std::int32_t target;
    std::int32_t called;
  };
  for (const Case& c :
       {Case{2, 600100, 2}, Case{2, 600101, 3}, Case{2, 600099, 1}, Case{2, 600000, 0},
        Case{2, 699999, 4}, Case{-1, 600101, 0}, Case{-1, 600050, 0}, Case{0, 500004, 4}}) {
    gNoted.clear();
    Run({MakeCommand(210, {c.target, 0}), End()}, c.caller);
    ASSERT_EQ(gNoted.size(), 1u) << c.target;
    EXPECT_EQ(gNoted[0], std::make_pair(c.called, c.called)) << c.caller << " " << c.target;
  }
}

TEST_F(EventCallsTest, ACallBeyondDepth500IsRefusedWhileTheLevelsFinish) {
  Events(1);
  // Calls itself, then notes its depth.
  SetCommands(0, {MakeCommand(210, {600100, 0}), NoteCommand(0), End()});
  Run({MakeCommand(210, {500000, 0}), End()});
  ASSERT_EQ(gInterpreterReports.size(), 1u);
  EXPECT_NE(gInterpreterReports[0].line1.find("500階層"), std::string::npos);
  EXPECT_EQ(gInterpreterReports[0].line2, "コモンイベント 0 []");
  // Depths 1 to 501 ran their note; the one at 501 called nothing.
  EXPECT_EQ(gNoted.size(), 501u);
  EXPECT_TRUE(gMainInterpreter.children.empty());
  EXPECT_FALSE(IsInterpreterRunning(gMainInterpreter));
}

TEST_F(EventCallsTest, SelfCallingMapEventsStopAtTheNestingBound) {
  Events(1);
  gPages[5].pages = {{MakeCommand(210, {-1, 0}), NoteCommand(5), End()}};
  Run({MakeCommand(210, {5, 0}), End()});
  ASSERT_EQ(gInterpreterReports.size(), 1u);
  EXPECT_EQ(gNoted.size(), 2000u);
  EXPECT_FALSE(IsInterpreterRunning(gMainInterpreter));
}

TEST_F(EventCallsTest, MapEventPagesAndMissingOnes) {
  Events(1);
  gPages[5].pages = {{NoteCommand(50), End()}, {NoteCommand(51), End()}};
  gPages[5].active = 1;
  gPages[6].pages = {{NoteCommand(60), End()}};
  gPages[6].active = -1;  // erased
  Run({MakeCommand(210, {5, 0}), MakeCommand(210, {5, -1}), MakeCommand(210, {6, -1}),
       MakeCommand(210, {5, 2}), MakeCommand(210, {7, 0}), NoteCommand(99), End()});
  EXPECT_EQ(gNoted,
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{-1, 50}, {-1, 51}, {-1, 99}}));
  EXPECT_TRUE(gInterpreterReports.empty()) << "reported in test play only";

  gTestPlay = 1;
  const auto reports = Reports([] {
    Run({MakeCommand(210, {5, 2}), MakeCommand(210, {500009, 0}), End()});
  });
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].line2, "存在しないマップEv5,ページ3を呼び出そうとしました");
  EXPECT_EQ(reports[1].line2, "存在しないコモンEv9を呼び出そうとしました");
}

TEST_F(EventCallsTest, ACalledMapPageRunsAsThatEvent) {
  Events(2);
  SetCommands(1, {StoreCommand(1100002, 3), End()});
  gPages[8].pages = {{StoreCommand(1100001, 4), MakeCommand(210, {500001, 0}), End()}};
  Run({MakeCommand(210, {8, 0}), End()}, 0);
  // The page and the common event it calls both name event 8's self
  // variables.
  EXPECT_EQ(ReadVariable(gVariableStore, 1000081), 4);
  EXPECT_EQ(ReadVariable(gVariableStore, 1000082), 3);
}

TEST_F(EventCallsTest, ReservationsOfPagesAndCommonEvents) {
  Events(3);
  gPages[5].pages = {{End()}, {End()}};
  SetCommands(1, {NoteCommand(1), End()});
  SetCommands(2, {NoteCommand(2), End()});
  gPendingCommonCall = -1;
  // The idle main interpreter starts the reservation in the same frame; a
  // later one replaced the earlier.
  Run({MakeCommand(211, {5, 1}), MakeCommand(211, {5, 2}), MakeCommand(211, {7, 0}),
       MakeCommand(211, {-1, 0}), MakeCommand(211, {500001, 0}), MakeCommand(211, {600101, 0}),
       End()},
      1);
  EXPECT_EQ(gStartRequests, (std::vector<int>{5}));
  EXPECT_EQ(gNoted, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 2}}));
  EXPECT_EQ(gPendingCommonCall, -1);
  // One beyond the list is dropped.
  gNoted.clear();
  Run({MakeCommand(211, {500009, 0}), End()});
  EXPECT_EQ(gPendingCommonCall, -1);
  EXPECT_TRUE(gNoted.empty());
  EXPECT_TRUE(gInterpreterReports.empty());
}

TEST_F(EventCallsTest, CallsByNameAndCommonFilesReadOnce) {
  Events(3);
  gCommonEvents[1].name = "walk";
  SetCommands(1, {NoteCommand(1), End()});
  RebuildCommonEventNameIndex();
  Run({MakeCommand(300, {0, 1}, {"walk"}), MakeCommand(300, {0, 0}, {"nothing"}), End()});
  EXPECT_EQ(gNoted, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}}));
  EXPECT_TRUE(gInterpreterReports.empty());
  EXPECT_EQ(ReadVariable(gVariableStore, 15000100), 0) << "one integer argument of literal 0";

  // The file lies in the game folder; the same file named from outside it
  // (an absolute path, or one through "..") inserts nothing.
  zark::test::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "game");
  const std::string path = "extra.common";
  const std::string absolute = (dir.Path() / "game" / path).string();
  {
    const auto bytes = zark::test::WriteCommonFile(
        {zark::test::SampleCommonEvent(1, "first", {NoteCommand(30)}),
         zark::test::SampleCommonEvent(2, "second", {NoteCommand(31)})});
    std::ofstream(absolute, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  zark::test::ScopedProgramFolder game((dir.Path() / "game").string());
  zark::test::ScopedCurrentDir inGame(dir.Path() / "game");
  gNoted.clear();
  Run({MakeCommand(300, {0, 1}, {absolute}), MakeCommand(300, {0, 1}, {"../game/extra.common"}),
       End()});
  EXPECT_EQ(gCommonEvents.size(), 3u);
  EXPECT_TRUE(gNoted.empty());
  SetCommands(0, {MakeCommand(103), MakeCommand(103), End()});
  Run({MakeCommand(300, {0, 1}, {path}), End()});
  ASSERT_EQ(gCommonEvents.size(), 5u);
  // The insertion compiles the common events again.
  EXPECT_EQ(gCommonEvents[0].commands[0].Code(), 103000);
  EXPECT_EQ(gInsertedCommonFiles.at(path), 3);
  EXPECT_EQ(gCommonEventNameIndex.at("second"), 4);
  EXPECT_EQ(gVariableStore.commonSelfValues.size(), 5u);
  EXPECT_EQ(gVariableStore.commonSelfStrings[4].size(), 5u);
  EXPECT_EQ(gNoted, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 30}}));
  // The same name again runs the same event without reading the file.
  std::filesystem::remove(path);
  gNoted.clear();
  Run({MakeCommand(300, {0, 0}, {path}), MakeCommand(300, {0, 0}, {"second"}), End()});
  EXPECT_EQ(gCommonEvents.size(), 5u);
  EXPECT_EQ(gNoted, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 30}, {4, 31}}));
  EXPECT_TRUE(gInterpreterReports.empty());

  // Inside a parallel event (no main flag) the file is refused.
  const auto reports = Reports([&] {
    EventInterpreter parallel;
    InitInterpreter(parallel, false);
    parallel.ownCommands = {MakeCommand(300, {0, 0}, {"other.common"}), End()};
    StartInterpreter(parallel, CommandListRef::Own(), -1, -1);
    gCommandStepCount = 0;
    RunInterpreterFrame(parallel);
  });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].line1.find("並列イベント中"), std::string::npos);
  // A file that cannot be read inserts and calls nothing.
  Run({MakeCommand(300, {0, 0}, {(dir.Path() / "missing.common").string()}), End()});
  EXPECT_EQ(gCommonEvents.size(), 5u);
}

}  // namespace zark::test::event_calls
