// The variable store: every range of variable ids read and written as an
// integer and as a string, at its first and last id and one beyond.
#include <climits>
#include <optional>

#include "tests/interpreter/interpreter_test_support.h"

namespace {

using zark::test::CaughtReport;
using zark::test::gFakeWorld;
using zark::test::InterpreterTest;

// Ends each report with a newline and joins its three lines with "|", so a failure message lists
// every report. A substring search can then span a report's fields, as the case for 15000010 in
// the string-assignment test does.
std::string Joined(const std::vector<CaughtReport>& reports) {
  std::string text;
  for (const CaughtReport& r : reports) text += r.line1 + "|" + r.line2 + "|" + r.line3 + "\n";
  return text;
}

// "" no report; "*" any report; else a text one of the reports holds.
void ExpectReports(const std::vector<CaughtReport>& reports, const std::string& expected,
                   std::int32_t id) {
  // An empty expected text means the call must raise no report at all, so each quiet case also
  // proves that nothing was reported.
  if (expected.empty()) {
    EXPECT_TRUE(reports.empty()) << id << ": " << Joined(reports);
  } else if (expected == "*") {
    EXPECT_FALSE(reports.empty()) << id;
  } else {
    // The match runs over all reports joined together, so the expected text may be any part of one
    // report or may cross its "|"-separated lines.
    EXPECT_NE(Joined(reports).find(expected), std::string::npos) << id << ": " << Joined(reports);
  }
}

// Before each test it puts marker values into the global store and the fake world, so a read from
// each range can be told apart from a zero default.
class VariableStoreTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    VariableStore& s = gVariableStore;
    // Map 1 gets 10000 entries, with 11 in the first and ten 12s in the last. The read test
    // expects 11 at 1000000 and 12 at 1499999.
    MapSelfValues::Nested mapSelf(2);
    mapSelf[1].resize(10000);
    mapSelf[1][0] = {11};
    mapSelf[1][9999] = std::vector<std::int32_t>(10, 12);
    s.mapSelfValues = MapSelfValues(mapSelf);
    // The read test expects 21 at 15000000 and 22 at 15000299, the first and last values set here.
    s.commonSelfValues[0][0] = 21;
    s.commonSelfValues[2][99] = 22;
    // Reads expect 31 at 2000000, 32 at 2000009 and 33 at 2900002, that is 2000000 + 9 × 100000 +
    // 2 for group 9. 2000010 reads 0 because it lies past group 0's cells.
    s.variableGroups[0][0] = 31;
    s.variableGroups[0][9] = 32;
    s.variableGroups[9][2] = 33;
    // These ten strings read back at 3000000 through 3000009. 3000010 reads "" with no report and
    // does not grow the list.
    for (int i = 0; i < 10; ++i) s.stringVariables.push_back("s" + std::to_string(i));
    // These five strings read back at 15000005 through 15000009, so 15000007 gives "c2".
    s.commonSelfStrings[0] = {"c0", "c1", "c2", "c3", "c4"};
    // Event 5's fields are read at 9100052 (x) through 9100058, and its graphic file is read as a
    // string at 9100059.
    Game_Event& event = gFakeWorld.events[5];
    event.x = 15;
    event.y = -3;
    event.heightOffset = 4;
    event.shadowNumbers = {200};
    event.direction = 8;
    event.slideX = 6;
    event.slideY = 7;
    event.graphicFile = "ev5.png";
    // The player's graphic file reads back at 9180009. Ids below 9180000 reach event 5 instead.
    gPlayer.x = 21;
    gPlayer.graphicFile = "hero.png";
    gFakeWorld.followerCount = 5;
  }
};

