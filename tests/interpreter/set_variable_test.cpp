// The variable operation: operators by assignment kinds with the limits and
// overflows, the real-number path, the string path, ranges, database and
// indirect targets, the reports, and the compiled forms of common events.
#include <climits>

#include "common/game_random.h"
#include "tests/interpreter/command_list_test.h"

namespace {

using zark::test::CommandListTest;
using zark::test::End;
using zark::test::kVar0;
using zark::test::MakeCommand;

constexpr std::int32_t kLiteralA = 1 << 2;
constexpr std::int32_t kLiteralB = 1 << 3;
constexpr std::int32_t kLiterals = kLiteralA | kLiteralB;
constexpr std::int32_t kClamp = 1;
constexpr std::int32_t kReal = 2;
constexpr std::int32_t kIndirectTarget = 1 << 4;
constexpr std::int32_t kIndirectA = 1 << 5;
constexpr std::int32_t kIndirectB = 1 << 6;
constexpr std::int32_t kTargetRange = 1 << 16;

std::int32_t OperationFlags(std::int32_t op, std::int32_t kind, std::int32_t bits = kLiterals) {
  return bits | (kind << 8) | (op << 12);
}

class SetVariableTest : public CommandListTest {
 protected:
  // Variable 0 after `T op= (A op B)` with literal operands.
  std::int32_t Calculate(std::int32_t t, std::int32_t a, std::int32_t b, std::int32_t op,
                         std::int32_t kind, std::int32_t bits = kLiterals) {
    SetVariable(0, t);
    Run({MakeCommand(121, {kVar0, a, b, OperationFlags(op, kind, bits)}), End()});
    return Variable(0);
  }
};

struct Row {
  std::int32_t t, a, b, op, kind, expected;
};

TEST_F(SetVariableTest, IntegerOperatorsAndAssignments) {
  const Row rows[] = {
      {0, 3, 4, 0, 0, 7},
      {0, 3, 4, 1, 0, -1},
      {0, 3, 4, 2, 0, 12},
      {0, 7, 2, 3, 0, 3},
      {0, -7, 2, 3, 0, -3},
      {0, 7, 0, 3, 0, 7},
      {0, 7, 3, 4, 0, 1},
      {0, -7, 3, 4, 0, -1},
      {0, 7, 0, 4, 0, 0},
      {0, 6, 3, 5, 0, 2},
      {9, 1, 2, 7, 0, 0},
      {9, 1, 2, 15, 0, 0},
      {10, 3, 0, 0, 1, 13},
      {10, 3, 0, 0, 2, 7},
      {10, 3, 0, 0, 3, 30},
      {10, 3, 0, 0, 4, 3},
      {10, 0, 0, 0, 4, 10},
      {10, 3, 0, 0, 5, 1},
      {10, 0, 0, 0, 5, 0},
      {3, 5, 0, 0, 6, 5},
      {3, 5, 0, 0, 7, 3},
      {3, -5, 0, 0, 8, 5},
      // The angle of (A, B).
      {5, 0, 1, 0, 9, 900},
      {5, -1, 0, 0, 9, 1800},
      {5, 0, -1, 0, 9, 2700},
      {5, 0, 0, 0, 9, 0},
      {5, 1, 0, 0, 9, 0},
      // Sine and cosine of tenths of a degree, in thousandths.
      {0, 900, 0, 0, 10, 1000},
      {0, 900, 0, 0, 11, 0},
      {0, 0, 0, 0, 11, 1000},
      {0, 300, 0, 0, 10, 499},
      // Kinds 12 to 15 store nothing.
      {42, 1, 0, 0, 12, 42},
      {42, 1, 0, 0, 15, 42},
      // Limits and overflows.
      {2000000000, 1, 0, 0, 1, 2000000000},
      {-2000000000, 5, 0, 0, 2, -2000000000},
      {100000, 100000, 0, 0, 3, 2000000000},
      {0, INT_MAX, INT_MAX, 0, 0, 2000000000},
      {0, INT_MIN, INT_MAX, 1, 0, -2000000000},
      {0, INT_MAX, 2, 2, 0, 2000000000},
      {0, INT_MIN, -1, 3, 0, 2000000000},
      {0, INT_MIN, -1, 4, 0, 0},
      {INT_MIN, -1, 0, 0, 4, 2000000000},
      {INT_MIN, -1, 0, 0, 5, 0},
      {0, INT_MIN, INT_MIN, 5, 8, 2000000000},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Calculate(r.t, r.a, r.b, r.op, r.kind), r.expected)
        << r.t << " " << r.a << " op" << r.op << " " << r.b << " kind" << r.kind;
  }
}

