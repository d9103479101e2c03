// The save-data commands on small command lists, over recording services:
// the file each chooses, name cleaning, the path guard, the refused load in
// a parallel interpreter and what a successful load leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/save_data_services.h"
#include "interpreter/variable_store.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

namespace zark::test {
namespace {

// Ids from this value on name string variables, and SetString(n) writes string variable n.
constexpr std::int32_t kString = kStringVariableFirst;

// One recorded service call. Fields a given call kind does not use keep their defaults, and the
// defaulted == lets whole call lists be compared at once.
struct Call {
  Call(std::string w, int s = 0, std::string n = {}, std::int32_t i = 0, std::int32_t v = 0,
       std::string t = {})
      : what(std::move(w)), slot(s), name(std::move(n)), id(i), value(v), text(std::move(t)) {}
  std::string what;
  int slot;
  std::string name;
  std::int32_t id;
  std::int32_t value;
  std::string text;
  bool operator==(const Call&) const = default;
};
// Shared with the service lambdas, which capture nothing. SetUp clears it.
std::vector<Call> gCalls;
// The value loadGame returns; AFailedLoadGoesOnUnchanged sets it to false.
bool gLoadSucceeds = true;

// Every service appends to gCalls before it returns. The tests thus see the order of the calls and
// the slot, id and base name each one received.
SaveDataServices RecordingServices() {
  SaveDataServices s;
  s.saveGame = [](int slot, const std::string& name) {
    gCalls.push_back(Call{"save", slot, name});
    return true;
  };
  s.loadGame = [](int slot, bool apply, bool replay, const std::string& name) {
    // The two flags name the call: apply gives "load", otherwise replay gives "replay", and
    // neither flag gives "cache".
    gCalls.push_back(Call{apply ? "load" : replay ? "replay" : "cache", slot, name});
    return gLoadSucceeds;
  };
  s.flushSaveFiles = [] {
    gCalls.emplace_back("flush");
    return true;
  };
  s.readSavedVariable = [](int slot, std::int32_t id, const std::string& name) {
    gCalls.push_back(Call{"read", slot, name, id});
    // A fixed 77, so a read can be seen landing in its target variable.
    return std::int32_t{77};
  };
  s.readSavedString = [](int slot, std::int32_t id, const std::string& name) {
    gCalls.push_back(Call{"readText", slot, name, id});
    return std::string("saved text");
  };
  s.writeSavedVariable = [](int slot, std::int32_t id, std::int32_t value,
                            const std::string& name) {
    gCalls.push_back(Call{"write", slot, name, id, value});
  };
  s.writeSavedString = [](int slot, std::int32_t id, const std::string& text,
                          const std::string& name) {
    gCalls.push_back(Call{"writeText", slot, name, id, 0, text});
  };
  return s;
}

class SaveDataCommandTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gCalls.clear();
    gLoadSucceeds = true;
    SetSaveDataServices(RecordingServices());
  }
  void TearDown() override {
    // The empty set drops the recorders. gHaltInterpreters is reset because successful loads and
    // replays set it to 1.
    SetSaveDataServices({});
    gHaltInterpreters = 0;
    InterpreterTest::TearDown();
  }

  // Codes map to handlers: 220 saves or loads, 221 reads and any other code writes. The command
  // exists only for the length of this call.
  static bool Run(EventInterpreter& in, std::int32_t code, std::vector<std::int32_t> args) {
    const EventCommand command = MakeCommand(code, std::move(args));
    in.currentCommand = &command;
    switch (code) {
      case 220:
        return CmdSaveLoad(in);
      case 221:
        return CmdReadSaveData(in);
      default:
        return CmdWriteSaveData(in);
    }
  }
  static void SetString(int n, const std::string& text) {
    AssignStringVariable(gVariableStore, kString + n, text);
  }

  // There is one interpreter per test, so a flag such as parallelFlag stays set across the Runs in
  // that test.
  EventInterpreter in;
};

TEST_F(SaveDataCommandTest, ALiteralSlotSavesAfterTheFlush) {
  // A first argument of 0 saves. Slot 3 is literal, and the handler flushes before saving under
  // the base name Save/SaveData.
  EXPECT_TRUE(Run(in, 220, {0, 3}));
  EXPECT_EQ(gCalls, (std::vector<Call>{{"flush"}, {"save", 3, "Save/SaveData"}}));
}