TEST_F(VariableStoreTest, ReadVariableOverEveryRange) {
  struct Case {
    std::int32_t id;
    std::int32_t expected;
    std::string report;
  };
  // Each range is probed at its first id, its last id and one past. Ids below 1000000 read back as
  // the id itself, and 3000000 to 3999999 read -1 with a report naming the id.
  const Case cases[] = {
      {INT32_MIN, INT32_MIN, ""},
      {-5, -5, ""},
      {999999, 999999, ""},
      {1000000, 11, ""},
      {1499999, 12, ""},
      {1500000, 0, "[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]"},
      {1599999, 0, "[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]"},
      {1600000, 0, ""},
      {1999999, 0, ""},
      {2000000, 31, ""},
      {2000009, 32, ""},
      {2000010, 0, ""},
      {2900002, 33, ""},
      {2999999, 0, ""},
      {3000000, -1, "呼び出しIDが不適切です => ID 3000000"},
      {3000005, -1, "ID 3000005"},
      {3999999, -1, "ID 3999999"},
      {4000000, 0, ""},
      {7999999, 0, ""},
      {8000000, 0, ""},
      {9000000, 0, ""},
      {9100050, 7, ""},
      {9100051, -1, ""},
      {9100052, 15, ""},
      {9100053, -3, ""},
      {9100054, 4, ""},
      {9100055, 200, ""},
      {9100056, 8, ""},
      {9100057, 6, ""},
      {9100058, 7, ""},
      {9100059, 0, ""},
      {9179999, 0, ""},
      {9180000, 10, ""},
      {9180052, 0, ""},
      {9180060, -1, ""},
      {9189999, -1, ""},
      {9190000, 0, ""},
      {9999999, 0, ""},
      {10000000, 0, ""},
      {15000000, 21, ""},
      {15000007, 0, ""},
      {15000299, 22, ""},
      {15000300, 0, ""},
      {15999999, 0, ""},
      {16000000, 0, ""},
      {1000000100, 1, ""},
      {1001000200, 1002, ""},
      {1099999999, 0, "*"},
      {1100000100, 1, ""},
      {1199999999, 0, "*"},
      {1200000000, 0, ""},
      {1300000000, 0, ""},
      {1399999999, 0, "*"},
      {1400000000, 0, ""},
      {INT32_MAX, 0, ""},
  };
  // `value` starts at 0 so that each case sees only what this read returned. `Reports` collects
  // whatever the lambda reports.
  for (const Case& c : cases) {
    std::int32_t value = 0;
    const auto reports = Reports([&] { value = ReadVariable(gVariableStore, c.id); });
    EXPECT_EQ(value, c.expected) << c.id;
    ExpectReports(reports, c.report, c.id);
  }
}

// Two hundred draws are checked against bounds from 0 to id − 8000000, so 8000000 can only give 0
// and 8000001 gives 0 or 1.
TEST_F(VariableStoreTest, RandomNumbersStayInTheirRange) {
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(ReadVariable(gVariableStore, 8000000), 0);
    const std::int32_t bit = ReadVariable(gVariableStore, 8000001);
    EXPECT_TRUE(bit == 0 || bit == 1) << bit;
    const std::int32_t big = ReadVariable(gVariableStore, 8999999);
    EXPECT_TRUE(big >= 0 && big <= 999999) << big;
  }
}

// Ids outside every string range give "<<ERROR>>". Ids past the string list's end give "" and
// leave its size alone, which is checked later.
TEST_F(VariableStoreTest, ReadStringVariableOverEveryRange) {
  struct Case {
    std::int32_t id;
    std::string expected;
    std::string report;
  };
  const Case cases[] = {
      {INT32_MIN, "<<ERROR>>", ""},
      {-1, "<<ERROR>>", ""},
      {0, "<<ERROR>>", ""},
      {999999, "<<ERROR>>", ""},
      {1000000, "<<ERROR>>", ""},
      {1500000, "<<ERROR>>", "[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]"},
      {1599999, "<<ERROR>>", "[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]"},
      {1600005, "<<ERROR>>", ""},
      {2000000, "<<ERROR>>", ""},
      {3000000, "s0", ""},
      {3000009, "s9", ""},
      {3000010, "", ""},
      {3999999, "", ""},
      {9100059, "ev5.png", ""},
      {9100058, "<<ERROR>>", ""},
      {9179999, "<<ERROR>>", ""},
      {9180009, "hero.png", ""},
      {9180069, "<<ERROR>>", ""},
      {9190009, "<<ERROR>>", ""},
      {9900000, "", ""},
      {15000005, "c0", ""},
      // Slots 5, 6, 7: 7 is the third self string.
      {15000007, "c2", ""},
      {15000009, "c4", ""},
      {15000010, "<<ERROR>>", ""},
      {15000305, "", ""},
      {1000000101, "t0d1", ""},
      {1100000001, "t0d0", ""},
      {1300000001, "t0d0", ""},
      {1200000000, "<<ERROR>>", ""},
      {1400000000, "<<ERROR>>", ""},
  };
  for (const Case& c : cases) {
    std::string value;
    const auto reports = Reports([&] { value = ReadStringVariable(gVariableStore, c.id); });
    EXPECT_EQ(value, c.expected) << c.id;
    ExpectReports(reports, c.report, c.id);
  }
}

