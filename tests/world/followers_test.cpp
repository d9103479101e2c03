#include <gtest/gtest.h>

#include "tests/world/world_fixture.h"

namespace zark::test {
namespace {

class FollowersTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeMap(60, 20);
    PlacePlayer(4, 10);
    gPlayer.GatherFollowers();
  }

  // One player step right, then frames of the player's update and the
  // followers' until everyone stands still.
  static void PlayerStepsRight() {
    gPlayer.StepRight(true);
    for (int frame = 0; frame < 100; ++frame) {
      gPlayer.UpdateCharacter();
      gPlayer.RecordLeaderSlide(gPlayer.motionTotalX, gPlayer.motionTotalY);
      UpdateFollowers();
      bool moving = gPlayer.UpdateMovingFlag();
      for (Game_Character& f : gPlayer.followers) moving = moving || f.UpdateMovingFlag();
      if (!moving) return;
    }
  }
};

TEST_F(FollowersTest, AfterGatheringFollowersWaitTwoStepsMoreEach) {
  // Follower n stands still for spacing x n steps, whatever the shadow
  // settings, then repeats the player's steps.
  for (const int ally : {-1, 0}) {
    SetUp();
    gGameSystem.AllyShadowNumbers.assign(5, ally);
    for (int step = 1; step <= 12; ++step) {
      PlayerStepsRight();
      for (int n = 1; n <= 5; ++n) {
        const Game_Character& f = gPlayer.followers[static_cast<std::size_t>(n - 1)];
        const int moved = std::max(0, step - 2 * n);
        EXPECT_EQ(f.x, 4 + moved) << "ally " << ally << " step " << step << " follower " << n;
        EXPECT_EQ(f.pixelX, f.x * 64);
      }
    }
    EXPECT_EQ(gPlayer.stepHistory.size(), 100u) << "the history keeps its length";
  }
}

// Two steps recorded in one frame (a route run once more at once) take two
// old ones out: the history keeps its length frame after frame.
TEST_F(FollowersTest, TwoStepsInAFrameKeepTheHistorysLength) {
  for (int frame = 0; frame < 50; ++frame) {
    gPlayer.RecordStep(6);
    gPlayer.RecordStep(4);
    UpdateFollowers();
  }
  EXPECT_EQ(gPlayer.stepHistory.size(), 100u);
  EXPECT_EQ(gPlayer.stepHistory.front(), 4);
}

// Followers going into or out of step in the frame of a step: the history
// loses an old step only for one that came in.
TEST_F(FollowersTest, GoingIntoOrOutOfStepKeepsTheHistorysLength) {
  for (const int into : {0, 1}) {
    for (int round = 0; round < 20; ++round) {
      gPlayer.followersInStep = static_cast<std::uint8_t>(1 - into);
      gPlayer.RecordStep(round % 2 == 0 ? 2 : 8);
      gPlayer.followersInStep = static_cast<std::uint8_t>(into);
      UpdateFollowers();
    }
    EXPECT_EQ(gPlayer.stepHistory.size(), 100u) << into;
  }
}

TEST_F(FollowersTest, SpacingSetsTheDelay) {
  for (const int spacing : {1, 3, 0, -4}) {
    SetUp();
    gGameSystem.PartySpacing = static_cast<std::int16_t>(spacing);
    const int delay = std::max(spacing, 1);
    for (int step = 1; step <= 8; ++step) PlayerStepsRight();
    EXPECT_EQ(gPlayer.followers[1].x, 4 + std::max(0, 8 - 2 * delay)) << spacing;
  }
}

TEST_F(FollowersTest, InStepFollowersTakeThePlayersStepTheSameFrame) {
  gPlayer.followersInStep = 1;
  gPlayer.StepRight(true);
  gPlayer.UpdateCharacter();
  UpdateFollowers();
  for (const Game_Character& f : gPlayer.followers) EXPECT_EQ(f.x, 5);
  EXPECT_EQ(gPlayer.stepHistory.size(), 100u) << "an in-step step is not recorded";
  EXPECT_EQ(gPlayer.stepped, 0);
}

// In step the followers take the newest slide; the history stays as long
// as out of step, at least the two slides the newest is taken from.
TEST_F(FollowersTest, InStepFollowersTakeTheNewestSlideAndTheHistoryStaysShort) {
  gPlayer.followersInStep = 1;
  for (const int spacing : {2, 0}) {
    gGameSystem.PartySpacing = static_cast<std::int16_t>(spacing);
    for (int i = 1; i <= 200; ++i) {
      const int before = gPlayer.followers[4].slideTotalX;
      gPlayer.RecordLeaderSlide(i % 3 + 1, 0);
      UpdateFollowers();
      const int slid = gPlayer.followers[4].slideTotalX - before;
      EXPECT_EQ(slid, i >= 2 || spacing == 0 ? i % 3 + 1 : 0) << spacing << " " << i;
    }
    const std::size_t kept = spacing == 2 ? 36 : 2;
    EXPECT_EQ(gPlayer.slideHistoryX.size(), kept) << spacing;
    EXPECT_EQ(gPlayer.slideHistoryY.size(), kept) << spacing;
  }
}

