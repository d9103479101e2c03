// The compiled form of common events: what the compilation attaches, the
// same lists run uncompiled and compiled with the same results, the kept
// differences, and the debug text that switches compilation off.
#include <functional>

#include "interpreter/commands/handlers.h"
#include "interpreter/fast_form.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::InterpreterTest;

// Argument 1 of every trace command run, in order.
std::vector<std::int32_t> gTrace;

constexpr std::int32_t kTraceCode = 1001;

bool Trace(EventInterpreter& in) {
  gTrace.push_back(in.currentCommand->arguments[1]);
  return true;
}

EventCommand C(std::int32_t code, std::vector<std::int32_t> arguments = {}, std::uint8_t indent = 0,
               std::vector<std::string> texts = {}) {
  return zark::test::MakeCommand(code, std::move(arguments), std::move(texts), indent);
}
EventCommand T(std::int32_t value, std::uint8_t indent = 0) {
  return C(kTraceCode, {value}, indent);
}
EventCommand End() { return C(-1); }

constexpr std::int32_t V0 = 2000000;
constexpr std::int32_t V1 = 2000001;
constexpr std::int32_t V2 = 2000002;

// A variable operation: target = a (y) b, by assignment kind x.
EventCommand Op(std::int32_t target, std::int32_t a, std::int32_t b, int x, int y,
                std::uint8_t indent = 0) {
  return C(121, {target, a, b, x << 8 | y << 12}, indent);
}
// A number condition of one comparison.
EventCommand If(std::int32_t left, std::int32_t right, int kind, std::uint8_t indent = 0) {
  return C(111, {1, left, right, kind}, indent);
}

// What a run leaves behind.
struct Outcome {
  std::vector<std::vector<std::int32_t>> variables;
  std::vector<std::array<std::int32_t, kCommonSelfSlots>> selfValues;
  std::array<std::int32_t, kBranchMarkCount> marks{};
  std::vector<std::int32_t> loopIndents;
  std::vector<std::int32_t> loopCounters;
  std::int32_t pc = 0;
  std::vector<std::int32_t> trace;
  bool operator==(const Outcome&) const = default;
};

class FastFormTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gTestPlay = 0;
    gTrace.clear();
    SetCommandHandler(kTraceCode, Trace, CommandKind::kContinue);
  }
  void TearDown() override {
    SetCommandHandler(kTraceCode, nullptr, CommandKind::kContinue);
    gTestPlay = 0;
    InterpreterTest::TearDown();
  }

  static std::vector<EventCommand> Compiled(std::vector<EventCommand> list) {
    gCommonEvents[1].commands = std::move(list);
    PreprocessCommonEvents(gVariableStore);
    return gCommonEvents[1].commands;
  }

  // Runs `list` as common event 1 for one frame from a fresh store set up
  // by `prepare`, compiled or not.
  static Outcome Run(const std::vector<EventCommand>& list, bool compile,
                     const std::function<void()>& prepare) {
    gVariableStore = VariableStore{};
    prepare();
    gCommonEvents[1].commands = list;
    if (compile) PreprocessCommonEvents(gVariableStore);
    gTrace.clear();
    EventInterpreter in;
    InitInterpreter(in, false);
    StartInterpreter(in, CommandListRef::Common(1), -1, 1);
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
    Outcome outcome;
    outcome.variables = gVariableStore.variableGroups;
    outcome.selfValues = gVariableStore.commonSelfValues;
    outcome.marks = in.branchMarks;
    outcome.loopIndents = in.loopIndents;
    outcome.loopCounters = in.loopCounters;
    outcome.pc = in.pc;
    outcome.trace = gTrace;
    return outcome;
  }

  // Whether the slow handlers the compiled forms stand for run: a counted
  // loop around a condition and a variable operation, uncompiled.
  static bool SlowFormsBuilt() {
    const Outcome probe = Run({C(179, {2}), If(V0, 0, 2, 1), C(401, {1}, 1), Op(V0, V0, 1, 1, 0, 2),
                               C(499, {}, 1), T(1, 1), C(498), End()},
                              false, [] {});
    return probe.variables[0][0] == 1 && probe.trace == std::vector<std::int32_t>{1, 1};
  }
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "pc " << o.pc << " trace";
  for (const std::int32_t t : o.trace) *out << " " << t;
  *out << " variables";
  for (const std::int32_t v : o.variables[0]) *out << " " << v;
  *out << " self " << o.selfValues[1][0] << " loops " << o.loopIndents.size() << "/"
       << o.loopCounters.size() << " marks";
  for (std::size_t k = 0; k < 4; ++k) *out << " " << o.marks[k];
}