// Pairs each assignment with the report it must raise. Where a read of the same id would report,
// or would not show the value, `readBack` is empty.
TEST_F(VariableStoreTest, AssignVariableOverEveryRange) {
  struct Case {
    std::int32_t id;
    std::int32_t value;
    // What ReadVariable gives afterwards; none when it is not read back.
    std::optional<std::int32_t> readBack;
    std::string report;
  };
  const Case cases[] = {
      {-5, 1, -5, ""},
      {999999, 1, 999999, ""},
      {1000000, 7, 7, ""},
      {1499999, 8, 8, ""},
      {1500000, 1, std::nullopt, ""},
      {1600000, 1, 0, ""},
      {15000000, 41, 41, ""},
      {15000007, 1, 0, "整数をコモンセルフの文字列域に代入しようとしました"},
      {15000299, 42, 42, ""},
      {15000300, 43, 0, ""},
      {2000009, 44, 44, ""},
      {2000010, 45, 0, "通常変数のサイズを11個に増やしてください"},
      {2900002, 46, 46, ""},
      {2900003, 47, 0, "予備変数9のサイズを4個に増やしてください"},
      {2999999, 48, 0, "予備変数9のサイズを100000個"},
      {3000005, 1, std::nullopt, ""},
      {8000000, 5, 0, ""},
      {9100050, 4, 4, ""},
      {9100052, 9, 9, ""},
      {9100054, 12, 12, ""},
      {9100057, 3, 3, ""},
      {9179999, 1, 0, ""},
      {9180052, 5, 5, ""},
      {9180070, 5, -1, ""},
      {9190000, 1, 0, ""},
      {1000000100, 50, 50, ""},
      {1000000101, 1, std::nullopt, "ユーザDBの「変数」を格納すべき場所に「文字列変数」"},
      {1100000900, 51, 51, ""},
      {1100000101, 1, std::nullopt, "可変DBの「変数」を格納すべき場所に「文字列変数」"},
      {1300000101, 1, std::nullopt, "システムDBの「変数」を格納すべき場所に「文字列変数」"},
      {1200000000, 1, std::nullopt, "格納先 1200000000 代入値 1  変数処理:エラー"},
      {1400000000, 1, std::nullopt, "格納先 1400000000"},
      {INT32_MAX, 1, std::nullopt, "*"},
  };
  for (const Case& c : cases) {
    // The reports are checked before the read-back, so only the write's own reports are counted.
    const auto reports = Reports([&] { AssignVariable(gVariableStore, c.id, c.value); });
    ExpectReports(reports, c.report, c.id);
    if (c.readBack) {
      EXPECT_EQ(ReadVariable(gVariableStore, c.id), *c.readBack) << c.id;
    }
  }
  // The group report: location first, the message, then the id.
  const auto reports = Reports([] { AssignVariable(gVariableStore, 2000010, 1); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "@location");
  EXPECT_EQ(reports[0].line3, "2000010");
}

// Every case writes the same text. Each write that succeeds is read back, and a write that only
// reports must leave the value unread.
TEST_F(VariableStoreTest, AssignStringVariableOverEveryRange) {
  struct Case {
    std::int32_t id;
    std::optional<std::string> readBack;
    std::string report;
  };
  const Case cases[] = {
      {1500000, std::nullopt, "格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]"},
      {1599999, std::nullopt, "旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定"},
      {15000005, "text", ""},
      {15000009, "text", ""},
      {15000010, std::nullopt,
       "文字列をコモンセルフの整数域に代入しようとしました|@location|格納先 15000010"},
      {15000405, "text", ""},
      {3000000, "text", ""},
      {3999999, "text", ""},
      {9900000, std::nullopt, ""},
      {9100059, "text", ""},
      {9100058, std::nullopt, ""},
      {9189999, std::nullopt, ""},
      {1100000001, "text", ""},
      {1100000000, std::nullopt,
       "可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました"},
      {1000000000, std::nullopt, "ユーザDBの「変数」を格納すべき場所に「文字列」を"},
      {1300000000, std::nullopt, "システムDBの「変数」を格納すべき場所に「文字列」を"},
      {2000000, std::nullopt, "格納先 2000000 代入値「text」"},
      {5, std::nullopt, "格納先 5 代入値「text」"},
      {-5, std::nullopt, "格納先 -5"},
      {9190009, std::nullopt, "格納先 9190009"},
      {1200000000, std::nullopt, "格納先 1200000000"},
  };
  for (const Case& c : cases) {
    const auto reports = Reports([&] { AssignStringVariable(gVariableStore, c.id, "text"); });
    ExpectReports(reports, c.report, c.id);
    if (c.readBack) {
      EXPECT_EQ(ReadStringVariable(gVariableStore, c.id), *c.readBack) << c.id;
    }
  }
  // The write to 3999999 grew the list to 3999999 − 3000000 + 1 = 1000000 entries.
  EXPECT_EQ(gVariableStore.stringVariables.size(), 1000000u);
  EXPECT_EQ(gVariableStore.commonSelfStrings.size(), 5u);
  // The write to 9100059 replaced event 5's graphic file and set the graphics reload flag once.
  EXPECT_EQ(gFakeWorld.events[5].graphicFile, "text");
  EXPECT_EQ(gAppState.eventGraphicsReload, 1);
}

// Writing past the list's end pads the list. 3000500 makes 501 entries, with "" in each id from
// 3000010 to 3000499.
TEST_F(VariableStoreTest, StringsGrowTheListWithEmptyEntriesBetween) {
  AssignStringVariable(gVariableStore, 3000500, "far");
  EXPECT_EQ(gVariableStore.stringVariables.size(), 501u);
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000499), "");
  EXPECT_EQ(ReadStringVariable(gVariableStore, 3000500), "far");
}