TEST_F(SetVariableTest, ClampToSixDigits) {
  EXPECT_EQ(Calculate(0, 1234567, 0, 0, 0, kLiterals | kClamp), 999999);
  EXPECT_EQ(Calculate(0, -1234567, 0, 0, 0, kLiterals | kClamp), -999999);
  EXPECT_EQ(Calculate(999000, 5000, 0, 0, 1, kLiterals | kClamp), 999999);
  EXPECT_EQ(Calculate(0, 1234567, 0, 0, 0), 1234567);
}

TEST_F(SetVariableTest, RandomOperatorDrawsOnceWithinItsBounds) {
  for (int i = 0; i < 50; ++i) {
    const std::int32_t v = Calculate(0, 5, 3, 6, 0);
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 5);
  }
  // The widest span neither wraps nor divides by 0.
  GameRandom(kGameRandomSet, 777);
  const std::uint32_t r = GameRandom(kGameRandomAdvance);
  GameRandom(kGameRandomSet, 777);
  EXPECT_EQ(Calculate(0, INT_MAX, INT_MIN, 6, 0), static_cast<std::int32_t>(INT_MIN + r));
  // Drawn even for a kind that ignores the result.
  GameRandom(kGameRandomSet, 777);
  EXPECT_EQ(Calculate(0, 1, 0, 6, 9), 0);
  EXPECT_EQ(GameRandom(kGameRandomRead), r);
}

TEST_F(SetVariableTest, RealNumberPath) {
  const Row rows[] = {
      {0, 7, 2, 3, 0, 3},
      {10, 1, 2, 3, 3, 5},
      {10, 1, 2, 3, 4, 20},
      {10, 7, 2, 3, 5, 1},
      {10, 7, 0, 3, 0, 7},
      {0, 7, 0, 4, 0, 0},
      {0, 100000, 100000, 2, 0, 2000000000},
      {2000000000, 3, 0, 0, 3, 2000000000},
      {-2000000000, 3, 0, 0, 3, -2000000000},
      {0, 900, 2, 3, 10, 707},
      {0, -7, 2, 3, 8, 3},
      {0, 5, 3, 6, 0, 0},
      {4, 1, 2, 3, 6, 4},
      {4, 1, 2, 3, 7, 0},
      {1, 1, 2, 3, 1, 1},
      {5, 0, 1, 0, 9, 900},
      {0, 1, 0, 0, 0, 1},
      {42, 1, 0, 0, 12, 42},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Calculate(r.t, r.a, r.b, r.op, r.kind, kLiterals | kReal), r.expected)
        << r.t << " " << r.a << " op" << r.op << " " << r.b << " kind" << r.kind;
  }
}

TEST_F(SetVariableTest, OperandsThroughVariablesAndTexts) {
  SetVariable(1, 20);
  SetVariable(2, 2000001);
  AssignStringVariable(gVariableStore, 3000000, "12abc");
  // A from a variable, B from the leading digits of a text.
  Run({MakeCommand(121, {kVar0, 2000001, 3000000, OperationFlags(0, 0, 0)}), End()});
  EXPECT_EQ(Variable(0), 32);
  // Indirect A: the value of variable 2 names variable 1.
  Run({MakeCommand(121, {kVar0, 2000002, 0, OperationFlags(0, 0, kIndirectA | kLiteralB)}), End()});
  EXPECT_EQ(Variable(0), 20);
  // Indirect target: variable 3 holds the id of variable 4.
  SetVariable(3, 2000004);
  Run({MakeCommand(121, {2000003, 9, 0, OperationFlags(0, 0, kLiterals | kIndirectTarget)}),
       End()});
  EXPECT_EQ(Variable(4), 9);
  EXPECT_EQ(Variable(3), 2000004);
}

TEST_F(SetVariableTest, ReportsEndTheCommand) {
  struct Case {
    std::int32_t bits;
    std::int32_t a, b;
    std::string line1;
  };
  SetVariable(3, 5);
  const Case cases[] = {
      {kIndirectA | kLiteralB, 5, 0,
       "変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > 5"},
      {kIndirectB | kLiteralA, 0, 7,
       "変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > 7"},
      {kIndirectTarget | kLiterals, 1, 0,
       "変数操作エラーD：999999以下の場所に格納しようとしました > 5"},
  };
  for (const Case& c : cases) {
    SetVariable(0, 11);
    const auto reports = Reports([&] {
      Run({MakeCommand(121, {2000003, c.a, c.b, OperationFlags(0, 0, c.bits)}), End()});
    });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].line1, c.line1);
    EXPECT_EQ(reports[0].line2, "@location");
    EXPECT_EQ(Variable(3), 5);
  }
}

