// The message window update by update with this frame's presses, and what
// it leaves on the back screen: the delayed, typed text and the next-page
// cursor's frames at their place.
#include <gtest/gtest.h>

#include <optional>

#include "common/input_state.h"
#include "presentation/message_windows.h"
#include "tests/presentation/text_drawer_test_support.h"
#include "tests/presentation/window_test_support.h"

namespace zark::test {
namespace {

constexpr int kTextX = 20;
constexpr int kTextY = 100;

class MessageWindowTest : public TextDrawerTest {
 protected:
  void SetUp() override {
    TextDrawerTest::SetUp();
    current_.emplace(dir_.Path());
    gGameDataPath = "Data/";
    InstallWindowSkins(dir_);
    gInput = InputState();
    gGameSystem.MessageWindowX = kTextX;
    gGameSystem.MessageWindowY = kTextY;
    gGameSystem.MessageWait = 0;
    // Typing counts bytes: one three-byte block a frame.
    gGameSystem.MessageSpeed = 90;
  }
  void TearDown() override {
    gInput = InputState();
    gSystemDatabase = Database();
    TextDrawerTest::TearDown();
    current_.reset();
  }

  // One frame: update with the given presses (this frame only), then a
  // fresh back screen with the window drawn.
  static void Frame(MessageWindow& window, bool decide = false) {
    gInput.decidePressed = decide ? 1 : 0;
    window.Update();
    gInput.decidePressed = 0;
    (void)EraseWholeDrawTarget();
    window.Draw();
  }
  static bool BlockInked(int index) {
    return PixelColour(-2, kTextX + 24 * index + 12, kTextY + 12) == kInkColour;
  }
  static std::string Blocks(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += kBlock;
    return text;
  }
  static void Show(const std::string& source) { gAppState.pendingMessage = Compile(source); }

