// The choice window update by update: the selection over empty lines, the
// initial position, the cursor's pulse, the frame's fade, the item and frame
// rectangles of both layouts, and the frame and cursor on the back screen.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/input_state.h"
#include "platform/images/graphs.h"
#include "presentation/message_windows.h"
#include "tests/presentation/text_drawer_test_support.h"
#include "tests/presentation/window_test_support.h"

namespace zark::test {
namespace {

// Each test runs in a temporary folder with window skins under Data/, with input and game system
// reset, a base font of 24 and the choice window placed at (200, 100). TearDown leaves the folder
// before dir_ is removed.
class ChoiceWindowTest : public TextDrawerTest {
 protected:
  void SetUp() override {
    TextDrawerTest::SetUp();
    current_.emplace(dir_.Path());
    gGameDataPath = "Data/";
    InstallWindowSkins(dir_);
    gInput = InputState();
    gGameSystem = GameSystemState();
    gGameSystem.BaseFontSize = 24;
    gGameSystem.ChoiceWindowX = 200;
    gGameSystem.ChoiceWindowY = 100;
  }
  void TearDown() override {
    gInput = InputState();
    gSystemDatabase = Database();
    TextDrawerTest::TearDown();
    current_.reset();
  }

  // Puts compiled lines in gAppState for the next Update to open, with the count of lines, the
  // cancel index (which a count of 0 selects at once) and the option bits.
  static void Offer(const std::string& lines, int count, int cancelIndex = -1, int options = 0) {
    gAppState.pendingChoice = Compile(lines);
    gAppState.choiceCount = count;
    gAppState.choiceCancelKind = cancelIndex;
    gAppState.choiceOption = options;
  }
  // Opens the offered choices and runs the updates until they take input.
  static void Open(ChoiceWindow& window) {
    window.Update();
    ASSERT_EQ(window.open, 1);
    // The first Update opens the window, the wait for openDelay stops after 10 updates, and one
    // more Update lets the choices take input.
    for (int update = 0; update < 10 && window.openDelay > 0; ++update) window.Update();
    window.Update();
  }
  // The key is held for a single Update and then released, so the window sees one press.
  static void Press(ChoiceWindow& window, std::uint8_t InputState::*key) {
    gInput.*key = 1;
    window.Update();
    gInput.*key = 0;
  }
  // Here 2 moves the cursor forward and 8 back, as the wrap test shows.
  static void Direction(ChoiceWindow& window, int direction) {
    gInput.dir4Repeat = direction;
    window.Update();
    gInput.dir4Repeat = 0;
  }

