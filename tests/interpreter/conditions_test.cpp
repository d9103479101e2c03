// Conditions, branches, loops and labels on small command lists: the marker
// each condition writes, the path the cases take, loop passes, breaks and
// continues, label jumps in and out of loops, and the compiled data of
// common events giving the same paths.
#include <climits>

#include "common/game_random.h"
#include "tests/interpreter/command_list_test.h"

namespace {

using zark::test::At;
using zark::test::CommandListTest;
using zark::test::End;
using zark::test::kVar0;
using zark::test::MakeCommand;
using zark::test::Note;

constexpr std::int32_t kVar1 = 2000001;
constexpr std::int32_t kLiteralRight = 16;

// Code 9001 notes 1000 + the number of open loops.
constexpr std::int32_t kDepthProbe = 9001;
// Code 9002 writes argument 1 into the marker of its indent, as choices do.
constexpr std::int32_t kChoiceStandIn = 9002;

class ConditionsTest : public CommandListTest {
 protected:
  void SetUp() override {
    CommandListTest::SetUp();
    SetCommandHandler(
        kDepthProbe,
        [](EventInterpreter& in) {
          zark::test::gNotes.push_back(1000 + static_cast<std::int32_t>(in.loopIndents.size()));
          return true;
        },
        CommandKind::kContinue);
    SetCommandHandler(
        kChoiceStandIn,
        [](EventInterpreter& in) {
          in.branchMarks[in.currentCommand->indent] = in.currentCommand->arguments[1];
          return true;
        },
        CommandKind::kContinue);
  }
  void TearDown() override {
    SetCommandHandler(kDepthProbe, nullptr, CommandKind::kContinue);
    SetCommandHandler(kChoiceStandIn, nullptr, CommandKind::kContinue);
    CommandListTest::TearDown();
  }