TEST_F(SetVariableTest, RangesAndDatabaseTargets) {
  Run({MakeCommand(121, {kVar0, 4, 0, OperationFlags(0, 0, kLiterals | kTargetRange), 3}), End()});
  for (int n = 0; n < 4; ++n) EXPECT_EQ(Variable(n), 4) << n;
  EXPECT_EQ(Variable(4), 0);
  // String targets in a range are left alone.
  AssignStringVariable(gVariableStore, 3000001, "keep");
  Run({MakeCommand(121, {3000000, 3000001, 0, OperationFlags(0, 0, kTargetRange), 2}), End()});
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000001), "keep");
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000000), "");
  // A range runs over at most a million ids (every string variable): this
  // one ends in the numbers past them instead of running two billion passes.
  gVariableStore.stringVariables.assign(1, "kept");
  Run({MakeCommand(121, {3000001, 1, 0, OperationFlags(0, 0, kLiterals | kTargetRange), INT_MAX}),
       End()});
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000000), "kept");
  // A range that would leave the 32-bit ids stops there.
  (void)Reports([&] {
    Run({MakeCommand(121, {INT_MAX - 1, 1, 0, OperationFlags(0, 0, kLiterals | kTargetRange), 10}),
         End()});
  });
  // A cell of the variable database by type, data and field operands.
  SetVariable(5, 2);
  Run({MakeCommand(121, {kVariableDatabaseFirst, 77, 0, OperationFlags(0, 0), 1, 2000005, 0}),
       End()});
  EXPECT_EQ(ReadVariable(gVariableStore, kVariableDatabaseFirst + 1 * 1000000 + 2 * 100), 77);
}

TEST_F(SetVariableTest, StringPath) {
  AssignStringVariable(gVariableStore, 3000002, "ab\\v[0]");
  AssignStringVariable(gVariableStore, 3000003, "cd");
  AssignStringVariable(gVariableStore, 3000001, "old");
  // Join, compiled after joining.
  Run({MakeCommand(121, {3000001, 3000002, 3000003, OperationFlags(0, 0, 0)}), End()});
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000001), "ab0cd");
  // += appends; an empty text leaves it.
  Run({MakeCommand(121, {3000001, 3000003, 0, OperationFlags(0, 1, 0)}), End()});
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000001), "ab0cdcd");
  Run({MakeCommand(121, {3000001, 3000009, 0, OperationFlags(0, 1, 0)}), End()});
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000001), "ab0cdcd");
  // A variable appended to itself doubles; one past the store's texts starts
  // empty.
  Run({MakeCommand(121, {3000003, 3000003, 0, OperationFlags(0, 1, 0)}), End()});
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000003), "cdcd");
  Run({MakeCommand(121, {3000900, 3000002, 0, OperationFlags(0, 1, 0)}), End()});
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000900), "ab0");
  AssignStringVariable(gVariableStore, 3000003, "cd");
  // Operators other than 0 take A alone.
  Run({MakeCommand(121, {3000001, 3000003, 3000002, OperationFlags(1, 0, 0)}), End()});
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000001), "cd");
  // A number for A, or A marked literal: E4 and nothing stored.
  for (const std::int32_t bits : {0, kLiteralA}) {
    const std::int32_t a = bits == 0 ? kVar0 : 3000003;
    const auto reports = Reports([&] {
      Run({MakeCommand(121, {3000001, a, 0, OperationFlags(0, 0, bits)}), End()});
    });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].line1,
              "エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました");
    EXPECT_EQ(reports[0].line3, "@location");
    EXPECT_EQ(ReadStringVariable(gVariableStore, 3000001), "cd");
  }
}

TEST_F(SetVariableTest, CompiledFormsWrapWithoutClamps) {
  std::int32_t target = 10;
  std::int32_t a = INT_MAX;
  std::int32_t b = 1;
  const auto run = [&](std::int32_t form, std::int32_t kind, std::int32_t op) {
    EventCommand command = MakeCommand(121, {kVar0, 0, 0, 0});
    command.fastParameters = {form, kind, op, 0, 0, 0, 0, 0};
    command.resolvedCells = {&target, &a, &b};
    Run({command, End()});
  };
  run(1, 0, 0);
  EXPECT_EQ(target, INT_MIN);
  target = 10;
  a = 0;
  run(1, 4, 0);  // divided by 0: unchanged
  EXPECT_EQ(target, 10);
  run(1, 5, 1);  // remainder by R = 0 - 1: 0
  EXPECT_EQ(target, 0);
  target = 10;
  b = 0;
  run(1, 5, 0);  // remainder by 0: 0
  EXPECT_EQ(target, 0);
  a = 0;
  b = 1;
  run(1, 9, 0);
  EXPECT_EQ(target, 900);
  // The two-operand form takes the operand alone.
  a = 7;
  b = 99;
  run(2, 1, 0);
  EXPECT_EQ(target, 907);
  // Zero-filled data runs the argument path, which clamps.
  SetVariable(0, 2000000000);
  EventCommand command = MakeCommand(121, {kVar0, 5, 0, OperationFlags(0, 1)});
  command.fastParameters = {0, 0, 0, 0, 0, 0, 0, 0};
  command.resolvedCells = {nullptr, nullptr, nullptr};
  Run({command, End()});
  EXPECT_EQ(Variable(0), 2000000000);
}

}  // namespace
