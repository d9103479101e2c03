// The compiled form of common events: what the compilation attaches, the
// same lists run uncompiled and compiled with the same results, the kept
// differences, and the debug text that switches compilation off.
#include <set>

#include "data/database_name_index.h"
#include "tests/interpreter/fast_form_fixture.h"

namespace zark::test::fast_form {
namespace {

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
  ASSERT_TRUE(SlowFormsRun()) << "the slow conditions, loops and variable operations";
  const auto prepare = [] {
    AssignVariable(gVariableStore, V0, 6);
    AssignVariable(gVariableStore, V1, -3);
    AssignVariable(gVariableStore, V2, 100);
    AssignVariable(gVariableStore, 15000100, 4);
    gVariableDatabase.definitions[1].fieldDefaults = {42, 0};
    for (Database* db : {&gVariableDatabase, &gUserDatabase}) {
      db->definitions[1].name = "Foes";
      db->definitions[1].dataNames = {"slime", "bat", "ghost"};
    }
    BuildDatabaseNameIndex();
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
  // An otherwise outside a condition, also one without its case number
  // (which reads 0, the marker of no condition yet).
  lists.push_back({C(420, {0}), T(1, 1), C(499), T(2), End()});
  lists.push_back({C(420), T(1, 1), C(499), T(2), End()});
  // Database writes and reads of every assignment kind: literal and
  // variable data numbers, entries beyond the type's (a write grows it),
  // the three databases, a common self variable.
  for (int kind = 0; kind <= 7; ++kind) {
    lists.push_back({Db(1, 2, 0, DbKind(kind), V0), Db(0, V0, 0, DbKind(kind), 7),
                     Db(1, 1, 0, DbKind(kind), 1600000),
                     // Division by 0 leaves the cell as the slow 1 does.
                     Db(1, 0, 0, DbKind(kind), kind == 5 ? 3 : 0), T(kind), End()});
    lists.push_back({Db(1, 2, 0, kDbRead | DbKind(kind), V2),
                     Db(0, 1, 0, kDbRead | DbKind(kind) | DbCode(2), 1600000),
                     Db(1, 0, 0, kDbRead | DbKind(kind) | DbCode(1), V1),
                     Db(1, 50, 0, kDbRead | DbKind(kind), V0), T(kind), End()});
  }
  // A negative data number is reported; numbers past any entry a type may
  // hold store nothing; a read into a literal stores nothing.
  lists.push_back({Db(1, V1, 0, 0, 5), Db(1, V1, 0, kDbRead, V0), T(1), End()});
  lists.push_back({Op(V0, 999999, 2000, 0, 2), Db(1, V0, 0, 0, 5), Db(1, 20000, 0, 0, 5),
                   Db(1, V0, 0, kDbRead, V2), End()});
  lists.push_back({Db(1, 1, 0, kDbRead, 5), T(1), End()});
  // A loop writing entry after entry.
  lists.push_back(
      {C(179, {3}), Op(V0, V0, 1, 1, 0, 1), Db(0, V0, 0, DbKind(1), V0, {}, 1), C(498), End()});
  // Names with four strings, names with too few strings. (A missing type
  // name is reported only by the slow command: the compiled one uses the
  // stored number.)
  lists.push_back(
      {Db(0, 0, 0, kTypeByName | kFieldByName | DbKind(1), 5, {"", "Foes", "", "number"}),
       Db(0, 9, 0, kDbRead | DbCode(2) | kTypeByName | kDataByName, V2, {"", "Foes", "bat", ""}),
       Db(1, 0, 0, kTypeByName, 9, {"", "Foes"}), End()});
  // Jumps to labels: out of a loop, back into one, forward into one, to
  // a missing label, to the first of two labels of one name.
  lists.push_back({C(170), T(1, 1), Jump("out", 1), T(2, 1), C(498), Label("out"), T(3), End()});
  lists.push_back({C(179, {2}), Label("in", 1), T(1, 1), Op(V0, V0, 1, 1, 0, 1), If(V0, 9, 4, 1),
                   C(401, {1}, 1), Jump("in", 2), C(499, {}, 1), C(498), T(2), End()});
  lists.push_back({Jump("x"), C(179, {2}), T(1, 1), Label("x", 1), T(2, 1), C(498), T(3), End()});
  lists.push_back({Jump("none"), T(1), End()});
  lists.push_back({Label("a"), Op(V0, V0, 1, 1, 0), If(V0, 8, 4), C(401, {1}), Jump("a", 1), C(499),
                   T(1), Label("a"), T(2), End()});
  // A label whose code makes it the jump's text, and a jump holding a code.
  lists.push_back({Jump("6"), T(1), Label("\\v[0]"), T(2), Label("6"), T(3), End()});
  lists.push_back({Jump("\\v[0]"), T(1), Label("6"), T(2), End()});

  // Every fast code and every attached form must be met.
  std::set<std::int32_t> met;
  for (std::size_t k = 0; k < lists.size(); ++k) {
    const Outcome slow = Run(lists[k], false, prepare);
    const Outcome fast = Run(lists[k], true, prepare);
    EXPECT_EQ(slow, fast) << "list " << k;
    // Compiling the compiled list again changes nothing.
    const std::vector<EventCommand> once = gCommonEvents[1].commands;
    PreprocessCommonEvents(gVariableStore);
    EXPECT_EQ(gCommonEvents[1].commands, once) << "list " << k;
    for (const EventCommand& c : gCommonEvents[1].commands) {
      if (!c.fastParameters.empty()) met.insert(c.Code() == 121 ? c.fastParameters[0] : c.Code());
    }
  }
  for (const std::int32_t code :
       {kFastCommentRun, kFastBreak, kFastContinue, kFastEmptyCountedLoop, kFastOtherwise,
        kFastLoopEnd, kFastCountedLoopEnd, kFastDatabaseWrite, kFastDatabaseRead, 111, 401, 420,
        213, 1, 2, kFastVariableOperation, kFastNumberCondition + 6}) {
    EXPECT_EQ(met.count(code), 1u) << code;
  }
}

// A condition on a database cell removed after the compilation is decided
// by the plain form, and its cases follow that decision as the plain ones
// do: one comparison and several, holding or not.
TEST_F(FastFormTest, AConditionOnACellGoneSinceTheCompilationTakesItsCase) {
  constexpr std::int32_t kRemovedCell = 1100000000 + (1 * 10000 + 2) * 100;
  const EventCommand removeEntry2 = C(252, {1, 2, 0, 0x1000, 1});
  const auto prepare = [] {
    AssignVariable(gVariableStore, V0, 6);
    AssignVariable(gVariableStore, V1, -3);
  };
  std::vector<std::vector<EventCommand>> lists;
  for (const std::int32_t kind : {0, 2}) {
    lists.push_back({removeEntry2, If(V1, kRemovedCell, kind), C(401, {1}), T(1, 1), C(420, {0}),
                     T(2, 1), C(499), T(3), End()});
    lists.push_back({removeEntry2, C(111, {2, V1, kRemovedCell, kind, V0, 6, 0}), C(401, {1}),
                     T(1, 1), C(401, {2}), T(2, 1), C(420, {0}), T(3, 1), C(499), T(4), End()});
  }
  for (std::size_t k = 0; k < lists.size(); ++k) {
    const Outcome slow = Run(lists[k], false, prepare);
    const Outcome fast = Run(lists[k], true, prepare);
    EXPECT_EQ(slow, fast) << "list " << k;
    EXPECT_EQ(slow.trace.size(), 2U) << "list " << k << ": a case and the end";
  }
}

// Where the compiled form keeps its own results, each pinned side by side
// with the slow form's: (what, list, set-up, what to read after the run,
// slow value, compiled value).
TEST_F(FastFormTest, KeptDifferencesFromTheSlowForm) {
  ASSERT_TRUE(SlowFormsRun()) << "the slow conditions, loops and variable operations";
  struct Case {
    const char* what;
    std::vector<EventCommand> list;
    std::function<void()> prepare;
    std::function<std::int32_t(const Outcome&)> read;
    std::int32_t slow;
    std::int32_t fast;
  };
  const auto v0 = [](const Outcome& o) { return o.variables[0][0]; };
  const auto setV0 = [](std::int32_t value) {
    return [value] { AssignVariable(gVariableStore, V0, value); };
  };
  // Type 1, entry 1, field 0 of a database.
  const auto cell = [](const Database& db) {
    return [&db](const Outcome&) { return db.types[1].records[1].ints[0]; };
  };
  const auto traced = [](const Outcome&) { return gDebugLogText.empty() ? 0 : 1; };
  const auto watch = [](std::int32_t id) {
    return [id] {
      gWatchedVariableIds = {id};
      gDebugWindow = 1;
      gDebugLogText.clear();
    };
  };
  const Case cases[] = {
      {"a compiled addition wraps where the slow one clamps",
       {Op(V0, V0, 1, 0, 0), End()},
       setV0(INT32_MAX),
       v0,
       2000000000,
       INT32_MIN},
      {"a variable operation run from its data (a quotient, no fast code) wraps",
       {Op(V0, V1, V2, 1, 3), End()},
       [] {
         AssignVariable(gVariableStore, V0, INT32_MAX);
         AssignVariable(gVariableStore, V1, 4);
         AssignVariable(gVariableStore, V2, 2);
       },
       v0,
       2000000000,
       INT32_MIN + 1},
      {"a compiled database write's remainder by 0 is 1",
       {Db(1, 1, 0, DbKind(5), 0), End()},
       [] {},
       cell(gVariableDatabase),
       0,
       1},
      {"a compiled database read's remainder by 0 is 1",
       {Db(0, 0, 0, kDbRead | DbKind(5), V0), End()},
       setV0(6),
       v0,
       0,
       1},
      {"a compiled write writes the database its code names",
       {Db(1, 1, 0, DbCode(2), 77), End()},
       [] {},
       cell(gUserDatabase),
       1001,
       77},
      {"a compiled read beyond a type's entries is not reported",
       {Db(1, 50, 0, kDbRead | DbCode(2), V0), End()},
       [] {
         gUserDatabase.definitions[1].fieldDefaults = {42, 0};
       },
       [](const Outcome& o) {
         EXPECT_EQ(o.variables[0][0], 42);
         return static_cast<std::int32_t>(o.reports.size());
       },
       2,
       0},
      {"a compiled read beyond a type's entries does not grow it",
       {Db(1, 50, 0, kDbRead, V0), End()},
       [] { gBasicInfo.values[kValueDataVersion] = 318; },
       [](const Outcome&) { return gVariableDatabase.GetDatabaseDataCount(1); },
       51,
       3},
      {"compiled variable operations are not traced",
       {Op(V0, V0, 1, 0, 0), End()},
       watch(V0),
       traced,
       1,
       0},
      {"compiled database writes are not traced",
       {Db(1, 1, 0, 0, 5), End()},
       watch(1101000100),
       traced,
       1,
       0},
      {"compiled database reads are not traced",
       {Db(1, 1, 0, kDbRead, V0), End()},
       watch(V0),
       traced,
       1,
       0},
  };
  for (const Case& c : cases) {
    const auto prepare = [&] {
      gBasicInfo.values[kValueDataVersion] = 320;
      gWatchedVariableIds.clear();
      gDebugWindow = 0;
      c.prepare();
    };
    EXPECT_EQ(c.read(Run(c.list, false, prepare)), c.slow) << c.what;
    EXPECT_EQ(c.read(Run(c.list, true, prepare)), c.fast) << c.what;
  }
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
  const auto list = Compiled(
      {Op(V0, V1, 1600002, 0, 0), Db(1, V1, 0, DbKind(1), V0), Db(1, 2, 0, kDbRead, V2), End()});
  ASSERT_EQ(list[1].Code(), kFastDatabaseWrite);
  // A copy of the command, and a store and a variable database replaced
  // after compiling (as a load replaces them).
  const std::vector<EventCommand> copy = list;
  gVariableStore = VariableStore{};
  AssignVariable(gVariableStore, V1, 40);
  AssignVariable(gVariableStore, 15000102, 2);
  gVariableDatabase = zark::test::MakeMemoryDatabase(kDatabaseKindVariable, {1, 1});
  EventInterpreter in;
  InitInterpreter(in, false);
  in.ownCommands = copy;
  StartInterpreter(in, CommandListRef::Own(), -1, 1);
  RunInterpreterFrame(in);
  EXPECT_EQ(ReadVariable(gVariableStore, V0), 42);
  // Entry 40 of the new type: grown from 1 entry, written, and entry 2
  // read from the new table.
  ASSERT_EQ(gVariableDatabase.GetDatabaseDataCount(1), 41);
  EXPECT_EQ(gVariableDatabase.types[1].records[40].ints[0], 42);
  EXPECT_EQ(ReadVariable(gVariableStore, V2), 0);
}

}  // namespace
}  // namespace zark::test::fast_form