// Map 7 has no entries from the fixture. 1000423 is 1000000 + 42 × 10 + 3, and its neighbour
// 1000424 still reads 0.
TEST_F(VariableStoreTest, MapSelfVariablesOfAnUntouchedMapAreMadeOnWrite) {
  gMapState.mapId = 7;
  AssignVariable(gVariableStore, 1000000 + 42 * 10 + 3, 9);
  EXPECT_EQ(ReadVariable(gVariableStore, 1000423), 9);
  EXPECT_EQ(ReadVariable(gVariableStore, 1000424), 0);
  // A map id beyond the kept maps neither stores nor claims memory.
  gMapState.mapId = kMapSelfMapLimit;
  AssignVariable(gVariableStore, 1000000, 1);
  EXPECT_EQ(ReadVariable(gVariableStore, 1000000), 0);
  // Map 7's write left 8 maps. A write at the limit leaves the count at 8 and reads back 0.
  EXPECT_EQ(gVariableStore.mapSelfValues.MapCount(), 8u);
}

// Inside a range, only some ids are strings. 1600005 to 1600009 are strings, and so are ids ending
// in 9 under 9100000, such as 9100009 and 9100019. Database ids follow each field's kind, so
// 1000000001 is a string while 1000000000 is not.
TEST_F(VariableStoreTest, IsStringVariableIdByRangeAndFieldKind) {
  const std::pair<std::int32_t, bool> cases[] = {
      {INT32_MIN, false}, {5, false},          {1600004, false},    {1600005, true},
      {1600007, true},    {1600009, true},     {1600010, false},    {2999999, false},
      {3000000, true},    {3999999, true},     {4000000, false},    {9100009, true},
      {9100019, true},    {9100018, false},    {9199999, true},     {9899999, false},
      {9900000, true},    {9999999, true},     {15000004, false},   {15000005, true},
      {15000009, true},   {15999910, false},   {1000000000, false}, {1000000001, true},
      {1000000002, true}, {1100000000, false}, {1100000001, true},  {1300000000, false},
      {1399999999, true}, {1200000000, false}, {1400000000, false}, {INT32_MAX, false},
  };
  // Only the id decides the result: no store argument is passed.
  for (const auto& [id, expected] : cases) EXPECT_EQ(IsStringVariableId(id), expected) << id;
}