// Two steps of the player in one frame (a route run once more at once):
// followers in step take both and stay on the player.
TEST_F(FollowersTest, InStepFollowersTakeBothStepsOfAFrame) {
  gPlayer.followersInStep = 1;
  gPlayer.StepRight(true);
  gPlayer.StepDown(true);
  gPlayer.UpdateCharacter();
  UpdateFollowers();
  for (const Game_Character& f : gPlayer.followers) {
    EXPECT_EQ(f.x, gPlayer.x);
    EXPECT_EQ(f.y, gPlayer.y);
  }
}

// A gather between the player's step and the followers' update (a transfer,
// a party change) leaves them on the player: the step is not taken again.
TEST_F(FollowersTest, AGatherAfterAStepInStepLeavesTheFollowersOnThePlayer) {
  gPlayer.followersInStep = 1;
  gPlayer.StepRight(true);
  gPlayer.GatherFollowers();
  gPlayer.UpdateCharacter();
  UpdateFollowers();
  for (const Game_Character& f : gPlayer.followers) EXPECT_EQ(f.x, gPlayer.x);
}

TEST_F(FollowersTest, InactiveFollowersStayPut) {
  gGameSystem.FollowersActive = 0;
  for (int step = 0; step < 4; ++step) PlayerStepsRight();
  for (const Game_Character& f : gPlayer.followers) EXPECT_EQ(f.x, 4);
}

TEST_F(FollowersTest, SlidesAreReplayedFromTheHistoryAndItsLengthIsKept) {
  // Follower 1 replays the slide made 6 slides earlier (spacing 2).
  for (int i = 1; i <= 8; ++i) {
    gPlayer.RecordLeaderSlide(i, 0);
    UpdateFollowers();
  }
  EXPECT_EQ(gPlayer.followers[0].slideX, 1 + 2);
  EXPECT_EQ(gPlayer.followers[1].slideX, 0);

  // A spacing below 0 limits the history to nothing, without failing.
  gGameSystem.PartySpacing = -3;
  gPlayer.RecordLeaderSlide(4, 4);
  UpdateFollowers();
  EXPECT_TRUE(gPlayer.slideHistoryX.empty());
  EXPECT_TRUE(gPlayer.slideHistoryY.empty());

  gGameSystem.PartySpacing = 1;
  for (int i = 0; i < 40; ++i) {
    gPlayer.RecordLeaderSlide(1, 0);
    UpdateFollowers();
  }
  EXPECT_EQ(gPlayer.slideHistoryX.size(), 18u);
}

TEST_F(FollowersTest, ShadowsFollowTheAllySettings) {
  gGameSystem.HeroShadowNumber = 6;
  gGameSystem.AllyShadowNumbers = {-1, -2, 0, 3, -100};
  UpdateFollowers();
  const int expected[5] = {6, 255, 0, 3, 255};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(gPlayer.followers[i].shadowNumbers[0], expected[i]) << i;
  }
}

TEST_F(FollowersTest, CenteringClampsToTheMapUnlessItLoops) {
  struct Case {
    int width, height;
    bool loop;
    int x, y;
    int scrollX, scrollY;
  };
  // A 640 x 480 screen of 32-pixel tiles: 20 x 15 tiles.
  // Quarter pixels: (2x + 2) x 32 - 2 x 640 across, (2y + 2) x 32 - 2 x 480 down.
  const Case cases[] = {
      {10, 8, false, 6, 6, 0, 0},                 // a map smaller than the screen
      {60, 40, false, 0, 0, 0, 0},                // clamped at 0
      {60, 40, false, 60, 40, 2624, 1664},        // centred
      {60, 40, false, 119, 79, 5120, 3200},       // clamped at the far edge
      {60, 40, true, 0, 0, 64 - 1280, 64 - 960},  // a looping map is not clamped
  };
  for (const Case& c : cases) {
    MakeMap(c.width, c.height);
    gMapState.loopX = gMapState.loopY = c.loop ? 1 : 0;
    CenterCameraOn(c.x, c.y);
    EXPECT_EQ(gMapState.scrollX, c.scrollX) << c.x;
    EXPECT_EQ(gMapState.scrollY, c.scrollY) << c.y;
  }
}

}  // namespace
}  // namespace zark::test
