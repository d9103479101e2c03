#include <gtest/gtest.h>

#include <random>

#include "tests/world/world_fixture.h"

namespace zark::test {
namespace {

// The rule of an event blocking a step, over every event in turn.
bool BlockedByScan(const Game_Character& mover, int tx, int ty) {
  for (const Game_Event& e : gMapState.events) {
    if (&e == &mover || e.through) continue;
    if ((mover.isPlayer || mover.isFollower) && e.graphicFile.empty() && e.tileGraphic == -1) {
      continue;
    }
    const int ex = gMapState.WrapX(e.x);
    const int ey = gMapState.WrapY(e.y);
    if (ex >= tx - 1 && ex <= tx + 1 && (ey == ty || (e.tallCollision && ey == ty + 1))) {
      return true;
    }
  }
  return false;
}

class EventRowsTest : public WorldTest {};

TEST_F(EventRowsTest, IndexAnswersAsTheScanAfterEveryStep) {
  MakeMap(16, 12);
  gMapState.loopX = gMapState.loopY = 1;
  gPlayer.through = 1;  // the player's own rule is not the index's
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    Game_Event& e = AddEvent(i, static_cast<int>(random() % 32), static_cast<int>(random() % 24),
                             random() % 2 == 0);
    e.tallCollision = random() % 4 == 0 ? 1 : 0;
    e.eightDirectionSheet = 1;
  }
  gMapState.RebuildEventRows();
  const int directions[] = {1, 2, 3, 4, 6, 7, 8, 9};
  for (int round = 0; round < 20; ++round) {
    for (std::size_t i = 0; i < gMapState.events.size(); ++i) {
      Game_Event& e = gMapState.events[i];
      switch (random() % 4) {
        case 0:
          e.StepInDirection(directions[random() % 8], false);
          break;
        case 1:
          e.Jump(static_cast<int>(random() % 5) - 2, static_cast<int>(random() % 5) - 2);
          break;
        case 2:
          e.SlideByPixels(static_cast<int>(random() % 40) - 20,
                          static_cast<int>(random() % 40) - 20);
          break;
        default:
          e.SetPosition(static_cast<int>(random() % 32), static_cast<int>(random() % 24), true);
      }
      e.through = random() % 10 == 0 ? 1 : 0;
      // Every event asks about a step of its own, without the player.
      const int x = gMapState.WrapX(e.x);
      const int y = gMapState.WrapY(e.y);
      for (int d : {2, 4, 6, 8}) {
        const int tx = gMapState.WrapX(x + (d == 6) - (d == 4));
        const int ty = gMapState.WrapY(y + (d == 2) - (d == 8));
        e.through = 0;
        // The map is open everywhere; a tall figure's upper row is feet too.
        const bool expected = !BlockedByScan(e, tx, ty) &&
                              !(e.tallCollision && BlockedByScan(e, tx, gMapState.WrapY(ty - 1)));
        EXPECT_EQ(e.CanPass(x, y, d), expected)
            << "round " << round << " event " << i << " d " << d;
      }
    }
  }
}

TEST_F(EventRowsTest, IndexFollowsAReallocatedList) {
  MakeMap(16, 12);
  AddEvent(1, 4, 4, true);
  Game_Character c = At(4, 3);
  EXPECT_FALSE(c.CanPass(4, 3, 2));
  for (int i = 0; i < 100; ++i) AddEvent(10 + i, 30, 22, true);
  gMapState.events[0].y = 8;                            // moved without telling the index
  gMapState.events.push_back(gMapState.events.back());  // the list changes its size
  EXPECT_TRUE(c.CanPass(4, 3, 2));
  EXPECT_FALSE(c.CanPass(4, 7, 2));
}

}  // namespace
}  // namespace zark::test