// The second argument selects the row of `commonSelfValues`. With -1, with row 3 (past the three
// rows) or with a string slot such as 1600005, no pointer is returned. Past a group's end, as at
// 2000010, the result is also null.
TEST_F(VariableStoreTest, CellPointersOfTheFastForm) {
  VariableStore& s = gVariableStore;
  EXPECT_EQ(VariableCellPointer(s, 2000009, -1), &s.variableGroups[0][9]);
  EXPECT_EQ(VariableCellPointer(s, 2900002, -1), &s.variableGroups[9][2]);
  EXPECT_EQ(VariableCellPointer(s, 2000010, -1), nullptr);
  EXPECT_EQ(VariableCellPointer(s, 1600000, 2), &s.commonSelfValues[2][0]);
  EXPECT_EQ(VariableCellPointer(s, 1600099, 2), &s.commonSelfValues[2][99]);
  EXPECT_EQ(VariableCellPointer(s, 1600005, 2), nullptr);
  EXPECT_EQ(VariableCellPointer(s, 1600000, 3), nullptr);
  EXPECT_EQ(VariableCellPointer(s, 1600000, -1), nullptr);
  EXPECT_EQ(VariableCellPointer(s, 1600100, 0), nullptr);
  EXPECT_EQ(VariableCellPointer(s, 15000000, 0), nullptr);
  EXPECT_EQ(VariableCellPointer(s, 5, 0), nullptr);
  // A user-database id gives the same cell pointer as `GetDatabaseIntCell(0, 1, 0)`, not a copy of
  // it.
  EXPECT_EQ(VariableCellPointer(s, 1000000100, 0), gUserDatabase.GetDatabaseIntCell(0, 1, 0));
  EXPECT_NE(VariableCellPointer(s, 1100000000, 0), nullptr);
  EXPECT_EQ(VariableCellPointer(s, 1100000001, 0), nullptr);
  EXPECT_EQ(VariableCellPointer(s, 1200000000, 0), nullptr);
  EXPECT_EQ(VariableCellPointer(s, 1300099900, 0), nullptr);
}

// A freshly built store sizes each of its 10 groups from `kGroupSizes`, has 3 common-self value
// rows, and keeps 5 strings in row 2.
TEST_F(VariableStoreTest, InitSizesTheGroupsFromTheSystemDatabase) {
  VariableStore store;
  ASSERT_EQ(store.variableGroups.size(), 10u);
  for (int g = 0; g < 10; ++g) {
    EXPECT_EQ(store.variableGroups[static_cast<std::size_t>(g)].size(),
              static_cast<std::size_t>(zark::test::kGroupSizes[static_cast<std::size_t>(g)]));
  }
  EXPECT_EQ(store.commonSelfValues.size(), 3u);
  EXPECT_EQ(store.commonSelfStrings[2].size(), 5u);
  // With 15 types or fewer every group stays empty.
  gSystemDatabase = zark::test::MakeMemoryDatabase(kDatabaseKindSystem, std::vector<int>(15, 4));
  // `Init` reads the newly assigned system database again, so the groups come from its 15 types
  // and not from the first sizes.
  store.Init();
  for (const auto& group : store.variableGroups) EXPECT_TRUE(group.empty());
}

// Each case sets the character's eight-direction flag and writes a direction. On event 5 without
// the flag, 7 becomes 2 while 6 stays 6. On the player, 7 and 9 become 8.
TEST_F(VariableStoreTest, CharacterDirectionsFollowTheSheet) {
  struct Case {
    std::int32_t id;
    std::uint8_t eight;
    std::int32_t value;
    std::int16_t expected;
  };
  const Case cases[] = {
      {9100056, 0, 7, 2},  {9100056, 0, 6, 6},  {9100056, 1, 7, 7}, {9100056, 1, 5, 2},
      {9100056, 0, 42, 2}, {9100056, 1, -3, 1}, {9180006, 0, 7, 8}, {9180006, 0, 9, 8},
      {9180006, 0, 1, 2},  {9180006, 0, 5, 2},  {9180006, 1, 5, 2}, {9180006, 1, 3, 3},
  };
  for (const Case& c : cases) {
    // Ids below 9180000 are event 5's fields, and the rest are the player's. The cast lets one
    // reference serve both.
    Game_Character& character = c.id < 9180000 ? static_cast<Game_Character&>(gFakeWorld.events[5])
                                               : static_cast<Game_Character&>(gPlayer);
    character.eightDirectionSheet = c.eight;
    AssignVariable(gVariableStore, c.id, c.value);
    EXPECT_EQ(character.direction, c.expected) << c.id << " " << c.value;
  }
  // Only the low byte is kept: 0x1234 stores 0x34 as the player's first shadow number.
  AssignVariable(gVariableStore, 9180005, 0x1234);
  EXPECT_EQ(gPlayer.shadowNumbers[0], 0x34);
  // Any value, even one that overflows in half tiles, stores something.
  AssignVariable(gVariableStore, 9100050, INT32_MAX);
  AssignVariable(gVariableStore, 9100057, INT32_MIN);
}

}  // namespace
