// The party, sway, scroll and effect commands on small command lists: the
// party's graphics, the view's scroll targets, and every effect handed on
// with its arguments.
#include <tuple>

#include "interpreter/commands/effect_access.h"
#include "tests/interpreter/interpreter_test_support.h"
#include "tests/support/event_writer.h"

namespace {

using zark::test::gInterpreterReports;
using zark::test::InterpreterTest;
using zark::test::MakeCommand;

using PictureCall = std::tuple<int, int, int, int, int, int, int>;
// The arguments of each pictureEffect call, in the order the calls were made.
std::vector<PictureCall> gPictureCalls;
// The picture numbers the effect commands see as watched, returned through watchedPictureNumbers.
std::vector<std::int32_t> gWatched;

class PartyEffectsTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gPictureCalls.clear();
    gWatched.clear();
    // The picture hook records its calls instead of drawing. TearDown resets gEffectCommandAccess,
    // so these hooks do not reach other tests.
    gEffectCommandAccess.pictureEffect = [](int a, int b, int e, int v1, int v2, int v3, int f) {
      gPictureCalls.emplace_back(a, b, e, v1, v2, v3, f);
    };
    gEffectCommandAccess.watchedPictureNumbers = [] {
      return static_cast<const std::vector<std::int32_t>*>(&gWatched);
    };
    gTileSize = 32;
  }
  void TearDown() override {
    gEffectCommandAccess = EffectCommandAccess{};
    InterpreterTest::TearDown();
  }
  void Run(std::vector<EventCommand> commands) {
    // Code -1 closes the list. The same interpreter_ is restarted on each call and runs one frame.
    commands.push_back(MakeCommand(-1));
    interpreter_.ownCommands = std::move(commands);
    StartInterpreter(interpreter_, CommandListRef::Own(), -1, -1);
    gCommandStepCount = 0;
    RunInterpreterFrame(interpreter_);
  }
  static void SetParty(const std::vector<std::string>& graphics) {
    for (std::size_t i = 0; i < 6; ++i) {
      // Slot 0 is the player and slots 1 to 5 are followers; slots with no entry get an empty
      // graphic.
      Game_Character& c = i == 0 ? static_cast<Game_Character&>(gPlayer) : gPlayer.followers[i - 1];
      c.SetGraphic(i < graphics.size() ? graphics[i] : "");
    }
  }
  static std::vector<std::string> Party() {
    std::vector<std::string> graphics = {gPlayer.graphicFile};
    for (const Game_Character& f : gPlayer.followers) graphics.push_back(f.graphicFile);
    return graphics;
  }

  EventInterpreter interpreter_;
};

// The descriptor's low nibble selects the operation (0 remove, 1 insert, 2 replace, 3 remove by
// graphic, 4 with a sub-operation from bit 4). member counts from 1. With 0x100 the name is read
// from nameOperand.
EventCommand PartyCommand(std::int32_t descriptor, std::int32_t member = 0, std::string name = "",
                          std::int32_t nameOperand = 0) {
  return MakeCommand(270, {descriptor, member, nameOperand}, {std::move(name)});
}