  TempDir dir_;
  std::optional<ScopedCurrentDir> current_;
};

TEST_F(ChoiceWindowTest, TheCursorSkipsEmptyLinesAndWraps) {
  ChoiceWindow window;
  // The second line is empty. Forward from 0 jumps to 2, forward from 2 wraps to 0, back from 0
  // wraps to 2, and lastChoiceIndex follows.
  Offer("Yes\n\nNo\n", 3);
  Open(window);
  EXPECT_EQ(window.selected, 0);
  EXPECT_EQ(gAppState.lastChoiceIndex, 0);
  Direction(window, 2);
  EXPECT_EQ(window.selected, 2);
  Direction(window, 2);
  EXPECT_EQ(window.selected, 0);
  Direction(window, 8);
  EXPECT_EQ(window.selected, 2);
  EXPECT_EQ(gAppState.lastChoiceIndex, 2);
  Direction(window, 8);
  EXPECT_EQ(window.selected, 0);
}

TEST_F(ChoiceWindowTest, TheInitialPositionIsLimitedThenReset) {
  ChoiceWindow window;
  // A start of 5 with three lines is limited to the last, 2, and then reset to 0 for the next
  // choice.
  gGameSystem.InitialChoicePosition = 5;
  Offer("A\nB\nC\n", 3);
  Open(window);
  EXPECT_EQ(window.selected, 2);
  EXPECT_EQ(gGameSystem.InitialChoicePosition, 0);
  // An empty first line is stepped over forwards.
  ChoiceWindow second;
  Offer("\nB\nC\n", 3);
  Open(second);
  EXPECT_EQ(second.selected, 1);
}

TEST_F(ChoiceWindowTest, TheCursorPulsesBetweenItsPeaksAndTroughs) {
  ChoiceWindow window;
  std::vector<int> values;
  // No choice is offered, yet Update still drives the pulse, which in 140 steps passes three peaks
  // and three troughs and comes back to its first value.
  for (int update = 0; update < 141; ++update) {
    window.Update();
    values.push_back(window.cursorBrightness);
  }
  std::vector<int> peaks;
  std::vector<int> troughs;
  for (std::size_t i = 1; i + 1 < values.size(); ++i) {
    if (values[i] > values[i - 1] && values[i] > values[i + 1]) peaks.push_back(values[i]);
    if (values[i] < values[i - 1] && values[i] < values[i + 1]) troughs.push_back(values[i]);
  }
  EXPECT_EQ(peaks, (std::vector<int>{254, 254, 255}));
  EXPECT_EQ(troughs, (std::vector<int>{186, 185, 186}));
  EXPECT_EQ(values.front(), values.back());
}

TEST_F(ChoiceWindowTest, TheFrameFadesInAndAHiddenFrameShowsTheCursorAtOnce) {
  ChoiceWindow window;
  Offer("Yes\nNo\n", 2);
  Open(window);
  // Open leaves the frame at 64, and each Update adds 64 up to 255: 128, 192, then 256 held at
  // 255.
  EXPECT_EQ(window.alpha, 64);
  std::vector<int> alphas;
  for (int update = 0; update < 4; ++update) {
    window.Update();
    alphas.push_back(window.alpha);
  }
  EXPECT_EQ(alphas, (std::vector<int>{128, 192, 255, 255}));
  (void)EraseWholeDrawTarget();
  window.Draw();
  const ChoiceWindow::Rect frame = window.FrameRect();
  // Two pixels inside the frame's corners show the frame colour; two pixels left of its left edge
  // nothing is drawn.
  EXPECT_EQ(PixelColour(-2, frame.left + 2, frame.top + 2), kFrameColour);
  EXPECT_EQ(PixelColour(-2, frame.right - 2, frame.bottom - 2), kFrameColour);
  EXPECT_EQ(PixelColour(-2, frame.left - 2, frame.top + 2), 0u);
  // The cursor over line 0 lightens the frame.
  const ChoiceWindow::Rect item = window.ItemRect(0);
  EXPECT_NE(PixelColour(-2, item.left + 1, item.top + 1), kFrameColour);
  EXPECT_EQ(PixelColour(-2, item.left + 1, window.ItemRect(1).top + 4), kFrameColour);
  // Deciding drops alpha to 0 in the same Update.
  Press(window, &InputState::decidePressed);
  EXPECT_EQ(window.alpha, 0);

  // With the frame hidden, alpha stays 0, yet the cursor over the first item is drawn at once and
  // the frame's area stays empty.
  gGameSystem.ChoiceWindowShown = 0;
  ChoiceWindow hidden;
  Offer("Yes\nNo\n", 2);
  Open(hidden);
  EXPECT_EQ(hidden.alpha, 0);
  (void)EraseWholeDrawTarget();
  hidden.Draw();
  const ChoiceWindow::Rect hiddenItem = hidden.ItemRect(0);
  EXPECT_NE(PixelColour(-2, hiddenItem.left + 1, hiddenItem.top + 1), 0u);
  const ChoiceWindow::Rect hiddenFrame = hidden.FrameRect();
  EXPECT_EQ(PixelColour(-2, hiddenFrame.left + 1, hiddenFrame.bottom - 2), 0u);
}

// Item rectangle of line 1 (top 30, height 24) with the text area at
// (100, 50), 80 wide, for both layouts and every tile size.
TEST_F(ChoiceWindowTest, ItemAndFrameRectanglesFollowTheLayoutOfTheDataVersion) {
  struct Case {
    int version;
    int tile;
    int scale;
    ChoiceWindow::Rect item;
    ChoiceWindow::Rect frame;
  };
  // Take version 300, tile 16, scale 1: item 1 spans 96 to 184 across and 91 to 121 down, and the
  // frame is 86, 50, 194, 118. At scale 2 the offsets halve by integer division, 14 to 7 and 3 to
  // 1. Versions 227 and 229 at tile 40 differ only in the frame's bottom, 92 against 100.
  const Case cases[] = {
      {300, 16, 1, {96, 50 - 3 + 30 + 14, 184, 50 + 54 + 3 + 14}, {86, 50, 194, 50 + 28 + 40}},
      {300, 16, 2, {98, 50 - 1 + 30 + 7, 182, 50 + 54 + 1 + 7}, {93, 50, 187, 50 + 14 + 40}},
      {229,
       16,
       1,
       {100 - 9 + 3 + 6 + 6, 50 + 6 + 30 + 1, 180 - 6 - 9, 50 + 3 + 6 + 54},
       {99, 50, 172, 80}},
      {229,
       32,
       1,
       {100 - 9 + 6 + 12 + 1, 50 + 12 + 30, 180 - 12 + 3, 50 + 3 + 12 + 54},
       {100, 50, 183, 92}},
      {229,
       40,
       1,
       {100 - 9 + 8 + 16 + 1, 50 + 16 + 30, 180 - 16 + 13, 50 + 3 + 16 + 54},
       {100, 50, 193, 100}},
      {227,
       40,
       1,
       {100 - 9 + 8 + 16 + 1, 50 + 16 + 30, 180 - 16 + 13, 50 + 3 + 16 + 54},
       {100, 50, 193, 92}},
      {229,
       48,
       1,
       {100 - 9 + 9 + 19 - 4, 50 + 19 + 30, 180 - 19 + 21, 50 + 3 + 19 + 54},
       {100, 50, 196, 102}},
  };
  for (const Case& c : cases) {
    gBasicInfo.values[kValueDataVersion] = c.version;
    gTileSize = c.tile;
    gWindowScale = c.scale;
    // gGameSystem is reset each case, while data version, tile size and window scale are set
    // directly on their globals.
    gGameSystem = GameSystemState();
    ChoiceWindow window;
    window.windowX = 100;
    window.windowY = 50;
    window.windowWidth = 80;
    window.windowHeight = 40;
    window.drawer.lineTops = {0, 30};
    window.drawer.lineHeights = {24, 24};
    const ChoiceWindow::Rect item = window.ItemRect(1);
    const ChoiceWindow::Rect frame = window.FrameRect();
    const std::string label =
        std::to_string(c.version) + "/" + std::to_string(c.tile) + "/" + std::to_string(c.scale);
    EXPECT_EQ((std::array{item.left, item.top, item.right, item.bottom}),
              (std::array{c.item.left, c.item.top, c.item.right, c.item.bottom}))
        << label;
    EXPECT_EQ((std::array{frame.left, frame.top, frame.right, frame.bottom}),
              (std::array{c.frame.left, c.frame.top, c.frame.right, c.frame.bottom}))
        << label;
  }
}

TEST_F(ChoiceWindowTest, TheMouseSelectsTheLineUnderItAndClicks) {
  gGameSystem.MouseForWindows = 1;
  ChoiceWindow window;
  Offer("One\nTwo\nThree\n", 3, 0);
  Open(window);
  const ChoiceWindow::Rect item = window.ItemRect(2);
  gInput.mouseX = item.left + 1;
  // One pixel inside item 2 selects it on the next Update.
  gInput.mouseY = item.top + 1;
  window.Update();
  EXPECT_EQ(window.selected, 2);
  // On the edge is outside.
  gInput.mouseX = item.left;
  // With the mouse on the edge, the up key is obeyed and moves from 2 to 1. Back inside, the click
  // selects 2 again and closes the window.
  Direction(window, 8);
  EXPECT_EQ(window.selected, 1);
  gInput.mouseX = item.left + 1;
  Press(window, &InputState::mouseLeftPressed);
  EXPECT_EQ(window.open, 0);
  EXPECT_EQ(window.selected, 2);
}

// A count of 0 would leave nothing to move over or wrap by.
TEST_F(ChoiceWindowTest, ChoicesWithoutCountCloseAtOnceWithTheCancelIndex) {
  ChoiceWindow window;
  // A count of 0 closes without showing anything, clears the pending lines and reports the cancel
  // index 3 as the choice.
  Offer("A\nB\n", 0, 3);
  window.Update();
  EXPECT_EQ(window.open, 0);
  EXPECT_EQ(window.shown, 0);
  EXPECT_EQ(window.selected, 3);
  EXPECT_EQ(gAppState.lastChoiceIndex, 3);
  EXPECT_TRUE(gAppState.pendingChoice.empty());
  EXPECT_EQ(gAppState.windowShown, 0);
}

TEST_F(ChoiceWindowTest, SkinsReloadWithoutKeepingOldHandles) {
  const int before = CountGraphHandles();
  {
    ChoiceWindow choice;
    MessageWindow message;
    // Each skin is cut into 10 frame and 10 cursor pieces. Three reloads of both windows must end
    // at the same handle count, and destroying them returns to the count before.
    EXPECT_EQ(choice.framePieces.size(), 10u);
    EXPECT_EQ(choice.cursorPieces.size(), 10u);
    const int loaded = CountGraphHandles();
    for (int i = 0; i < 3; ++i) {
      choice.LoadSkin();
      message.LoadSkin();
    }
    EXPECT_EQ(CountGraphHandles(), loaded);
  }
  EXPECT_EQ(CountGraphHandles(), before);
}

TEST_F(ChoiceWindowTest, ACursorTooShortForItsFramesIsReportedAndNotUsed) {
  // The cursor entry is one the window cannot cut into its frames: one text report is made, the
  // cursor is left unloaded and the frame still loads.
  gSystemDatabase =
      WindowSkinDatabase({{"", 1}, {"frame.png", 1}, {"cursor.png", 40}}, {kInkColour});
  ChoiceWindow window;
  ASSERT_EQ(gTextReports.size(), 1u);
  EXPECT_EQ(window.cursorLoaded, 0);
  EXPECT_EQ(window.frameLoaded, 1);
  Offer("A\nB\n", 2);
  Open(window);
  window.Draw();
  // A frame narrower than its two corners draws without failing.
  window.windowWidth = 2;
  window.Draw();
}

}  // namespace
}  // namespace zark::test
