// The picture command's argument decoding, its PictureWatch lines, the
// screen-colour command and the transition commands, on small commands.
#include <gtest/gtest.h>

#include "interpreter/commands/handlers.h"
#include "pictures/picture_list.h"
#include "tests/interpreter/interpreter_test_support.h"

namespace zark::test {
namespace {

// Bits 4..7 of the first argument pick what a show draws. This value gives a shape (isShape 1 with
// the "<SQUARE>" text), 2 << 4 gives a compiled string, and 0 gives a file named by the text, as
// the tests below check.
constexpr int kShapeShow = 3 << 4;
// With this bit the command touches every picture between the number argument and the end argument
// at index 15, given in either order. With no end argument, only the numbered picture is touched.
constexpr int kRange = 1 << 24;
constexpr int kScroll = 1 << 25;
// On a move, the move test shows this form leaves the zoom as it was, even when a new zoom of 300
// is given.
constexpr int kCorner = 1 << 26;
// Read back as tileFrameEdges.
constexpr int kTiled = 1 << 27;

class PictureCommandTest : public InterpreterTest {
 protected:
  // The picture list and the watch set are globals, so each test starts and ends with both
  // emptied. Otherwise pictures left by one test would appear in Numbers() of the next.
  void SetUp() override {
    InterpreterTest::SetUp();
    gPictureList.Reset(true);
    gWatchedPictureNumbers.clear();
  }
  void TearDown() override {
    gPictureList.Reset(true);
    gWatchedPictureNumbers.clear();
    InterpreterTest::TearDown();
  }
  // Each call builds its own command and a fresh interpreter, so nothing carries between calls
  // except the globals. An empty text adds no text entry at all, which the string-variable and
  // move cases rely on. The handler's own result is returned.
  static bool Run(CommandHandler handler, std::vector<std::int32_t> args,
                  const std::string& text = "") {
    EventCommand command;
    command.arguments = args;
    if (!text.empty()) command.texts.push_back(text);
    EventInterpreter interpreter;
    interpreter.currentCommand = &command;
    return handler(interpreter);
  }
  // Command 150 with 20 arguments: the given ones, zoom Y 0 and no corners.
  static void Picture150(int a1, int number, int duration, int pattern, int opacity, int x, int y,
                         int zoom, int colour, int delay, int end,
                         const std::string& text = "<SQUARE>", std::vector<int> extra = {}) {
    // Fixed slots: index 4 is 10 (read back as divisionsX) and index 5 is 20. Indices 11 and 12
    // are 0; index 12 is where a string-variable id goes in the file-name test. Anything in extra
    // lands from index 16 on.
    std::vector<std::int32_t> args = {150, a1, number, duration, 10, 20,     pattern, opacity,
                                      x,   y,  zoom,   0,        0,  colour, delay,   end};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_TRUE(Run(CmdPicture, args, text));
  }
  // Returns nullptr when no record has the number, which the ASSERT_NE checks rely on. Callers
  // that dereference directly assume the record exists.
  static const Picture* Find(int number) {
    for (const Picture& p : gPictureList.pictures) {
      if (p.number == number) return &p;
    }
    return nullptr;
  }
  // Numbers come out in list order. The expectations therefore also show the list is kept
  // ascending: number 7 with end 5 yields {5, 6, 7}.
  static std::vector<int> Numbers() {
    std::vector<int> numbers;
    for (const Picture& p : gPictureList.pictures) numbers.push_back(p.number);
    return numbers;
  }
};

TEST_F(PictureCommandTest, AShowDecodesItsArguments) {
  // Blend 2, anchor 1, zoom form 3, scroll bit, colour from args 16..18.
  Picture150(kShapeShow | 2 << 8 | 1 << 12 | 3 << 20 | kRange | kScroll, 7, 0, 1, 200, 30, 40, 150,
             0x2000000, 0, 5, "<SQUARE>", {250, -5, 100, 80});
  // Zoom form 3 traced: X takes the zoom argument 150 and Y takes index 19 of the extras, 80.
  // Picture 6 is a middle member of the range and carries the same decoded values.
  EXPECT_EQ(Numbers(), (std::vector<int>{5, 6, 7}));
  const Picture& p = *Find(6);
  EXPECT_EQ(p.isShape, 1);
  EXPECT_EQ(p.divisionsX, 10);
  EXPECT_EQ(p.blendMode, 2);
  EXPECT_EQ(p.anchor, 1);
  EXPECT_EQ(p.followsScroll, 1);
  EXPECT_EQ(p.opacity, 200);
  EXPECT_EQ(p.x, 30.0);
  EXPECT_EQ(p.zoomX, 150.0);
  EXPECT_EQ(p.zoomY, 80.0);
  EXPECT_EQ(p.colourR, 255);
  EXPECT_EQ(p.colourG, -255);
  EXPECT_EQ(p.colourB, 0);
}

// Each case is one show with zoom 150 and a zoom Y argument of 0. Form 0 (the last two cases) puts
// 150 on both axes, form 1 only on Y, form 2 only on X, and forms 4 and 9 leave both at 100.
TEST_F(PictureCommandTest, ZoomFormsRangesAndFlags) {
  struct Case {
    int a1;
    int count;  // arguments stored
    std::vector<int> numbers;
    double zoomX, zoomY;
    int follows, tiled;
  };
  const Case cases[] = {
      {kShapeShow | 1 << 20, 20, {5}, 100, 150, 0, 0},
      {kShapeShow | 2 << 20, 20, {5}, 150, 100, 0, 0},
      {kShapeShow | 4 << 20, 20, {5}, 100, 100, 0, 0},  // kept at the new record's 100
      {kShapeShow | 9 << 20 | kRange, 20, {3, 4, 5}, 100, 100, 0, 0},
      {kShapeShow | kRange, 15, {5}, 150, 150, 0, 0},  // range bit, no end argument
      {kShapeShow | kScroll | kTiled, 20, {5}, 150, 150, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a1);
    gPictureList.Reset(true);
    std::vector<std::int32_t> args = {150, c.a1, 5, 0,       10, 20, 1, 255, 0, 0,
                                      150, 0,    0, 6579300, 0,  3,  0, 0,   0, 0};
    // Cutting the list to 15 entries drops index 15, the end of the range, so the range bit alone
    // creates only picture 5.
    args.resize(static_cast<std::size_t>(c.count));
    EXPECT_TRUE(Run(CmdPicture, args, "<SQUARE>"));
    EXPECT_EQ(Numbers(), c.numbers);
    const Picture& p = *Find(5);
    EXPECT_EQ(p.zoomX, c.zoomX);
    EXPECT_EQ(p.zoomY, c.zoomY);
    // In the tiled case followsScroll still reads 0, even though the scroll bit is set.
    EXPECT_EQ(p.followsScroll, c.follows);
    EXPECT_EQ(p.tileFrameEdges, c.tiled);
  }
}

// A file show whose file cannot be found reports the name in line2. The first report must name the
// text's file, and the last one the name held in string variable 3000001, which index 12 of the
// arguments points at.
TEST_F(PictureCommandTest, FileNamesComeFromTheTextOrAStringVariable) {
  Picture150(0, 1, 0, 1, 255, 0, 0, 100, 6579300, 0, 0, "missing.png");
  AssignStringVariable(gVariableStore, 3000001, "other.png");
  // This show carries no text, so its file name cannot come from a text entry.
  Picture150(1 << 4, 2, 0, 1, 255, 0, 0, 100, 6579300, 0, 0, "", {0, 0, 0, 0});
  std::vector<std::int32_t> args = {150, 1 << 4, 2, 0, 1, 1, 1, 255, 0, 0, 100, 0, 3000001};
  EXPECT_TRUE(Run(CmdPicture, args));
  ASSERT_GE(gInterpreterReports.size(), 2u);
  EXPECT_NE(gInterpreterReports[0].line2.find("missing.png"), std::string::npos);
  EXPECT_NE(gInterpreterReports.back().line2.find("other.png"), std::string::npos);
}

// With 2 << 4 the text is compiled as a string instead of being used as a file name, and the
// source text is kept verbatim.
TEST_F(PictureCommandTest, AStringShowCompilesItsText) {
  Picture150(2 << 4, 4, 0, 1, 255, 8, 9, 100, 6579300, 0, 0, "hi");
  ASSERT_NE(Find(4), nullptr);
  EXPECT_EQ(Find(4)->isText, 1);
  EXPECT_EQ(Find(4)->textDrawer.sourceText, "hi");
}

TEST_F(PictureCommandTest, MovesEraseAndClearsWalkTheirRanges) {
  // Three shapes, 1 to 3, all at (0, 0), ready to be moved.
  Picture150(kShapeShow | kRange, 1, 0, 1, 255, 0, 0, 100, 6579300, 0, 3);
  // A move keeps zoom and angle in the corner form; shapes move by their
  // first point.
  Picture150(1 | kRange | kCorner | kScroll, 3, 0, -1000000, -1000000, 11, 12, 300, 6579300, 0, 2,
             "", {0, 0, 0, 0, 50, 0, 0, 50, 50, 50});
  // The move names number 3 with end 2, so only 2 and 3 move and picture 1 keeps x 0. Pattern and
  // opacity carry -1000000, and extra fills indices 16 to 25.
  EXPECT_EQ(Find(1)->x, 0.0);
  EXPECT_EQ(Find(2)->x, 11.0);
  EXPECT_EQ(Find(3)->y, 12.0);
  EXPECT_EQ(Find(3)->zoomX, 100.0);
  // This reads 0 after the move even though the move carried the scroll bit.
  EXPECT_EQ(Find(3)->followsScroll, 0);
  // Erase 2..3 with a delay of 4: queued, colour kept.
  EXPECT_TRUE(Run(CmdPicture, {150, 2 | kRange, 3, 0, 4, 0, 2}));
  // Erase uses a shorter layout: number 3 at index 2, the delay 4 at index 4 and the end 2 at
  // index 6. The queued entry is checked as a whole.
  EXPECT_EQ(Find(2)->delayedCommands.size(), 1u);
  EXPECT_EQ(Find(2)->delayedCommands[0], (std::vector<int>{4, 3, 0, 0x1000000}));
  // Picture 1 lies outside 2..3, so nothing is queued for it.
  EXPECT_TRUE(Find(1)->delayedCommands.empty());
  // Clear 1..2.
  EXPECT_TRUE(Run(CmdPicture, {150, 3 | kRange, 1, 2}));
  // Operation 3 empties the delay queues of the pictures in range. Picture 3 lies outside 1..2 and
  // keeps its queued erase.
  EXPECT_TRUE(Find(2)->delayedCommands.empty());
  EXPECT_EQ(Find(3)->delayedCommands.size(), 1u);
}

TEST_F(PictureCommandTest, WatchedPicturesWriteTraceLines) {
  gDebugWindow = 1;
  gRunningLine = 12;
  gRunningCommonEventId = 4;
  gRunningMapEventId = -1;
  // The show covers 5..7 with delay 2. Only 5 and 6 are watched, and they trace in picture order
  // rather than the set's order; 9 has no picture. Clearing 6 then adds a Delay Reset line.
  gWatchedPictureNumbers = {6, 5, 9};
  Picture150(kShapeShow | kRange, 5, 0, 1, 255, 0, 0, 100, 6579300, 2, 7);
  EXPECT_TRUE(Run(CmdPicture, {150, 3, 6}));
  const std::string expected =
      "# PictureWatch=> 5 <New(D2)>\r\n     -->[ｺﾓﾝ4/12行]\r\n"
      "# PictureWatch=> 6 <New(D2)>\r\n     -->[ｺﾓﾝ4/12行]\r\n"
      "# PictureWatch=> 6 <Delay Reset>\r\n     -->[ｺﾓﾝ4/12行]\r\n";
  // The log is held in the game's code page, so it is converted to UTF-8 before the comparison.
  EXPECT_EQ(CodePageToUtf8(gDebugLogText, GameLocale()), expected);
  // TearDown does not reset these globals, so the test puts them back itself.
  gRunningLine = gRunningCommonEventId = -1;
}

TEST_F(PictureCommandTest, ScreenColourDecodesBytesOrOperands) {
  // The packed bytes 100, 100 and 200 in the first argument give a target of 0, 0 and 255.
  EXPECT_TRUE(Run(CmdScreenColor, {151, 100 | 100 << 8 | 200 << 16, 0}));
  EXPECT_EQ(gGameSystem.Tone.Target, (std::array<std::int16_t, 3>{0, 0, 255}));
  // With a first argument of 0 the values come from the operands. Even with 100000 among them, the
  // target stays within -255..255.
  EXPECT_TRUE(Run(CmdScreenColor, {151, 0, -5, 0, 50, 100000}));
  EXPECT_EQ(gGameSystem.Tone.Target, (std::array<std::int16_t, 3>{-255, -127, 255}));
  // Bit 24 sets the flash colour instead, and the tone target from the previous call stays
  // unchanged.
  EXPECT_TRUE(Run(CmdScreenColor, {151, 1 << 24, 10, 200, 100, 0}));
  EXPECT_EQ(gGameSystem.Flash.Colour, (std::array<std::int16_t, 3>{510, 255, 0}));
  EXPECT_EQ(gGameSystem.Tone.Target, (std::array<std::int16_t, 3>{-255, -127, 255}));
}

TEST_F(PictureCommandTest, TransitionSettingsPrepareAndStart) {
  AppStateServices services;
  // Only kind 2 has a rule name, so only it gives a path containing rule.png.
  services.transitionRuleName = [](int kind) { return kind == 2 ? std::string("rule.png") : ""; };
  SetAppStateServices(services);
  // The second argument packs the frame count 30 in its low bits and the wait flag at bit 16. Kind
  // -1 is seen here as a fade.
  EXPECT_TRUE(Run(CmdTransitionSetting, {160, -1, 30 | 1 << 16}));
  EXPECT_EQ(gGameSystem.TransitionKind, -1);
  EXPECT_EQ(gGameSystem.TransitionParameter, 30);
  EXPECT_EQ(gGameSystem.TransitionFlag, 1);
  EXPECT_EQ(gAppState.transitionIsFade, 1);
  EXPECT_EQ(gAppState.transitionFrames, 30);
  EXPECT_EQ(gAppState.transitionWaits, 1);
  // For kind 2 the frame count comes from the third argument, 45.
  EXPECT_TRUE(Run(CmdTransitionSetting, {160, 2, 0, 45}));
  EXPECT_EQ(gAppState.transitionIsFade, 0);
  EXPECT_EQ(gAppState.transitionFrames, 45);
  EXPECT_NE(gAppState.transitionRulePath.find("rule.png"), std::string::npos);
  // Kind -2 leaves the frame count alone, so 45 survives the 99.
  EXPECT_TRUE(Run(CmdTransitionSetting, {160, -2, 0, 99}));
  EXPECT_EQ(gAppState.transitionFrames, 45);
  // 161 waits while a window is up.
  gAppState.windowShown = 1;
  // While a window is shown, the command returns false and leaves transitionPrepared at 0.
  EXPECT_FALSE(Run(CmdPrepareTransition, {161}));
  EXPECT_EQ(gAppState.transitionPrepared, 0);
  gAppState.windowShown = 0;
  EXPECT_TRUE(Run(CmdPrepareTransition, {161}));
  EXPECT_EQ(gAppState.transitionPrepared, 1);
  EXPECT_TRUE(Run(CmdExecuteTransition, {162}));
  EXPECT_EQ(gAppState.transitionRunning, 1);
  // A second execute returns false while the first one still runs.
  EXPECT_FALSE(Run(CmdExecuteTransition, {162}));
  // 162 without 161 captures by itself and starts.
  gAppState.transitionRunning = 0;
  // The execute captures without a prior prepare and still starts, leaving transitionPrepared at
  // 0.
  EXPECT_TRUE(Run(CmdExecuteTransition, {162}));
  EXPECT_EQ(gAppState.transitionRunning, 1);
  EXPECT_EQ(gAppState.transitionPrepared, 0);
  // Services are global; setting the empty set keeps the rule lambda out of later tests.
  SetAppStateServices(AppStateServices{});
}

}  // namespace
}  // namespace zark::test
