// The variable operation plus: character fields, positions on the map with
// the one-time warning, the other values that need no later subsystem, the
// indirect target and the assignment kinds. The map, sound and picture
// values come through stand-in sources.
#include "interpreter/commands/handlers.h"
#include "interpreter/value_sources.h"
#include "platform/system/system_info.h"
#include "tests/interpreter/command_list_test.h"

namespace {

using zark::test::CommandListTest;
using zark::test::End;
using zark::test::gFakeWorld;
using zark::test::kVar0;
using zark::test::MakeCommand;

// Packs the operation flags: loose bits in the low byte, the assignment kind from bit 8 and the
// value source from bit 12. Callers add a query number from bit 16 themselves.
std::int32_t PlusFlags(std::int32_t source, std::int32_t kind = 0, std::int32_t bits = 0) {
  return bits | (kind << 8) | (source << 12);
}

// What the stand-in sources were asked and give.
struct Sources {
  // Map size in tiles, as returned by mapWidth and mapHeight.
  std::int32_t width = 10;
  std::int32_t height = 8;
  // Returned for character fields 6 and 7, which the on-screen field reads.
  std::int32_t screenX = 0;
  std::int32_t screenY = 0;
  // The fields asked of characterField, in order.
  std::vector<std::int32_t> asked;
};
Sources gSources;

class SetVariablePlusTest : public CommandListTest {
 protected:
  // Each test begins with no warning shown yet, test play and the stop setting off, and a 320 x
  // 240 screen of 16-pixel tiles at scale 1. OnScreenField relies on these.
  void SetUp() override {
    CommandListTest::SetUp();
    gSources = Sources{};
    gOffMapWarningShown = false;
    gTestPlay = 0;
    gStopOnErrorPosition = 0;
    gTileSize = 16;
    gWindowScale = 1;
    gScreenWidth = 320;
    gScreenHeight = 240;
  }
  void TearDown() override {
    // Restores the least sources so the installed lambdas do not outlive the test.
    gValueSourceAccess = LeastValueSourceAccess();
    gOffMapWarningShown = false;
    gTestPlay = 0;
    CommandListTest::TearDown();
  }

  static void InstallSources() {
    ValueSourceAccess access = LeastValueSourceAccess();
    access.mapWidth = [] { return gSources.width; };
    access.mapHeight = [] { return gSources.height; };
    // Any field other than 6 or 7 gives 100 plus the field. A result such as 109 shows the field
    // was passed straight to this source.
    access.characterField = [](Game_Character&, std::int32_t field) {
      gSources.asked.push_back(field);
      if (field == 6) return gSources.screenX;
      if (field == 7) return gSources.screenY;
      return 100 + field;
    };
    // The result encodes its inputs, showing what reached the source: query 3 at (4, 2) without
    // half tiles gives 3420.
    access.positionQuery = [](std::int32_t query, std::int32_t x, std::int32_t y, bool half) {
      return query * 1000 + x * 100 + y * 10 + (half ? 1 : 0);
    };
    // Picture 3, property 4 gives 34, the value the assignment cases build on.
    access.pictureState = [](std::int32_t number, std::int32_t property) {
      return number * 10 + property;
    };
    gValueSourceAccess = access;
  }

