// Operands and stores as the commands make them: relative ids rebased on the
// running interpreter, the start map of map self variables, the growth of
// the variable database, and the watch trace.
#include "tests/interpreter/interpreter_test_support.h"

namespace {

using zark::test::gFakeWorld;
using zark::test::InterpreterTest;

class OperandsTest : public InterpreterTest {
 protected:
  EventInterpreter Running(std::int32_t mapEventId, std::int32_t commonEventId) {
    EventInterpreter in;
    in.ownCommands = {EventCommand{}};
    StartInterpreter(in, CommandListRef::Own(), mapEventId, commonEventId);
    return in;
  }
};

TEST_F(OperandsTest, RelativeIdsAreRebasedOnTheRunningEvents) {
  gFakeWorld.events[4].x = 6;
  gFakeWorld.events[4].graphicFile = "four.png";
  EventInterpreter both = Running(4, 2);
  StoreVariableTraced(both, 1100003, 77);
  EXPECT_EQ(gVariableStore.mapSelfValues.Read(1, 4, 3), 77);
  EXPECT_EQ(OperandValue(both, 1100003), 77);
  StoreVariableTraced(both, 1600011, 78);
  EXPECT_EQ(gVariableStore.commonSelfValues[2][11], 78);
  EXPECT_EQ(OperandValue(both, 1600011), 78);
  StoreStringVariableTraced(both, 1600006, "mine");
  EXPECT_EQ(gVariableStore.commonSelfStrings[2][1], "mine");
  EXPECT_EQ(StringOperandValue(both, 1600006), "mine");
  EXPECT_EQ(OperandValue(both, 9190002), 6);
  EXPECT_EQ(StringOperandValue(both, 9190009), "four.png");
  EXPECT_EQ(OperandValue(both, 12345), 12345);

  // Without a map event: the arithmetic is applied as written.
  EventInterpreter common = Running(-1, 0);
  EXPECT_EQ(OperandValue(common, 1100003), 999993);
  const auto reports = Reports([&] { StoreVariableTraced(common, 1100003, 5); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].line1.find("呼出元マップEvがありませんでした => 1100003"),
            std::string::npos);
  EXPECT_EQ(OperandValue(common, 9190000), 0);
  // A map event reading a relative common self variable names nothing.
  EventInterpreter map = Running(4, -1);
  EXPECT_EQ(OperandValue(map, 1600001), 0);
  // String operands do not rebase the map-event self form.
  EXPECT_EQ(StringOperandValue(map, 1100003), "<<ERROR>>");
}

TEST_F(OperandsTest, MapEventsKeepTheirStartMapAcrossATransfer) {
  struct Case {
    int version;
    std::int32_t commonEventId;
    // The map whose self variable the common event reads after the transfer.
    int expectedMap;
  };
  const Case cases[] = {{316, 0, 1}, {317, 0, 2}, {317, -1, 1}, {316, -1, 1}};
  for (const Case& c : cases) {
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(c.version);
    gVariableStore = VariableStore{};
    gMapState.mapId = 1;
    EventInterpreter in = Running(3, c.commonEventId);
    gMapState.mapId = 2;
    StoreVariableTraced(in, 1000031, 5);
    ASSERT_GT(gVariableStore.mapSelfValues.MapCount(), static_cast<std::size_t>(c.expectedMap));
    EXPECT_EQ(gVariableStore.mapSelfValues.Read(static_cast<std::size_t>(c.expectedMap), 3, 1), 5)
        << c.version << " " << c.commonEventId;
    EXPECT_EQ(OperandValue(in, 1000031), 5);
    // No override is left behind, whatever path consumed the operand.
    (void)StringOperandValue(in, 3000000);
    (void)OperandValue(in, 1100000000);
    EXPECT_EQ(gVariableStore.mapOverride, -1);
    EXPECT_EQ(ReadVariable(gVariableStore, 1000031), c.expectedMap == 2 ? 5 : 0);
  }
}

TEST_F(OperandsTest, VariableDatabaseGrowsOnReadOnlyBeforeItsVersion) {
  struct Case {
    int version;
    bool snapshot;
    std::int32_t countAfterRead;
  };
  const Case cases[] = {{318, false, 6}, {319, false, 3}, {318, true, 3}};
  for (const Case& c : cases) {
    gBasicInfo.values[kValueDataVersion] = static_cast<std::int16_t>(c.version);
    gVariableDatabase = zark::test::MakeMemoryDatabase(kDatabaseKindVariable, {3});
    Database snapshot = zark::test::MakeMemoryDatabase(kDatabaseKindVariable, {3});
    Database& target = c.snapshot ? snapshot : gVariableDatabase;
    Database* given = c.snapshot ? &snapshot : nullptr;
    (void)Reports([&] { (void)ReadVariable(gVariableStore, 1100000500, given); });
    EXPECT_EQ(target.GetDatabaseDataCount(0), c.countAfterRead) << c.version << c.snapshot;
    (void)Reports([&] { (void)ReadStringVariable(gVariableStore, 1100000501, given); });
    EXPECT_EQ(target.GetDatabaseDataCount(0), c.countAfterRead) << c.version << c.snapshot;
    // A write always grows the type it writes.
    AssignVariable(gVariableStore, 1100000900, 4, given);
    EXPECT_EQ(target.GetDatabaseDataCount(0), 10);
    EXPECT_EQ(ReadVariable(gVariableStore, 1100000900, given), 4);
    AssignStringVariable(gVariableStore, 1100001101, "x", given);
    EXPECT_EQ(target.GetDatabaseDataCount(0), 12);
  }
}

TEST_F(OperandsTest, WatchedStoresAreTracedWithTheValueAsItIs) {
  gDebugWindow = 1;
  gWatchedVariableIds = {3000001, 2000002, 3000001};
  gRunningMapEventId = 4;
  gRunningCommonEventId = -1;
  gRunningLine = 12;
  EventInterpreter in = Running(4, -1);
  StoreStringVariableTraced(in, 3000001, "100%s done %d");
  StoreVariableTraced(in, 2000002, -7);
  StoreVariableTraced(in, 2000003, 1);
  const std::string entry = "# ValWatch=>  3000001 = 100%s done %d\r\n     -->[MapEv4/12行]\r\n";
  // The log holds the game's code page.
  EXPECT_EQ(
      gDebugLogText,
      Utf8ToCodePage(entry + entry + "# ValWatch=>  2000002 = -7\r\n     -->[MapEv4/12行]\r\n",
                     GameLocale()));
  EXPECT_EQ(gDebugWindowDirty, 1);
  EXPECT_EQ(gVariableStore.stringVariables[1], "100%s done %d");
  // Closed window: no trace.
  gDebugWindow = 0;
  gDebugLogText.clear();
  StoreVariableTraced(in, 2000002, 1);
  EXPECT_EQ(gDebugLogText, "");
}

}  // namespace