  TempDir dir_;
  std::optional<ScopedCurrentDir> current_;
};

TEST_F(MessageWindowTest, TheOpenDelayHidesTheTextThenItTypes) {
  MessageWindow window;
  ASSERT_EQ(window.hasCursor, 1);
  gGameSystem.MessageWait = 3;
  Show(Blocks(8));
  Frame(window);
  EXPECT_EQ(window.open, 1);
  EXPECT_EQ(gAppState.windowShown, 1);
  EXPECT_EQ(window.openDelay, 3);
  // The window opens in the update that finds the text; nothing shows for
  // the three updates that count the delay down.
  for (int update = 0; update < 3; ++update) {
    EXPECT_FALSE(BlockInked(0)) << update;
    Frame(window);
  }
  EXPECT_EQ(window.openDelay, 0);
  EXPECT_FALSE(BlockInked(0));
  Frame(window);
  EXPECT_TRUE(BlockInked(0));
  EXPECT_FALSE(BlockInked(4));
  EXPECT_EQ(gAppState.messageState1, 1);
  Frame(window);
  Frame(window);
  EXPECT_TRUE(BlockInked(2));
  EXPECT_FALSE(BlockInked(7));
  EXPECT_EQ(gAppState.messageState2, 0);
  for (int update = 0; update < 8 && gAppState.messageState2 == 0; ++update) Frame(window);
  EXPECT_TRUE(BlockInked(7));
  EXPECT_EQ(gAppState.messageState2, 1);
  EXPECT_EQ(window.cursorVisible, 1);
  // Decide closes it and the handoff is cleared.
  Frame(window, true);
  EXPECT_EQ(window.open, 0);
  EXPECT_TRUE(gAppState.pendingMessage.empty());
  EXPECT_EQ(gAppState.windowShown, 0);
  EXPECT_EQ(gAppState.messageWaitKind, -1);
  EXPECT_FALSE(BlockInked(0));
}

TEST_F(MessageWindowTest, DecideWhileTypingNeitherClosesNorSpeedsUp) {
  MessageWindow window;
  Show(Blocks(8));
  Frame(window);
  Frame(window);
  const double first = window.drawer.shownCount;
  Frame(window, true);
  EXPECT_EQ(window.open, 1);
  EXPECT_DOUBLE_EQ(window.drawer.shownCount - first, 3.0);
  EXPECT_FALSE(BlockInked(5));
}

TEST_F(MessageWindowTest, AStopWaitsForAKeyAndTheCloseCodeClosesAlone) {
  gGameSystem.MessageSpeed = 3000;
  MessageWindow window;
  Show("ab\\!cd");
  Frame(window);
  for (int update = 0; update < 5; ++update) Frame(window);
  EXPECT_EQ(window.drawer.stopped, 1);
  EXPECT_EQ(window.cursorVisible, 1);
  EXPECT_EQ(window.open, 1);
  Frame(window, true);
  EXPECT_EQ(window.drawer.stopped, 0);
  EXPECT_EQ(window.open, 1);
  for (int update = 0; update < 5; ++update) Frame(window);
  EXPECT_EQ(window.open, 1);
  Frame(window, true);
  EXPECT_EQ(window.open, 0);

  Show("ab\\^");
  Frame(window);
  for (int update = 0; update < 5 && window.open != 0; ++update) Frame(window);
  EXPECT_EQ(window.open, 0);
  EXPECT_TRUE(gAppState.pendingMessage.empty());
}

TEST_F(MessageWindowTest, ACloseRequestClosesEvenWhileTyping) {
  MessageWindow window;
  Show(std::string(kBlock) + kBlock + kBlock + kBlock);
  Frame(window);
  Frame(window);
  gAppState.messageState3 = 1;
  Frame(window);
  EXPECT_EQ(window.open, 0);
  EXPECT_EQ(gAppState.messageState3, 0);
}

TEST_F(MessageWindowTest, AMessageWithChoicesWaitsWithoutCursorForTheChoices) {
  gGameSystem.MessageSpeed = 3000;
  MessageWindow window;
  Show("ab");
  gAppState.messageWithChoices = 1;
  Frame(window);
  for (int update = 0; update < 4; ++update) Frame(window, true);
  EXPECT_EQ(window.open, 1);
  EXPECT_EQ(gAppState.messageState2, 1);
  EXPECT_EQ(window.cursorVisible, 0);
  // The choice window closed in this frame, before the message's update.
  gAppState.messageFlag2 = 1;
  Frame(window);
  EXPECT_EQ(window.open, 0);
  EXPECT_EQ(gAppState.messageWithChoices, 0);
  EXPECT_EQ(gAppState.messageFlag2, 0);
}

// The cursor's cell of each update, at window scales 1 and 2: x =
// PauseCursorX - width / 2, y = min(14.5 / 15 of the screen height,
// MessageWindowY + PauseCursorY), all times the scale.
TEST_F(MessageWindowTest, TheCursorShowsEachOfItsThreeCellsForFiveUpdates) {
  gGameSystem.MessageSpeed = 3000;
  gGameSystem.PauseCursorX = 300;
  gGameSystem.PauseCursorY = 20;
  for (const int scale : {1, 2}) {
    gWindowScale = scale;
    MessageWindow window;
    Show("a");
    Frame(window);
    Frame(window);
    ASSERT_EQ(window.cursorVisible, 1) << scale;
    const int x = (300 - kMessageCursorWidth / 2) * scale;
    const int y = (kTextY + 20) * scale;
    for (int update = 0; update < 15; ++update) {
      Frame(window);
      const std::uint32_t expected = kCursorFrameColours[window.cursorCounter / 5];
      EXPECT_EQ(PixelColour(-2, x + 1, y + 1), expected) << scale << " " << update;
      EXPECT_EQ(
          PixelColour(-2, x + kMessageCursorWidth * scale - 1, y + kMessageCursorCell * scale - 1),
          expected)
          << scale << " " << update;
      EXPECT_EQ(PixelColour(-2, x + 1, y + kMessageCursorCell * scale), 0u) << scale;
      EXPECT_EQ(PixelColour(-2, x - 1, y + 1), 0u) << scale;
    }
  }
}

TEST_F(MessageWindowTest, TheCursorTopStopsAtTheScreenBottom) {
  gGameSystem.MessageSpeed = 3000;
  gGameSystem.PauseCursorX = 300;
  gGameSystem.PauseCursorY = 900;
  MessageWindow window;
  Show("a");
  Frame(window);
  Frame(window);
  const int y = static_cast<int>(480 * 14.5 / 15);
  EXPECT_NE(PixelColour(-2, 297, y + 1), 0u);
  EXPECT_EQ(PixelColour(-2, 297, y - 1), 0u);
}

// With the automatic place at scale 2 the top follows the screen height
// and the bottom the tile size: rows 454 to 462 for 16-pixel tiles.
TEST_F(MessageWindowTest, TheAutomaticCursorAtScaleTwoSpansFromTheScreenToTheTileRow) {
  gGameSystem.MessageSpeed = 3000;
  gGameSystem.MessageWindowY = -1;
  gGameSystem.PauseCursorX = 300;
  gWindowScale = 2;
  MessageWindow window;
  Show("a");
  Frame(window);
  Frame(window);
  ASSERT_EQ(window.cursorVisible, 1);
  const int top = static_cast<int>(480 * 14.2 / 15);
  const int bottom = (kMessageCursorCell + static_cast<int>(14.2 * 16)) * 2;
  EXPECT_EQ(PixelColour(-2, 600, top), kCursorFrameColours[0]);
  EXPECT_EQ(PixelColour(-2, 600, bottom - 1), kCursorFrameColours[0]);
  EXPECT_EQ(PixelColour(-2, 600, top - 1), 0u);
  EXPECT_EQ(PixelColour(-2, 600, bottom), 0u);
}

TEST_F(MessageWindowTest, AZeroSpeedStillTypesTheTextOut) {
  gGameSystem.MessageSpeed = 0;
  MessageWindow window;
  Show("ab");
  Frame(window);
  for (int update = 0; update < 100 && gAppState.messageState2 == 0; ++update) Frame(window);
  EXPECT_EQ(gAppState.messageState2, 1);
}

TEST_F(MessageWindowTest, WithoutSkinEntriesTheWindowWorksWithoutCursor) {
  gSystemDatabase = Database();
  MessageWindow window;
  EXPECT_EQ(window.hasCursor, 0);
  EXPECT_TRUE(gTextReports.empty());
  gGameSystem.MessageSpeed = 3000;
  Show("a");
  Frame(window);
  Frame(window);
  Frame(window, true);
  EXPECT_EQ(window.open, 0);
}

}  // namespace
}  // namespace zark::test