TEST_F(SaveDataCommandTest, AVariableSlotAndAStringPath) {
  // A slot argument naming kVar0 + 2 is read through that variable and gives slot 6. A string
  // variable instead supplies a whole path and leaves the slot at 0.
  AssignVariable(gVariableStore, kVar0 + 2, 6);
  SetString(1, "Save/\x01\x02\x01slot\\\\\\\\a.sav");
  EXPECT_TRUE(Run(in, 220, {0, kVar0 + 2}));
  EXPECT_TRUE(Run(in, 220, {0, kString + 1}));
  // Each save is preceded by a flush, so two saves make four calls.
  ASSERT_EQ(gCalls.size(), 4U);
  EXPECT_EQ(gCalls[1], (Call{"save", 6, "Save/SaveData"}));
  // The literal backslash becomes one; doubled ones merge until one is left.
  EXPECT_EQ(gCalls[3], (Call{"save", 0, "Save/\\slot\\a.sav"}));
}

TEST_F(SaveDataCommandTest, UnsafePathsAreReportedAndTouchNoFile) {
  // A parent step, a drive, a root and a leading dot-slash are all refused. Each of the three
  // commands adds one report whose line2 is the path as given. The only call made is the flush
  // that 220 performs before the check.
  for (const std::string path : {"../outside.sav", "C:/game.sav", "/etc/x.sav", "./a.sav"}) {
    SCOPED_TRACE(path);
    gCalls.clear();
    gInterpreterReports.clear();
    SetString(1, path);
    for (const std::int32_t code : {220, 221, 222}) {
      EXPECT_TRUE(Run(in, code, {0, kString + 1, 5}));
    }
    EXPECT_EQ(gCalls, (std::vector<Call>{Call("flush")}));
    ASSERT_EQ(gInterpreterReports.size(), 3U);
    EXPECT_EQ(gInterpreterReports[0].line2, path);
  }
}

// A slot's numbered file goes through the same gate: a link in the game
// folder, for the file or for its folder, that leads out refuses the slot
// with the path report, while the other slots work.
TEST_F(SaveDataCommandTest, ASlotWhoseFileLeadsOutIsRefused) {
  TempDir sandbox;
  std::filesystem::create_directories(sandbox.Path() / "game/Save");
  std::filesystem::create_directories(sandbox.Path() / "outside");
  std::filesystem::create_symlink(sandbox.Path() / "outside/x.sav",
                                  sandbox.Path() / "game/Save/SaveData05.sav");
  std::filesystem::create_directory_symlink(sandbox.Path() / "outside",
                                            sandbox.Path() / "game/Save/SaveData06.sav");
  // For this scope the program folder is sandbox/game, so the slot files resolve there.
  const ScopedProgramFolder folder(sandbox.Text() + "game");
  for (const std::int32_t code : {220, 221, 222}) {
    // Slots 5 and 6 resolve through links leading into outside. Slot 3 has no file at all and is
    // allowed.
    for (const std::int32_t slot : {5, 6, 3}) EXPECT_TRUE(Run(in, code, {0, slot, 1}));
  }
  // Command 220 flushes for each slot before the check, so three flushes come before the one save.
  // Reads and writes reach the service only for slot 3.
  EXPECT_EQ(gCalls, (std::vector<Call>{{"flush"},
                                       {"flush"},
                                       {"flush"},
                                       {"save", 3, "Save/SaveData"},
                                       {"read", 3, "Save/SaveData", 1},
                                       {"write", 3, "Save/SaveData", 1}}));
  // Two refused slots times three commands give six reports, starting with the two from 220 in
  // slot order.
  ASSERT_EQ(gInterpreterReports.size(), 6U);
  EXPECT_EQ(gInterpreterReports[0].line2, "Save/SaveData05.sav");
  EXPECT_EQ(gInterpreterReports[1].line2, "Save/SaveData06.sav");
  // Nothing was written through either link.
  EXPECT_TRUE(std::filesystem::is_empty(sandbox.Path() / "outside"));
}

