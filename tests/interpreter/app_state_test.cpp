// The application state's handoffs, cursor lock and screens, headless.
// Transitions have their own file.
#include "common/app_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/game_setup.h"
#include "common/settings_file.h"
#include "interpreter/interpreter_wiring.h"
#include "interpreter_record/event_interpreter_record.h"
#include "platform/drawing/draw_state.h"
#include "platform/drawing/shapes.h"
#include "platform/images/graphs.h"
#include "platform/window/window.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/test_images.h"

namespace {

using zark::test::PixelColour;

// One call of the writeBranchMarker service, as recorded.
struct Marker {
  EventInterpreter* interpreter;
  int slot;
  int value;
};

// Calls of the release and branch-marker services in order, cleared in SetUp.
std::vector<EventInterpreter*> gReleased;
std::vector<Marker> gMarkers;
// What the dataVersion service returns; the first test shows that a newly built AppState reads it.
int gDataVersion = 300;

// Replaces the state's services with recorders for this fixture's tests; TearDown installs the
// wired ones again.
void InstallRecordingServices() {
  AppStateServices services;
  services.dataVersion = [] { return gDataVersion; };
  services.releaseWait = [](EventInterpreter& interpreter) { gReleased.push_back(&interpreter); };
  services.writeBranchMarker = [](EventInterpreter& interpreter, int slot, int value) {
    gMarkers.push_back({&interpreter, slot, value});
  };
  SetAppStateServices(services);
}

class AppStateTest : public zark::test::PlatformTest {
 protected:
  // The recorders and gDataVersion are set before gAppState is rebuilt, so the fresh state is
  // built against data version 300.
  void SetUp() override {
    PlatformTest::SetUp();
    InstallRecordingServices();
    gReleased.clear();
    gMarkers.clear();
    gDataVersion = 300;
    gAppState = AppState{};
  }
  // Puts back the screen and window globals that the other tests of this program expect.
  void TearDown() override {
    gAppState = AppState{};
    gScreenWidth = 640;
    gScreenHeight = 480;
    gWindowScale = 1;
    gFramePeriod = 1;
    gWindowMode = 1;
    // The other tests of this program run on the wired services.
    InstallInterpreterServices();
    PlatformTest::TearDown();
  }
};

TEST_F(AppStateTest, OldTextLayoutFollowsTheDataVersion) {
  struct Case {
    int dataVersion;
    int layout;
    int value;
  };
  // The layout switches between 202 and 203: 150 and 202 give layout 1 with value -1, 203 and 300
  // give 0 and 0.
  for (const Case& c : {Case{150, 1, -1}, Case{202, 1, -1}, Case{203, 0, 0}, Case{300, 0, 0}}) {
    gDataVersion = c.dataVersion;
    const AppState state;
    EXPECT_EQ(state.oldTextLayout, c.layout) << c.dataVersion;
    EXPECT_EQ(state.oldTextLayoutValue, c.value) << c.dataVersion;
  }
}

TEST_F(AppStateTest, ResetHandoffClearsTheHandoffAndKeepsTheRest) {
  EventInterpreter waiter;
  AppState& state = gAppState;
  state.pendingMessage = "hello";
  state.SetMessageWaiter(1, &waiter);
  state.SetChoiceTarget(2, &waiter);
  state.choiceCount = 3;
  state.windowShown = 1;
  state.lastMapDraw[3] = 7;
  state.pendingChoice = "a\nb\n";
  state.transferPending = 1;
  // Everything set just before is handed off except pendingChoice and transferPending, which must
  // survive.
  state.ResetHandoff();
  EXPECT_TRUE(state.pendingMessage.empty());
  EXPECT_EQ(state.messageWaitKind, -1);
  EXPECT_EQ(state.messageWaiter, nullptr);
  EXPECT_EQ(state.choiceTargetSlot, -1);
  EXPECT_EQ(state.choiceTarget, nullptr);
  EXPECT_EQ(state.choiceCount, 0);
  EXPECT_EQ(state.windowShown, 0);
  EXPECT_EQ(state.lastMapDraw[3], kLastMapDrawNone);
  // Not part of the handoff.
  EXPECT_EQ(state.pendingChoice, "a\nb\n");
  EXPECT_EQ(state.transferPending, 1);
}

TEST_F(AppStateTest, MessageWaiterIsReleasedOnlyWhileItWaits) {
  EventInterpreter waiter;
  gAppState.SetMessageWaiter(1, &waiter);
  // With a waiter set, the release goes through the service exactly once.
  gAppState.ReleaseMessageWaiter();
  ASSERT_EQ(gReleased.size(), 1u);
  EXPECT_EQ(gReleased[0], &waiter);

  // The window's close clears the waiter; a later release does nothing.
  gAppState.SetMessageWaiter(-1, nullptr);
  gAppState.ReleaseMessageWaiter();
  EXPECT_EQ(gReleased.size(), 1u);
}

TEST_F(AppStateTest, ChoiceGoesToTheTargetsBranchMarkerAndReleasesIt) {
  EventInterpreter target;
  gAppState.SetChoiceTarget(3, &target);
  // The choice is written as value 4 into slot 3 of the target, and the target is then released.
  gAppState.DeliverChoice(4);
  ASSERT_EQ(gMarkers.size(), 1u);
  EXPECT_EQ(gMarkers[0].interpreter, &target);
  EXPECT_EQ(gMarkers[0].slot, 3);
  EXPECT_EQ(gMarkers[0].value, 4);
  ASSERT_EQ(gReleased.size(), 1u);
  EXPECT_EQ(gReleased[0], &target);

  // Without a target there is nothing to write into.
  gAppState.SetChoiceTarget(-1, nullptr);
  gAppState.DeliverChoice(2);
  EXPECT_EQ(gMarkers.size(), 1u);
  EXPECT_EQ(gReleased.size(), 1u);
}

TEST_F(AppStateTest, CursorIsConfinedOnlyInAWindowWithTheLockOnAndOffered) {
  gScreenWidth = 320;
  gScreenHeight = 240;
  struct Case {
    int windowMode;
    int available;
    int mode;
    double rate;
    int lockAfter;
    bool confined;
  };
  // Confinement needs window mode 1, the lock offered and the lock on after the call; the mode is
  // clamped to 0 or 1, and -1 keeps the lock as set by the case before.
  const Case cases[] = {
      {1, 1, 5, 1.0, 1, true},    // any mode above 1 counts as 1
      {1, 1, -1, 2.0, 1, true},   // -1 keeps the lock as it is
      {1, 1, 0, 1.0, 0, false},   // lock off
      {1, 1, -7, 1.0, 0, false},  // below 0 counts as 0
      {0, 1, 1, 1.0, 1, false},   // full screen
      {1, 0, 1, 1.0, 1, false},   // not offered
      {1, 1, 1, 1.5, 1, true},    // a fractional magnification
  };
  for (const Case& c : cases) {
    gWindowMode = c.windowMode;
    gAppState.cursorLockAvailable = c.available;
    // Each case sets the magnification and clears any clip first, so an earlier case's confinement
    // cannot carry over.
    ASSERT_EQ(SetWindowScale(c.rate, -1.0), 0);
    ClipCursor(std::nullopt);
    ClipCursorToWindow(c.mode);
    EXPECT_EQ(gAppState.cursorLockOn, c.lockAfter) << c.mode;
    const std::optional<ScreenRect> clip = GetCursorClip();
    ASSERT_EQ(clip.has_value(), c.confined) << c.windowMode << c.available << c.mode;
    if (!c.confined) continue;
    const ScreenPoint origin = GetClientOrigin();
    // The clip spans the screen size times the magnification from the client origin: at 1.5, 320
    // by 240 becomes 480 by 360.
    EXPECT_EQ(*clip, (ScreenRect{origin.x, origin.y, origin.x + static_cast<int>(320 * c.rate),
                                 origin.y + static_cast<int>(240 * c.rate)}));
  }
}

TEST_F(AppStateTest, UpdateCountsTheTransitionDownAndFollowsTheWindow) {
  // With a frame period of 2, one update takes 5 to 3; ten more would reach -17, yet both counts
  // settle at -10.
  gFramePeriod = 2;
  gAppState.transitionRemaining = 5;
  gAppState.Update();
  EXPECT_EQ(gAppState.transitionRemaining, 3);
  EXPECT_EQ(gAppState.transitionDrawRemaining, 1);
  for (int i = 0; i < 10; ++i) gAppState.Update();
  EXPECT_EQ(gAppState.transitionRemaining, -10);
  EXPECT_EQ(gAppState.transitionDrawRemaining, -10);

  // A headless window counts as active, so the lock follows it.
  gWindowMode = 1;
  gAppState.cursorLockAvailable = 1;
  ClipCursor(std::nullopt);
  gAppState.Update();
  EXPECT_TRUE(GetCursorClip().has_value());
}

TEST_F(AppStateTest, TransitionScreensAreWholeMultiplesOfTheScale) {
  struct Case {
    int width, height, scale;
    int expectedWidth, expectedHeight;
  };
  // Sizes round down to a multiple of the scale: 641 at scale 2 gives 640, and 322 and 241 at
  // scale 3 give 321 and 240.
  for (const Case& c :
       {Case{640, 480, 1, 640, 480}, Case{641, 481, 2, 640, 480}, Case{322, 241, 3, 321, 240}}) {
    gScreenWidth = c.width;
    gScreenHeight = c.height;
    gWindowScale = c.scale;
    const int oldTransition = gAppState.transitionScreen;
    const int oldFrozen = gAppState.frozenScreen;
    // Creating the screens also clears a pending common call to -1.
    gAppState.pendingCommonCall = 12;
    gAppState.CreateTransitionScreens();
    EXPECT_EQ(gAppState.pendingCommonCall, -1);
    for (int graph : {gAppState.transitionScreen, gAppState.frozenScreen}) {
      int width = 0;
      int height = 0;
      ASSERT_EQ(QueryGraphSize(graph, &width, &height), 0);
      EXPECT_EQ(width, c.expectedWidth);
      EXPECT_EQ(height, c.expectedHeight);
    }
    // The screens they replace are released.
    int width = 0;
    int height = 0;
    // Handles from the case before (none on the first pass) must no longer answer a size query.
    if (oldTransition != -1) {
      EXPECT_EQ(QueryGraphSize(oldTransition, &width, &height), -1);
    }
    if (oldFrozen != -1) {
      EXPECT_EQ(QueryGraphSize(oldFrozen, &width, &height), -1);
    }
  }
}

// The frozen screen is filled green, the back screen red, and a translucent blend mode is left
// set; both corners coming out pure green show the frozen screen covers the back screen fully.
TEST_F(AppStateTest, FrozenScreenIsDrawnOpaqueWhateverTheBlendMode) {
  gAppState.CreateTransitionScreens();
  ASSERT_EQ(SetDrawTarget(gAppState.frozenScreen), 0);
  (void)SetBlendModeForDrawing(0, 255);
  (void)DrawRectangleShape(0, 0, 640, 480, 0x00FF00, 1);
  ASSERT_EQ(SetDrawTarget(kBackScreen), 0);
  (void)DrawRectangleShape(0, 0, 640, 480, 0xFF0000, 1);
  // Whatever an earlier draw left behind.
  (void)SetBlendModeForDrawing(1, 40);
  gAppState.DrawFrozenScreen();
  EXPECT_EQ(PixelColour(kBackScreen, 0, 0), 0x00FF00u);
  EXPECT_EQ(PixelColour(kBackScreen, 639, 479), 0x00FF00u);
}

}  // namespace