  // The marker a single condition leaves at indent 0.
  std::int32_t MarkerOf(EventCommand condition) {
    Run({std::move(condition), End()});
    return in.branchMarks[0];
  }
};

EventCommand Depth(std::uint8_t indent = 0) { return At(indent, kDepthProbe); }
EventCommand Label(const std::string& name, std::uint8_t indent = 0) {
  return At(indent, 212, {}, {name});
}
EventCommand JumpTo(const std::string& name, std::uint8_t indent = 0) {
  return At(indent, 213, {}, {name});
}
// Variable 0 == value.
EventCommand IfVar0Is(std::int32_t value, std::uint8_t indent = 0) {
  return At(indent, 111, {1, kVar0, value, 2 | kLiteralRight});
}
EventCommand SetVar0(std::int32_t value, std::uint8_t indent) {
  return At(indent, 121, {kVar0, value, 0, 4 | 8});
}

TEST_F(ConditionsTest, NumberComparisonKinds) {
  struct Case {
    std::int32_t left, right, kind;
    bool holds;
  };
  const Case cases[] = {{5, 3, 0, true},  {3, 3, 0, false}, {3, 3, 1, true}, {2, 3, 1, false},
                        {3, 3, 2, true},  {3, 4, 2, false}, {3, 3, 3, true}, {4, 3, 3, false},
                        {2, 3, 4, true},  {3, 3, 4, false}, {2, 3, 5, true}, {3, 3, 5, false},
                        {5, 4, 6, true},  {5, 6, 6, false}, {5, 0, 6, true}, {5, 5, 7, false},
                        {5, 5, 15, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(MarkerOf(MakeCommand(111, {1, c.left, c.right, c.kind | kLiteralRight})),
              c.holds ? 1 : 0)
        << c.left << " kind " << c.kind << " " << c.right;
  }
}

TEST_F(ConditionsTest, NumberConditionOperandsAndOrder) {
  SetVariable(0, 7);
  SetVariable(1, 7);
  // Both sides read through their variables.
  EXPECT_EQ(MarkerOf(MakeCommand(111, {1, kVar0, kVar1, 2})), 1);
  // Bit 4 takes the right side literally, even at 1000000 or more.
  EXPECT_EQ(MarkerOf(MakeCommand(111, {1, kVar0, kVar1, 2 | kLiteralRight})), 0);
  SetVariable(1, kVar1);
  EXPECT_EQ(MarkerOf(MakeCommand(111, {1, kVar1, kVar1, 2 | kLiteralRight})), 1);
  // The first comparison that holds wins; the bits above the count are ignored.
  EXPECT_EQ(MarkerOf(MakeCommand(111, {0x30 | 3, 1, 2, 2 | 16, 5, 5, 2 | 16, 7, 7, 2 | 16})), 2);
  // No comparisons: 0, even over a marker held before.
  Run({IfVar0Is(7), MakeCommand(111, {0}), End()});
  EXPECT_EQ(in.branchMarks[0], 0);
  // Fifteen comparisons on a short command read zeros past its end.
  EXPECT_EQ(MarkerOf(MakeCommand(111, {15, 1, 2, 2 | 16})), 0);
}

TEST_F(ConditionsTest, ShortCommandsReadZeros) {
  // A condition without a count holds nothing; a case without a number is
  // case 0; a counted loop without a count runs no pass.
  Run({IfVar0Is(0), At(0, 111), At(0, 401, {1}), Note(1, 1), At(0, 420), Note(0, 1), At(0, 499),
       At(0, 179), Note(2, 1), At(0, 498), Note(9), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{0, 9}));
}

TEST_F(ConditionsTest, StringComparisonKinds) {
  AssignStringVariable(gVariableStore, 3000000, "abcdef");
  AssignStringVariable(gVariableStore, 3000001, "cde");
  struct Case {
    std::int32_t kind;
    std::string right;
    bool holds;
  };
  const Case cases[] = {{0, "abcdef", true},  {0, "abc", false},   {1, "x", true},
                        {1, "abcdef", false}, {2, "cde", true},    {2, "xyz", false},
                        {2, "", false},       {3, "abc", true},    {3, "bcd", false},
                        {3, "", false},       {4, "abcdef", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(MarkerOf(MakeCommand(112, {1, 3000000 | (c.kind << 28)}, {c.right})), c.holds ? 1 : 0)
        << c.kind << " " << c.right;
  }
  // Two empty texts are equal.
  EXPECT_EQ(MarkerOf(MakeCommand(112, {1, 3000002}, {""})), 1);
  // The right side from a variable (bits 24-27), the second comparison holding.
  EXPECT_EQ(MarkerOf(MakeCommand(112, {2, 3000000, 3000000 | (2 << 28) | (1 << 24), 0, 3000001},
                                 {"zzz"})),
            2);
}

TEST_F(ConditionsTest, OnlyTheRightSideIsCompiled) {
  AssignStringVariable(gVariableStore, 3000000, "\\v[0]");
  AssignStringVariable(gVariableStore, 3000001, "0");
  EXPECT_EQ(MarkerOf(MakeCommand(112, {1, 3000000}, {"\\v[0]"})), 0);
  EXPECT_EQ(MarkerOf(MakeCommand(112, {1, 3000001}, {"\\v[0]"})), 1);
}

TEST_F(ConditionsTest, CasesRunTheHoldingBodyThenLeaveAtTheBranchEnd) {
  const auto branch = [](std::int32_t) {
    return std::vector<EventCommand>{
        IfVar0Is(1),     At(0, 401, {1}), Note(1, 1), At(0, 401, {2}), Note(2, 1),
        At(0, 420, {0}), Note(0, 1),      At(0, 499), Note(99),        End()};
  };
  struct Case {
    std::int32_t value;
    std::vector<std::int32_t> path;
  };
  for (const Case& c : {Case{1, {1, 99}}, Case{2, {0, 99}}}) {
    zark::test::gNotes.clear();
    SetVariable(0, c.value);
    Run(branch(c.value));
    EXPECT_EQ(Notes(), c.path) << c.value;
    EXPECT_EQ(in.branchMarks[0], kBranchDone);
  }
  // Two comparisons: the second case runs.
  zark::test::gNotes.clear();
  SetVariable(0, 5);
  Run({At(0, 111, {2, kVar0, 1, 2 | 16, kVar0, 5, 2 | 16}), At(0, 401, {1}), Note(1, 1),
       At(0, 401, {2}), Note(2, 1), At(0, 499), Note(99), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{2, 99}));
}

TEST_F(ConditionsTest, ChoiceMarkersSelectTheirCases) {
  // Cancel with a nibble of 0 gives 0; a forced close gives 102.
  for (const std::int32_t marker : {0, 2, 102}) {
    zark::test::gNotes.clear();
    Run({At(0, kChoiceStandIn, {marker}), At(0, 402, {2}), Note(2, 1), At(0, 402, {0}), Note(0, 1),
         At(0, 402, {102}), Note(102, 1), At(0, 499), Note(99), End()});
    EXPECT_EQ(Notes(), (std::vector<std::int32_t>{marker, 99})) << marker;
  }
  // After the branch end a later branch at the same indent starts clean.
  zark::test::gNotes.clear();
  Run({At(0, kChoiceStandIn, {2}), At(0, 402, {2}), Note(2, 1), At(0, 499), At(0, 402, {0}),
       Note(0, 1), At(0, 499), Note(99), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{2, 99}));
}

TEST_F(ConditionsTest, CompiledConditionTakesTheSamePaths) {
  std::int32_t left = 0;
  std::int32_t right = 5;
  // 0 condition, 1 case 1, 2 body, 3 otherwise, 4 body, 5 branch end.
  const auto list = [&] {
    std::vector<EventCommand> commands = {IfVar0Is(5), At(0, 401, {1}), Note(1, 1), At(0, 420, {0}),
                                          Note(0, 1),  At(0, 499),      Note(99),   End()};
    commands[0].fastParameters = {1, 1, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0};
    commands[0].resolvedCells = {&left, &right};
    commands[1].fastParameters = {2, 5};
    commands[3].fastParameters = {2, 5};
    return commands;
  };
  for (const std::int32_t value : {5, 4}) {
    zark::test::gNotes.clear();
    left = value;
    Run(list());
    EXPECT_EQ(Notes(), (std::vector<std::int32_t>{value == 5 ? 1 : 0, 99})) << value;
  }
  // Cases outside a compiled condition jump to the next case when they do
  // not hold.
  zark::test::gNotes.clear();
  SetVariable(0, 2);
  std::vector<EventCommand> commands = {IfVar0Is(1), At(0, 401, {1}), Note(1, 1),
                                        At(0, 499),  Note(99),        End()};
  commands[1].fastParameters = {1, 3};
  Run(commands);
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{99}));
}

TEST_F(ConditionsTest, CountedLoopsRunTheirCount) {
  struct Case {
    std::int32_t count;
    int passes;
  };
  for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{0, 0}, Case{-5, 0}, Case{INT_MIN, 0}}) {
    zark::test::gNotes.clear();
    Run({At(0, 179, {c.count}), Note(1, 1), At(0, 498), Depth(), End()});
    std::vector<std::int32_t> expected(static_cast<std::size_t>(c.passes), 1);
    expected.push_back(1000);
    EXPECT_EQ(Notes(), expected) << c.count;
  }
}