TEST_F(SaveDataCommandTest, ALoadInAParallelEventIsRefusedAReplayIsNot) {
  // In a parallel interpreter a load (first argument 1) is refused with one report and halts
  // nothing.
  in.parallelFlag = 1;
  EXPECT_TRUE(Run(in, 220, {1, 2}));
  EXPECT_EQ(gCalls, (std::vector<Call>{Call("flush")}));
  ASSERT_EQ(gInterpreterReports.size(), 1U);
  EXPECT_EQ(gHaltInterpreters, 0);

  gCalls.clear();
  // A replay (first argument 2) is allowed there, and it halts the interpreters.
  EXPECT_TRUE(Run(in, 220, {2, 2}));
  EXPECT_EQ(gCalls, (std::vector<Call>{{"flush"}, {"replay", 2, "Save/SaveData"}}));
  EXPECT_EQ(gHaltInterpreters, 1);
}

TEST_F(SaveDataCommandTest, ALoadHaltsAndClearsTheMainInterpretersCommands) {
  // A successful load must also empty the main interpreter's command list.
  gMainInterpreter.commands = CommandListRef::Common(4);
  EXPECT_TRUE(Run(in, 220, {1, 2}));
  EXPECT_EQ(gCalls, (std::vector<Call>{{"flush"}, {"load", 2, "Save/SaveData"}}));
  EXPECT_EQ(gHaltInterpreters, 1);
  EXPECT_EQ(gMainInterpreter.commands, CommandListRef{});
}

TEST_F(SaveDataCommandTest, AFailedLoadGoesOnUnchanged) {
  gLoadSucceeds = false;
  // When the load fails, the halt flag stays 0 and the main interpreter keeps its list.
  gMainInterpreter.commands = CommandListRef::Common(4);
  EXPECT_TRUE(Run(in, 220, {1, 2}));
  EXPECT_EQ(gHaltInterpreters, 0);
  EXPECT_EQ(gMainInterpreter.commands, CommandListRef::Common(4));
  // The main interpreter is global, so the test restores an empty list itself.
  gMainInterpreter.commands = CommandListRef{};
}

TEST_F(SaveDataCommandTest, SingleVariablesByIdOrOperand) {
  AssignVariable(gVariableStore, kVar0 + 1, 4);
  AssignVariable(gVariableStore, kVar0 + 3, 9);
  SetString(2, "hello");
  // Read a number into variable 0, the id given raw, then by operand.
  EXPECT_TRUE(Run(in, 221, {kVar0, 1, kVar0 + 7}));
  // The arguments are target, slot and id. The call above has no fourth argument, so slot 1 and id
  // kVar0 + 7 reach the service raw. Here a fourth argument of 1 reads the slot and id through
  // variables 1 and 3, giving slot 4 and id 9.
  EXPECT_TRUE(Run(in, 221, {kVar0 + 5, kVar0 + 1, kVar0 + 3, 1}));
  // Read a text, write a number and a text.
  EXPECT_TRUE(Run(in, 221, {kString + 3, 2, kString + 1}));
  // Writes the value of variable 3, which is 9, under id kVar0 + 8 in slot 1.
  EXPECT_TRUE(Run(in, 222, {kVar0 + 3, 1, kVar0 + 8}));
  // A string target writes the text of string variable 2. A fourth argument of 0 keeps the id raw.
  EXPECT_TRUE(Run(in, 222, {kString + 2, 1, kString + 4, 0}));
  const std::vector<Call> expected = {
      {"read", 1, "Save/SaveData", kVar0 + 7},
      {"read", 4, "Save/SaveData", 9},
      {"readText", 2, "Save/SaveData", kString + 1},
      {"write", 1, "Save/SaveData", kVar0 + 8, 9},
      {"writeText", 1, "Save/SaveData", kString + 4, 0, "hello"},
  };
  EXPECT_EQ(gCalls, expected);
  EXPECT_EQ(ReadVariable(gVariableStore, kVar0), 77);
  EXPECT_EQ(ReadVariable(gVariableStore, kVar0 + 5), 77);
  EXPECT_EQ(ReadStringVariable(gVariableStore, kString + 3), "saved text");
}

}  // namespace
}  // namespace zark::test