TEST_F(FastFormTest, CommentRunsAndDebugTexts) {
  const auto list = Compiled({C(103), C(103), C(106, {0}, 0, {"note"}), T(1), C(103), T(2),
                              C(106, {0}, 0, {"MessageBox:hi"}), C(103), C(107), End()});
  EXPECT_EQ(list[0].Code(), kFastCommentRun);
  EXPECT_EQ(list[0].fastParameters, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(list[2].Code(), 103) << "a debug text is a comment outside test play";
  EXPECT_EQ(list[4].Code(), 103) << "a single comment stays";
  EXPECT_EQ(list[6].Code(), 106);
  EXPECT_EQ(list[7].Code(), kFastCommentRun);
  EXPECT_EQ(list[7].fastParameters, (std::vector<std::int32_t>{8}));

  gTestPlay = 1;
  const auto testPlay = Compiled({C(103), C(106, {0}, 0, {"note"}), C(103), C(103), End()});
  EXPECT_EQ(testPlay[0].Code(), 103);
  EXPECT_EQ(testPlay[1].Code(), 106);
  EXPECT_EQ(testPlay[2].Code(), kFastCommentRun);
}

TEST_F(FastFormTest, VariableOperationCodes) {
  struct Case {
    EventCommand command;
    std::int32_t code;
    std::vector<std::int32_t> data;
  };
  const Case cases[] = {
      {Op(V0, V1, 3, 0, 0), 210000, {1, 0, 0, 0, 0, 0, 0, 0}},
      {Op(V0, V1, 0, 1, 1), 210011, {2, 1, 1, 0, 0, 0, 0, 0}},
      {Op(V0, 5, V2, 3, 2), 210032, {1, 3, 2, 0, 0, 0, 0, 0}},
      {Op(1600003, 5, 6, 2, 1), 210021, {1, 2, 1, 0, 0, 0, 0, 0}},
      // Division only by literals whose result is never 0.
      {Op(V0, 7, 3, 4, 1), 210041, {1, 4, 1, 0, 0, 0, 0, 0}},
      {Op(V0, 3, 3, 4, 1), 121, {1, 4, 1, 0, 0, 0, 0, 0}},
      {Op(V0, 0, 5, 4, 2), 121, {1, 4, 2, 0, 0, 0, 0, 0}},
      {Op(V0, 65536, 65536, 4, 2), 121, {1, 4, 2, 0, 0, 0, 0, 0}},
      {Op(V0, V1, 3, 4, 0), 121, {1, 4, 0, 0, 0, 0, 0, 0}},
      {Op(V0, 7, 3, 4, 3), 121, {1, 4, 3, 0, 0, 0, 0, 0}},
      {Op(V0, V1, 3, 0, 3), 121, {1, 0, 3, 0, 0, 0, 0, 0}},
      {Op(V0, V1, 3, 5, 0), 121, {1, 5, 0, 0, 0, 0, 0, 0}},
      // A cell that does not exist: zero data, the slow command.
      {Op(2000099, V1, 3, 0, 0), 121, {0, 0, 0, 0, 0, 0, 0, 0}},
      // Not compiled at all.
      {Op(V0, 3000001, 3, 0, 0), 121, {}},
      {Op(V0, 1000000000, 3, 0, 0), 121, {}},
      {C(121, {V0, V1, 3, 1}), 121, {}},
      {C(121, {V0, V1, 3, 0x10000}), 121, {}},
      {C(121, {V0, V1, 3}), 121, {}},
  };
  for (const Case& c : cases) {
    const auto list = Compiled({c.command, End()});
    EXPECT_EQ(list[0].Code(), c.code) << c.command.arguments[4];
    EXPECT_EQ(list[0].fastParameters, c.data) << c.command.arguments[4];
  }
  // Compiling again gives the same.
  const auto once = Compiled({Op(V0, V1, 3, 0, 0), End()});
  PreprocessCommonEvents(gVariableStore);
  EXPECT_EQ(gCommonEvents[1].commands, once);
}

TEST_F(FastFormTest, ConditionAndLoopData) {
  const auto list = Compiled({
      If(V0, 5, 0),    // 0
      C(401, {1}),     // 1
      T(1, 1),         // 2
      C(420, {0}),     // 3
      T(2, 1),         // 4
      C(499),          // 5
      C(170),          // 6
      C(171, {}, 1),   // 7
      C(176, {}, 1),   // 8
      C(179, {0}, 1),  // 9
      C(498, {}, 1),   // 10
      C(498),          // 11
      C(420, {0}),     // 12: not part of a condition
      C(499),          // 13
      C(171),          // 14: no loop
      End(),
  });
  EXPECT_EQ(list[0].Code(), 111000);
  EXPECT_EQ(list[0].fastParameters,
            (std::vector<std::int32_t>{1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0}));
  EXPECT_EQ(list[1].fastParameters, (std::vector<std::int32_t>{2, 5}));
  EXPECT_EQ(list[3].Code(), 420);
  EXPECT_EQ(list[3].fastParameters, (std::vector<std::int32_t>{2, 5}));
  EXPECT_EQ(list[7].Code(), kFastBreak);
  EXPECT_EQ(list[7].fastParameters, (std::vector<std::int32_t>{11}));
  EXPECT_EQ(list[8].Code(), kFastContinue);
  EXPECT_EQ(list[8].fastParameters, (std::vector<std::int32_t>{6, 11}));
  EXPECT_EQ(list[9].Code(), kFastEmptyCountedLoop);
  EXPECT_EQ(list[9].fastParameters, (std::vector<std::int32_t>{10}));
  EXPECT_EQ(list[10].Code(), kFastCountedLoopEnd);
  EXPECT_EQ(list[10].fastParameters, (std::vector<std::int32_t>{9}));
  EXPECT_EQ(list[11].Code(), kFastLoopEnd);
  EXPECT_EQ(list[11].fastParameters, (std::vector<std::int32_t>{6}));
  EXPECT_EQ(list[12].Code(), kFastOtherwise);
  EXPECT_EQ(list[12].fastParameters, (std::vector<std::int32_t>{1, 13}));
  EXPECT_EQ(list[14].Code(), 171);

  // Conditions whose cases do not fit stay slow.
  const std::vector<std::vector<EventCommand>> slow = {
      // Fewer numbered cases than comparisons.
      {C(111, {2, V0, 1, 0, V0, 2, 0}), C(401, {1}), C(499), End()},
      // Cases out of order.
      {If(V0, 1, 0), C(401, {2}), C(499), End()},
      // No branch end before a lower indent.
      {If(V0, 1, 0, 1), C(401, {1}, 1), C(103), End()},
      // More than four comparisons.
      {C(111, {5, V0, 1, 0, V0, 1, 0, V0, 1, 0, V0, 1, 0, V0, 1, 0}), C(499), End()},
      // A literal on the left.
      {If(5, 1, 0), C(401, {1}), C(499), End()},
  };
  for (const auto& cases : slow) {
    const auto compiled = Compiled(cases);
    EXPECT_EQ(compiled[0].Code(), 111);
    EXPECT_TRUE(compiled[0].fastParameters.empty());
  }
  // A loop without its end compiles nothing around it.
  const auto open = Compiled({C(179, {0}), C(171, {}, 1), C(176, {}, 1), End()});
  EXPECT_EQ(open[0].Code(), 179);
  EXPECT_EQ(open[1].Code(), 171);
  EXPECT_EQ(open[2].Code(), 176);
}

TEST_F(FastFormTest, CompiledArithmetic) {
  struct Case {
    int x;
    int y;
    std::int32_t a;
    std::int32_t b;
    std::int32_t target;
    std::int32_t expected;
  };
  const Case cases[] = {
      {0, 0, 7, 3, 10, 10},
      {1, 1, 7, 3, 10, 14},
      {2, 2, 7, 3, 10, -11},
      {3, 0, 7, 3, 10, 100},
      {4, 1, 7, 3, 10, 2},
      {4, 1, 3, 7, -10, 2},
      {0, 2, -7, 3, 0, -21},
      {1, 0, 1, 0, INT32_MAX, INT32_MIN},
      {4, 1, 0, 1, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    // Division is compiled with literal operands only.
    const Outcome outcome = Run({Op(V0, c.x == 4 ? c.a : V1, c.b, c.x, c.y), End()}, true, [&] {
      AssignVariable(gVariableStore, V0, c.target);
      AssignVariable(gVariableStore, V1, c.a);
    });
    EXPECT_EQ(outcome.variables[0][0], c.expected) << c.x << " " << c.y << " " << c.a;
  }
}

// Runs each list uncompiled and compiled; everything but the step count
// must agree.
TEST_F(FastFormTest, CompiledListsGiveTheResultsOfTheSlowOnes) {
  if (!SlowFormsBuilt())
    GTEST_SKIP() << "the slow conditions and variable operations are not built";
  const auto prepare = [] {
    AssignVariable(gVariableStore, V0, 6);
    AssignVariable(gVariableStore, V1, -3);
    AssignVariable(gVariableStore, V2, 100);
    AssignVariable(gVariableStore, 15000100, 4);
  };
  std::vector<std::vector<EventCommand>> lists;
  // Comments.
  lists.push_back({C(103), C(103), T(1), C(103), T(2), C(103), C(103), C(103), End()});
  // Every compiled variable operation, with variables and literals.
  for (int x = 0; x <= 4; ++x) {
    for (int y = 0; y <= 2; ++y) {
      lists.push_back({Op(V2, V1, 5, x, y), Op(V0, 9, 4, x, y), Op(1600000, V0, 0, x, y),
                       Op(V1, 1600000, V2, x, y), T(x * 10 + y), End()});
    }
  }
  // Single comparisons of every kind, holding or not.
  for (int kind = 0; kind <= 6; ++kind) {
    for (const std::int32_t right : {5, 6, 7, V1}) {
      lists.push_back({T(0), If(V0, right, kind), C(401, {1}), T(1, 1), C(420, {0}), T(2, 1),
                       C(499), T(3), End()});
      lists.push_back({If(V0, right, kind), C(401, {1}), T(1, 1), C(499), T(3), End()});
    }
  }
  // Several comparisons with an otherwise.
  lists.push_back({C(111, {3, V0, 9, 0, V1, 0, 4, V2, 100, 2}), C(401, {1}), T(1, 1), C(401, {2}),
                   T(2, 1), C(401, {3}), T(3, 1), C(420, {0}), T(4, 1), C(499), End()});
  // Loops: an endless one left by a break, counted ones, continue, empty.
  lists.push_back({C(170), Op(V0, 1, 0, 1, 0, 1), If(V0, 10, 1, 1), C(401, {1}, 1), C(171, {}, 2),
                   C(499, {}, 1), T(5, 1), C(498), T(6), End()});
  lists.push_back({C(179, {3}), T(7, 1), Op(V2, 1, 0, 1, 0, 1), If(V2, 101, 2, 1), C(401, {1}, 1),
                   C(176, {}, 2), C(499, {}, 1), T(8, 1), C(498), T(9), End()});
  lists.push_back({C(179, {0}), T(1, 1), C(498), T(2), End()});
  lists.push_back({C(179, {2}), C(179, {2}, 1), T(3, 2), C(498, {}, 1), C(498), End()});
  // Surplus loop ends and stray breaks.
  lists.push_back({C(498), C(171), C(176), T(1), C(498), End()});
  // A loop whose body stands at its own indent; a loop whose end is the
  // last command (the slow break finds no end there).
  lists.push_back({C(179, {3}), Op(V1, V1, 744, 0, 0), C(498), End()});
  lists.push_back({C(179, {3}), T(1, 1), C(171, {}, 1), C(498)});
  lists.push_back({C(179, {0}), T(1, 1), C(498)});
  // An otherwise outside a condition.
  lists.push_back({C(420, {0}), T(1, 1), C(499), T(2), End()});

  for (std::size_t k = 0; k < lists.size(); ++k) {
    const Outcome slow = Run(lists[k], false, prepare);
    const Outcome fast = Run(lists[k], true, prepare);
    EXPECT_EQ(slow, fast) << "list " << k;
  }
}

TEST_F(FastFormTest, KeptDifferencesFromTheSlowForm) {
  if (!SlowFormsBuilt()) GTEST_SKIP() << "the slow variable operation is not built";
  const auto prepare = [] { AssignVariable(gVariableStore, V0, INT32_MAX); };
  const std::vector<EventCommand> add = {Op(V0, V0, 1, 0, 0), End()};
  // The compiled addition wraps where the slow one clamps.
  EXPECT_GT(Run(add, false, prepare).variables[0][0], 0);
  EXPECT_EQ(Run(add, true, prepare).variables[0][0], INT32_MIN);
  // Compiled stores are not traced.
  gWatchedVariableIds = {V0};
  gDebugWindow = 1;
  gDebugLogText.clear();
  (void)Run(add, false, prepare);
  EXPECT_NE(gDebugLogText, "");
  gDebugLogText.clear();
  (void)Run(add, true, prepare);
  EXPECT_EQ(gDebugLogText, "");
}

TEST_F(FastFormTest, AValWatchTextInTestPlayLeavesEverythingUncompiled) {
  gTestPlay = 1;
  const std::vector<EventCommand> first = {C(103), C(103), Op(V0, V1, 3, 0, 0), End()};
  const std::vector<EventCommand> second = {C(106, {0}, 0, {"ValWatch:2000000"}),
                                            Op(V0, V1, 3, 0, 0), End()};
  gCommonEvents[0].commands = first;
  gCommonEvents[1].commands = second;
  gCommonEvents[2].commands = first;
  PreprocessCommonEvents(gVariableStore);
  EXPECT_EQ(gCommonEvents[0].commands, first);
  EXPECT_EQ(gCommonEvents[1].commands, second);
  EXPECT_EQ(gCommonEvents[2].commands, first);
  // Outside test play the same text is a comment and everything compiles.
  gTestPlay = 0;
  PreprocessCommonEvents(gVariableStore);
  EXPECT_EQ(gCommonEvents[0].commands[0].Code(), kFastCommentRun);
  EXPECT_EQ(gCommonEvents[1].commands[1].Code(), 210000);
}

TEST_F(FastFormTest, CellsFollowTheStoreAndCopies) {
  const auto list = Compiled({Op(V0, V1, 1600002, 0, 0), End()});
  // A copy of the command and a store replaced after compiling.
  const std::vector<EventCommand> copy = list;
  gVariableStore = VariableStore{};
  AssignVariable(gVariableStore, V1, 40);
  AssignVariable(gVariableStore, 15000102, 2);
  EventInterpreter in;
  InitInterpreter(in, false);
  in.ownCommands = copy;
  StartInterpreter(in, CommandListRef::Own(), -1, 1);
  RunInterpreterFrame(in);
  EXPECT_EQ(ReadVariable(gVariableStore, V0), 42);
}

}  // namespace