TEST_F(ConditionsTest, ARandomCountIsDrawnOnce) {
  GameRandom(kGameRandomSet, 12345);
  const std::int32_t count = OperandValue(in, 8000000 + 9);
  const std::uint32_t after = GameRandom(kGameRandomRead);
  GameRandom(kGameRandomSet, 12345);
  Run({At(0, 179, {8000000 + 9}), Note(1, 1), At(0, 498), End()});
  EXPECT_EQ(Notes().size(), static_cast<std::size_t>(count));
  EXPECT_EQ(GameRandom(kGameRandomRead), after);
}

TEST_F(ConditionsTest, ContinueAndBreak) {
  // A continue counts as a pass; in the last pass it leaves the loop.
  Run({At(0, 179, {2}), Note(1, 1), At(1, 176), Note(2, 1), At(0, 498), Depth(), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1, 1, 1000}));
  // A break inside a branch inside a loop leaves both.
  zark::test::gNotes.clear();
  Run({At(0, 170), At(1, 121, {kVar0, 1, 0, 4 | 8 | (1 << 8)}), At(1, 111, {1, kVar0, 3, 1 | 16}),
       At(1, 401, {1}), At(2, 171), At(1, 499), Note(1, 1), At(0, 498), Depth(), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1, 1, 1000}));
  EXPECT_EQ(Variable(0), 3);
  // A break leaves only the innermost loop.
  zark::test::gNotes.clear();
  Run({At(0, 179, {2}), At(1, 179, {5}), Note(1, 2), At(2, 171), At(1, 498), Depth(1), At(0, 498),
       End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1, 1001, 1, 1001}));
}