TEST_F(PartyEffectsTest, PartyOperations) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    EventCommand command;
    std::vector<std::string> after;
  };
  const std::vector<std::string> full = {"a", "b", "c", "d", "e", "f"};
  // Inserting into a full party shifts later members down and drops the last, so inserting at 6
  // only replaces "f". Removing by graphic matches case exactly, so "A" stays. Closing ranks moves
  // non-empty members to the front in order. The backslash case turns the literal's escapes into
  // x\y\z.
  const Case cases[] = {
      {"insert at 6", full, PartyCommand(1, 6, "x"), {"a", "b", "c", "d", "e", "x"}},
      {"insert at 2", full, PartyCommand(1, 2, "x"), {"a", "x", "b", "c", "d", "e"}},
      {"replace", full, PartyCommand(2, 3, "x"), {"a", "b", "x", "d", "e", "f"}},
      {"remove", full, PartyCommand(0, 1), {"", "b", "c", "d", "e", "f"}},
      {"remove by graphic",
       {"a", "A", "a", "", "b", "a"},
       PartyCommand(3, 0, "a"),
       {"", "A", "", "", "b", ""}},
      {"close ranks", {"", "b", "", "d", "", ""}, PartyCommand(4), {"b", "d", "", "", "", ""}},
      {"all empty", full, PartyCommand(4 | (1 << 4)), {"", "", "", "", "", ""}},
      {"backslashes",
       {},
       PartyCommand(2, 1, "x\\\\\\\\y\x01\x02\x01\\z"),
       {"x\\y\\z", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SetParty(c.before);
    Run({c.command});
    EXPECT_EQ(Party(), c.after) << c.what;
  }
}

TEST_F(PartyEffectsTest, PartyNamesFromVariablesAndSavedLists) {
  AssignStringVariable(gVariableStore, 3000001, "hero");
  // 2000001 holds the id 3000001, so the second command reaches "hero" through one more step than
  // the first.
  AssignVariable(gVariableStore, 2000001, 3000001);
  Run({PartyCommand(2 | 0x100, 1, "", 3000001), PartyCommand(2 | 0x100, 2, "", 2000001)});
  EXPECT_EQ(Party()[0], "hero");
  EXPECT_EQ(Party()[1], "hero");
  // Sub-operation 7 saves all six graphics into PartyGraphicFiles, 1 then empties the party, and 8
  // brings "hero" back from the saved list.
  Run({PartyCommand(4 | (7 << 4)), PartyCommand(4 | (1 << 4))});
  EXPECT_EQ(gGameSystem.PartyGraphicFiles.size(), 6U);
  Run({PartyCommand(4 | (8 << 4))});
  EXPECT_EQ(Party()[1], "hero");
  Run({PartyCommand(4 | (5 << 4))});
  EXPECT_EQ(gPlayer.followers[4].opacity, 0);
  Run({PartyCommand(4 | (10 << 4)), PartyCommand(4 | (3 << 4))});
  EXPECT_EQ(gGameSystem.FollowersActive, 0);
  EXPECT_EQ(gPlayer.followersInStep, 1);
}

TEST_F(PartyEffectsTest, AMemberOutsideOneToSixIsReportedAndTheNextCommandRuns) {
  SetParty({"a"});
  gGameSystem.HeroShadowNumber = 0x103;
  const auto reports = Reports([&] {
    // Members 0 and 7 are each reported and skipped; the third command still runs and sets member
    // 2.
    Run({PartyCommand(2, 0, "x"), PartyCommand(1, 7, "x"), PartyCommand(2, 2, "next")});
  });
  ASSERT_EQ(reports.size(), 2U);
  EXPECT_EQ(reports[0].line1, "キャラ操作エラー：「0」人目以下の値が指定されました");
  EXPECT_EQ(reports[1].line2, "この指定は「6」人目以下でなければなりません");
  EXPECT_EQ(Party(), (std::vector<std::string>{"a", "next", "", "", "", ""}));
  // Changing a member sets the follower's shadow number from HeroShadowNumber 0x103 to 3 and marks
  // its loaded shadow -1.
  EXPECT_EQ(gPlayer.followers[0].shadowNumbers[0], 3);
  EXPECT_EQ(gPlayer.followers[0].loadedShadow, -1);
}

TEST_F(PartyEffectsTest, ScrollDistancesAndBackToThePlayer) {
  gMapState.mapData.header.width = 20;
  gMapState.mapData.header.height = 15;
  // The interpreter waits while the map scrolls.
  zark::test::gFakeWorld.scrolling = true;
  Run({MakeCommand(281, {0x100, 3, 0})});
  zark::test::gFakeWorld.scrolling = false;
  EXPECT_EQ(gMapState.scrollLeftX, 384);
  EXPECT_EQ(gMapState.scrollDirX, 6);
  EXPECT_EQ(interpreter_.waitScroll, 1);
  Run({MakeCommand(281, {0x200, 3, -1})});
  EXPECT_EQ(gMapState.scrollLeftX, 12);
  EXPECT_EQ(gMapState.scrollLeftY, 4);
  // Huge distances saturate instead of wrapping.
  AssignVariable(gVariableStore, 2000001, 100000000);
  Run({MakeCommand(281, {0, 2000001, 0})});
  EXPECT_EQ(gMapState.scrollLeftX, 2147483647);
  // On a 20 x 15 map back to the player always ends at 0, 0.
  gPlayer.x = 30;
  gPlayer.y = 20;
  gMapState.scrollX = 100;
  gMapState.scrollY = 0;
  // On a 20 x 15 map with scrollX 100, going back to the player leaves 100 pixels to scroll left
  // and none vertically.
  Run({MakeCommand(281, {1, 0, 0})});
  EXPECT_EQ(gMapState.scrollDirX, 4);
  EXPECT_EQ(gMapState.scrollLeftX, 100);
  EXPECT_EQ(gMapState.scrollLeftY, 0);
  Run({MakeCommand(281, {2}), MakeCommand(281, {9})});
  EXPECT_EQ(gGameSystem.ScrollLocked, 1);
}

TEST_F(PartyEffectsTest, CharacterEffects) {
  // Operand -2 is the player.
  Run({MakeCommand(290, {1 | (0 << 4), 20, -2, 0, 300, -300, 50})});
  EXPECT_EQ(gPlayer.colorEffect, 200 * 65536 + 0 * 256 + 150);
  EXPECT_EQ(gPlayer.colorEffectFrames, 20);
  Run({MakeCommand(290, {1 | (8 << 4), 0, -2, 0, 5})});
  EXPECT_EQ(gPlayer.animateAtRest, 1);
  Run({MakeCommand(290, {1 | (8 << 4), 0, -2, 0, -3})});
  EXPECT_EQ(gPlayer.animateAtRest, 0);
  Run({MakeCommand(290, {1 | (6 << 4), 0, -2, 0, 7}),
       MakeCommand(290, {1 | (5 << 4), 0, -2, 0, 4})});
  EXPECT_EQ(gPlayer.heightOffset, 7);
  EXPECT_EQ(gPlayer.fixedCell, 4);
  Run({MakeCommand(290, {1 | (50 << 4), 0, -2}, {"new.png"})});
  EXPECT_EQ(gPlayer.graphicFile, "new.png");
  // No character: nothing.
  Run({MakeCommand(290, {1 | (6 << 4), 0, 55, 0, 9})});
  EXPECT_EQ(gPlayer.heightOffset, 7);
}

TEST_F(PartyEffectsTest, ScreenAndPictureEffectsAreHandedOn) {
  Run({MakeCommand(290, {2, 30, 0, 0, 100, 200, 0})});
  EXPECT_EQ(gMapState.zoomTarget, 1);
  Run({MakeCommand(290, {0 | (7 << 4), 15, 10, 1, 4, 5, 6})});
  Run({MakeCommand(290, {3 | (0 << 4), 9, 0, 0, 1, 2, 3})});
  Run({MakeCommand(290, {3 | (1 << 4), 9, 20, 5, 1, 2, 3})});
  // The tuples follow the hook's order: a, b, effect, three values, frames. Screen effect 7 passes
  // its two numbers through. Picture sub-operation 0 covers every picture as the range from
  // -2147483647 to 2147483646, while sub-operation 1 passes the given range 5 to 20.
  const std::vector<PictureCall> expected = {
      {1, 10, 7, 4, 5, 6, 15},
      {-2147483647, 2147483646, 1002, 1, 2, 3, 9},
      {5, 20, 1001, 1, 2, 3, 9},
  };
  EXPECT_EQ(gPictureCalls, expected);
  Run({MakeCommand(290, {3 | (9 << 4)})});
  EXPECT_EQ(gGameSystem.MapMaskUse, 1);
}

TEST_F(PartyEffectsTest, MaskMarksReachFollowersThePlayerAndTheRunningEvent) {
  for (int id : {-1, 3, 7}) {
    MapEvent record;
    // The first record gets id 4, matching the interpreter's running map event, which the -1
    // operand marks together with the player and followers.
    record.id = id == -1 ? 4 : id;
    gMapState.events.emplace_back();
    gMapState.events.back().mapEvent = record;
  }
  interpreter_.mapEventId = 4;
  interpreter_.ownCommands = {MakeCommand(290, {3 | (7 << 4), 0, -1, -7}), MakeCommand(-1)};
  StartInterpreter(interpreter_, CommandListRef::Own(), 4, -1);
  RunInterpreterFrame(interpreter_);
  for (const Game_Character& f : gPlayer.followers) EXPECT_EQ(f.maskDrawn, 1);
  EXPECT_EQ(gPlayer.maskDrawn, 1);
  EXPECT_EQ(gMapState.events[0].maskDrawn, 1);
  EXPECT_EQ(gMapState.events[1].maskDrawn, 0);
  EXPECT_EQ(gMapState.events[2].maskDrawn, 0);
}

TEST_F(PartyEffectsTest, WatchedPicturesAreTracedOnlyWhileTheDebugWindowIsOpen) {
  // Only watched numbers inside the command's range are traced: 5 falls in the range from 1 to 10,
  // and 50 does not.
  gWatched = {5, 50, -3};
  Run({MakeCommand(290, {0, 0, 1, 10})});
  EXPECT_TRUE(gDebugLogText.empty());
  gDebugWindow = 1;
  // Range bounds passed in reverse order (10, 1) still trace picture 5.
  Run({MakeCommand(290, {0, 0, 10, 1})});
  EXPECT_NE(gDebugLogText.find("# PictureWatch=> 5 <Effect>"), std::string::npos);
  EXPECT_EQ(gDebugLogText.find("50"), std::string::npos);
}

}  // namespace