  // Variable 0 after command 124 with these arguments.
  std::int32_t Plus(std::int32_t flags, std::int32_t a3, std::int32_t a4 = 0) {
    // Target variable 0, then the flags, a3 and a4. In the character tests an a3 of -2 selects the
    // player.
    Run({MakeCommand(124, {kVar0, flags, a3, a4}), End()});
    return Variable(0);
  }
};

TEST_F(SetVariablePlusTest, CharacterFields) {
  InstallSources();
  // Fields 2 and 3 give x and y wrapped by twice the map size, and fields 0 and 1 give half of
  // those. Traced: x -2 wraps by 20 to 18, and field 0 gives 9; y 5 gives 5 and 2.
  gPlayer.x = -2;
  gPlayer.y = 5;
  gPlayer.heightOffset = 12;
  gPlayer.direction = 8;
  gPlayer.shadowNumbers = {3};
  struct Case {
    std::int32_t field, expected;
  };
  // Field 4 gives the height offset, 5 the direction and 8 the first shadow number. Fields 9 to 22
  // come from the source, while 23 gives 0 rather than 123.
  const Case cases[] = {{0, 9}, {1, 2},   {2, 18},   {3, 5},    {4, 12},   {5, 8},
                        {8, 3}, {9, 109}, {10, 110}, {16, 116}, {22, 122}, {23, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Plus(PlusFlags(1), -2, c.field), c.expected) << c.field;
  }
  gPlayer.shadowNumbers.clear();
  // An empty shadow list gives -1.
  EXPECT_EQ(Plus(PlusFlags(1), -2, 8), -1);
  // A character that is not there gives -1.
  EXPECT_EQ(Plus(PlusFlags(1), 77, 0), -1);
  // A map of width 0 leaves the positions unwrapped.
  gSources.width = 0;
  // With width 0 nothing wraps: x 7 gives 7 for field 2 and 3 for field 0.
  gPlayer.x = 7;
  EXPECT_EQ(Plus(PlusFlags(1), -2, 0), 3);
  EXPECT_EQ(Plus(PlusFlags(1), -2, 2), 7);
}

TEST_F(SetVariablePlusTest, OnScreenField) {
  InstallSources();
  struct Case {
    std::int32_t screenX, screenY, expected;
  };
  // A 320 x 240 screen, tiles of 16, a map of 40 x 30 tiles.
  const Case cases[] = {{-15, 0, 1}, {-16, 0, 0}, {100, 100, 1}, {335, 0, 1}, {160 + 5, 0, 1},
                        {0, -16, 0}, {0, 127, 1}, {0, 271, 1},   {0, 272, 0}};
  // Edges checked by the cases: screen x -15 is on screen and -16 is off, y -16 is off, y 271 is
  // on and 272 is off. A result of 1 means on screen.
  gSources.width = 40;
  gSources.height = 30;
  for (const Case& c : cases) {
    gSources.screenX = c.screenX;
    gSources.screenY = c.screenY;
    EXPECT_EQ(Plus(PlusFlags(1), -2, 11), c.expected) << c.screenX << "," << c.screenY;
  }
  // Positions wrap by the map's size in pixels.
  gSources.width = 10;
  // A 10-tile map is 160 pixels wide, so 484 wraps to 4, which is on screen.
  gSources.screenX = 160 * 3 + 4;
  gSources.screenY = 0;
  EXPECT_EQ(Plus(PlusFlags(1), -2, 11), 1);
}

TEST_F(SetVariablePlusTest, PositionsAndTheOneTimeWarning) {
  InstallSources();
  // Query 3 at tile (4, 2); with bit 5 in half tiles.
  EXPECT_EQ(Plus(PlusFlags(2) | (3 << 16), 4, 2), 3420);
  // Source 2 hands the query, x and y to positionQuery. Bit 5 (value 32) asks for half tiles,
  // which adds the final 1.
  EXPECT_TRUE(
      Reports([&] { EXPECT_EQ(Plus(PlusFlags(2, 0, 32) | (3 << 16), 4, 2), 3421); }).empty());
  // Test play enables the off-map warning. x 10 lies outside a 10 x 8 map, and the report quotes
  // the position and the limits.
  gTestPlay = 1;
  auto reports = Reports([&] { Plus(PlusFlags(2), 10, 0); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line2, "指定した位置 X 10 Y 0  （マップ限界 X 10  Y 8）");
  // The warning shows once: -1 is also off the map, yet it reports nothing.
  EXPECT_TRUE(Reports([&] { Plus(PlusFlags(2), -1, 0); }).empty());
  // Half tiles double the limits; older data and the stop setting show nothing.
  gOffMapWarningShown = false;
  // Half tiles double the limits to 20 x 16, so (19, 15) is inside.
  EXPECT_TRUE(Reports([&] { Plus(PlusFlags(2, 0, 32), 19, 15); }).empty());
  gStopOnErrorPosition = 1;
  EXPECT_TRUE(Reports([&] { Plus(PlusFlags(2), 10, 0); }).empty());
  gStopOnErrorPosition = 0;
  // A data version of 229 keeps the warning off as well.
  gBasicInfo.values[kValueDataVersion] = 229;
  EXPECT_TRUE(Reports([&] { Plus(PlusFlags(2), 10, 0); }).empty());
}

TEST_F(SetVariablePlusTest, LeastSourcesGiveZeroOrMinusOne) {
  // Without installed sources, queries 1 and 11 give -1 and query 5 gives 0. Source 3 gives 0 for
  // value 3 and -1 for value 13, and pictures give 0.
  EXPECT_EQ(Plus(PlusFlags(2) | (1 << 16), 1, 1), -1);
  EXPECT_EQ(Plus(PlusFlags(2) | (11 << 16), 1, 1), -1);
  EXPECT_EQ(Plus(PlusFlags(2) | (5 << 16), 1, 1), 0);
  EXPECT_EQ(Plus(PlusFlags(3), 3), 0);
  EXPECT_EQ(Plus(PlusFlags(3), 13), -1);
  EXPECT_EQ(Plus(PlusFlags(4), 1, 2), 0);
}

TEST_F(SetVariablePlusTest, MapValuesFromTheMapState) {
  // Source 3 values 15, 16, 25 and 26 read the width, height, tile set and event count straight
  // from the map state.
  gMapState.mapData.header.width = 12;
  gMapState.mapData.header.height = 9;
  gMapState.mapData.header.tileSetId = 3;
  gMapState.events.resize(4);
  EXPECT_EQ(Plus(PlusFlags(3), 15), 12);
  EXPECT_EQ(Plus(PlusFlags(3), 16), 9);
  EXPECT_EQ(Plus(PlusFlags(3), 25), 3);
  EXPECT_EQ(Plus(PlusFlags(3), 26), 4);
  gPlayer.characterId = 77;
  // x -4 wraps by twice the width, 24, to 20, and field 0 halves it to 10.
  gPlayer.x = -4;
  EXPECT_EQ(Plus(PlusFlags(1), -2, 10), 77);
  EXPECT_EQ(Plus(PlusFlags(1), -2, 0), 10);
  // Without a sprite the slides read 0.
  gPlayer.slideX = 5;
  // slideX is set, yet field 21 reads 0 because there is no sprite.
  EXPECT_EQ(Plus(PlusFlags(1), -2, 21), 0);
}

TEST_F(SetVariablePlusTest, PositionQueriesOfTheMapState) {
  // A 4 x 3 map of chip 0 (tile id 32); layer 1 holds chip 5 (id 37, tag 7,
  // attribute bits 4 and 9) at tile (2, 1); layer 2 an id beyond the table
  // at (0, 0).
  gMapState.mapId = 1;
  // Events sit at (4, 2) in half tiles, which is tile (2, 1). Query 1 finds event 6 there because
  // event 4 is erased, and it gives -1 at half position (5, 2).
  gMapState.mapData.header.width = 4;
  gMapState.mapData.header.height = 3;
  gMapState.mapData.layers.assign(3, MapLayer(4, 3, 0));
  gMapState.mapData.layers[1][2][1] = 5;
  gMapState.mapData.layers[2][0][0] = 100;
  gMapState.chipTags.assign(64, 0);
  gMapState.chipTags[37] = 7;
  gMapState.chipAttributes.assign(64, 0);
  gMapState.chipAttributes[37] = (1 << 4) | (1 << 9);
  gMapState.events.resize(2);
  gMapState.events[0].mapEvent.id = 4;
  gMapState.events[0].erased = 1;
  gMapState.events[1].mapEvent.id = 6;
  for (Game_Event& event : gMapState.events) {
    event.x = 4;
    event.y = 2;
  }
  struct Case {
    std::int32_t query;
    bool half;
    std::int32_t x, y, expected;
  };
  // Query 0 gives tag 7 at (2, 1) and 0 at (0, 0), where layer 2 holds an id beyond the table.
  // Query 18 gives chip 5 at (2, 1). Query 19 at (0, 0) gives -1.
  const Case cases[] = {{0, false, 2, 1, 7},  {0, true, 4, 2, 7},   {0, false, 0, 0, 0},
                        {1, false, 2, 1, 6},  {1, true, 4, 2, 6},   {1, true, 5, 2, -1},
                        {8, false, 2, 1, 0},  {9, false, 2, 1, 7},  {9, true, 4, 2, 7},
                        {17, false, 2, 1, 0}, {18, false, 2, 1, 5}, {19, false, 0, 0, -1},
                        {20, false, 2, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Plus(PlusFlags(2, 0, c.half ? 32 : 0) | (c.query << 16), c.x, c.y), c.expected)
        << c.query << " " << c.half << " " << c.x << "," << c.y;
  }
}

TEST_F(SetVariablePlusTest, OtherValues) {
  gMapState.mapId = 7;
  gGameSystem.RequestedBgmId = 3;
  gGameSystem.RequestedBgsId = 5;
  gAppState.byNameSoundBase = {5, 5, 0};
  gInput.mouseLeftPressed = 1;
  gInput.mouseLeft = 1;
  gInput.mouseRight = 1;
  gInput.wheel = -120;
  gInput.mouseDX = 4;
  gInput.mouseDY = -6;
  gInput.mouseX = 33;
  gInput.mouseY = 44;
  struct Case {
    std::int32_t number, expected;
  };
  // Number 0 gives the map id, 1 the requested BGM id, 10 the wheel's raw -120, 11 and 12 the
  // mouse deltas, and 20 and 21 the mouse position.
  const Case cases[] = {{0, 7},  {1, 3},   {2, -1}, {7, 2},  {8, 1},   {9, 0},   {10, -120},
                        {11, 4}, {12, -6}, {14, 4}, {17, 2}, {20, 33}, {21, 44}, {27, 0}};
  for (const Case& c : cases) {
    // Each number runs on the interpreter started afresh, with the step count reset before the
    // frame.
    in.ownCommands = {MakeCommand(124, {kVar0, PlusFlags(3), c.number, 0}), End()};
    StartInterpreter(in, CommandListRef::Own(), 4, 2);
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
    EXPECT_EQ(Variable(0), c.expected) << c.number;
  }
  // Memory figures in MiB.
  EXPECT_GT(Plus(PlusFlags(3), 22), 0);
  EXPECT_GT(Plus(PlusFlags(3), 23), 0);
  // A pending transfer (which holds the frames) gives its target map.
  gAppState.transferPending = 1;
  gAppState.transferMapId = 9;
  // With a transfer pending, value 0 gives the target map 9 instead of map 7. The handler is
  // called directly on the command.
  const EventCommand command = MakeCommand(124, {kVar0, PlusFlags(3), 0, 0});
  in.currentCommand = &command;
  EXPECT_TRUE(CmdSetVariablePlus(in));
  EXPECT_EQ(Variable(0), 9);
}

// By the game's character set; the message-language byte plays no part.
TEST_F(SetVariablePlusTest, LanguageByCharacterSet) {
  // Indexed by character set 0..10. Sets outside that range give 0, and 105 is taken modulo 100,
  // giving set 5's answer of 2.
  const std::int32_t expected[] = {1, 1, 6, 5, 4, 2, 3, 0, 0, 0, 5};
  gBasicInfo.options[kOptionLanguage] = 1;
  for (int option = 0; option <= 10; ++option) {
    gBasicInfo.options[kOptionCharacterSet] = static_cast<std::int8_t>(option);
    EXPECT_EQ(Plus(PlusFlags(3), 24), expected[option]) << option;
  }
  for (const int option : {11, 99, -1}) {
    gBasicInfo.options[kOptionCharacterSet] = static_cast<std::int8_t>(option);
    EXPECT_EQ(Plus(PlusFlags(3), 24), 0) << option;
  }
  gBasicInfo.options[kOptionCharacterSet] = 105;
  EXPECT_EQ(Plus(PlusFlags(3), 24), 2) << "modulo 100";
  gBasicInfo.options[kOptionCharacterSet] = 1;
  // Restores both options so later tests see them as before.
  gBasicInfo.options[kOptionLanguage] = 0;
}

TEST_F(SetVariablePlusTest, RunningMainInterpreterChild) {
  // With no main interpreter running, both values give -1.
  EXPECT_EQ(Plus(PlusFlags(3), 18), -1);
  EXPECT_EQ(Plus(PlusFlags(3), 19), -1);
  gMainInterpreter.ownCommands = {End()};
  StartInterpreter(gMainInterpreter, CommandListRef::Own(), 6, -1);
  gMainInterpreter.pc = 0;
  // A running main interpreter with no children gives its event id, 6.
  EXPECT_EQ(Plus(PlusFlags(3), 18), 6);
  EventInterpreter child;
  child.commonEventId = 2;
  child.pc = 5;
  gMainInterpreter.children.push_back(child);
  // With a child present, value 18 gives 500000 plus the child's common event id 2, and value 19
  // gives the child's pc, 5.
  EXPECT_EQ(Plus(PlusFlags(3), 18), 500002);
  EXPECT_EQ(Plus(PlusFlags(3), 19), 5);
}

TEST_F(SetVariablePlusTest, TargetsAndAssignmentKinds) {
  InstallSources();
  // Indirect: a plain number names a normal variable.
  SetVariable(1, 5);
  // Bit 4 (value 16) makes the target indirect. Variable 1 holds 5, so variable 5 gets the picture
  // value 34. When variable 1 holds 2000006 instead, variable 6 is written.
  Run({MakeCommand(124, {2000001, PlusFlags(4, 0, 16), 3, 4}), End()});
  EXPECT_EQ(Variable(5), 34);
  SetVariable(1, 2000006);
  Run({MakeCommand(124, {2000001, PlusFlags(4, 0, 16), 3, 4}), End()});
  EXPECT_EQ(Variable(6), 34);
  struct Case {
    std::int32_t t, kind, bits, expected;
  };
  // The picture stand-in gives 34.
  const Case cases[] = {{10, 1, 0, 44},        {10, 2, 0, -24},
                        {10, 3, 0, 340},       {68, 4, 0, 2},
                        {70, 5, 0, 2},         {10, 6, 0, 34},
                        {10, 7, 0, 10},        {10, 8, 0, 34},
                        {10, 9, 0, 10},        {2000000000, 1, 0, 2000000000},
                        {999990, 1, 1, 999999}};
  // Each case sets variable 0 to t and then applies its kind with 34. Kind 1 adds (44), 2
  // subtracts (-24), 3 multiplies (340), 4 divides (68 / 34 = 2) and 5 takes the remainder (70 %
  // 34 = 2). Kinds 6 and 8 give 34, and 7 and 9 give 10. Adding to 2000000000 leaves it unchanged,
  // and bit 0 caps 999990 + 34 at 999999.
  for (const Case& c : cases) {
    SetVariable(0, c.t);
    EXPECT_EQ(Plus(PlusFlags(4, c.kind, c.bits), 3, 4), c.expected) << c.kind;
  }
  // Source kinds other than 1 to 4 store nothing.
  SetVariable(0, 10);
  // Source 5 and source 0 store nothing, so variable 0 keeps its 10.
  EXPECT_EQ(Plus(PlusFlags(5), 3, 4), 10);
  EXPECT_EQ(Plus(PlusFlags(0), 3, 4), 10);
}

}  // namespace