TEST_F(ConditionsTest, UnbalancedListsChangeNothing) {
  // Break, continue and loop end without an open loop.
  Run({At(0, 171), At(0, 176), At(0, 498), Note(1), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1}));
  // A break whose loop end is missing goes on in the loop.
  zark::test::gNotes.clear();
  Run({At(0, 170), At(1, 171), Depth(1), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1001}));
  // A loop end whose loop command is not found.
  zark::test::gNotes.clear();
  Run({At(3, 170), Note(1, 1), At(0, 498), Depth(), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1, 1001}));
  // A loop opened by a jump whose loop command is not there: continue and
  // loop end find nothing to go back to.
  zark::test::gNotes.clear();
  std::vector<EventCommand> commands = {JumpTo("L"), Label("L"), At(0, 176),
                                        At(1, 498),  Depth(),    End()};
  commands[0].fastParameters = {1, 1, 1, 5, 7};
  Run(commands);
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1001}));
}

TEST_F(ConditionsTest, AbortEndsTheRunAndItsLoops) {
  Run({At(0, 170), Note(1, 1), At(1, 172), Note(2, 1), At(0, 498), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1}));
  EXPECT_FALSE(IsInterpreterRunning(in));
  EXPECT_TRUE(in.loopIndents.empty());
  // The counters go with their indents, so aborted runs leave none behind.
  EXPECT_TRUE(in.loopCounters.empty());
}

TEST_F(ConditionsTest, JumpForwardIntoACountedLoopRunsTheRestOnce) {
  Run({JumpTo("L"), At(0, 179, {3}), Note(1, 1), Label("L", 1), Note(2, 1), Depth(1), At(0, 498),
       Depth(), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{2, 1001, 1000}));
}

TEST_F(ConditionsTest, JumpBackwardOutOfALoopPopsIt) {
  Run({Label("L"), Depth(), IfVar0Is(0), At(0, 401, {1}), At(1, 170), SetVar0(1, 2), JumpTo("L", 2),
       At(1, 498), At(0, 499), Note(9), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1000, 1000, 9}));
}

TEST_F(ConditionsTest, JumpBackwardIntoALoopPushesIt) {
  // The label sits in a loop closed before the jump.
  Run({At(0, 170), Label("L", 1), Depth(1), At(1, 171), At(0, 498), IfVar0Is(0), At(0, 401, {1}),
       SetVar0(1, 1), JumpTo("L", 1), At(0, 499), Note(9), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1001, 1001, 9}));
}

TEST_F(ConditionsTest, LabelNamesAndMissingLabels) {
  // The first label of the name wins, before or after the jump.
  Run({JumpTo("L"), Note(0), Label("L"), Note(1), Label("L"), Note(2), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1, 2}));
  zark::test::gNotes.clear();
  Run({Label("L"), Note(1), IfVar0Is(0), At(0, 401, {1}), SetVar0(1, 1), JumpTo("L", 1), At(0, 499),
       Note(5), Label("L"), Note(2), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1, 1, 5, 2}));
  // A missing label: nothing, no report, the next command runs.
  zark::test::gNotes.clear();
  const auto reports = Reports([&] { Run({JumpTo("X"), Note(1), Label("Y"), End()}); });
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{1}));
}

TEST_F(ConditionsTest, CompiledJumpAppliesItsSteps) {
  std::vector<EventCommand> commands = {JumpTo("unused"), At(0, 179, {3}), Note(1, 1),
                                        Label("L", 1),    Note(2, 1),      Depth(1),
                                        At(0, 498),       Depth(),         End()};
  commands[0].fastParameters = {1, 3, 1, 0, 0};
  Run(commands);
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{2, 1001, 1000}));
  // Pops of empty stacks are skipped.
  zark::test::gNotes.clear();
  commands[0].fastParameters = {1, 3, 2, -1, -1, -1, -1};
  Run(commands);
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{2, 1000, 1000}));
}

}  // namespace
