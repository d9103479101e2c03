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

// The rule of the player blocking a step of anyone else with a graphic.
bool BlockedByPlayer(const Game_Character& mover, int tx, int ty) {
  const Game_Player& p = gPlayer;
  if (mover.isPlayer || p.through || &mover == &p) return false;
  if (mover.graphicFile.empty() && mover.tileGraphic == -1) return false;
  const int px = gMapState.WrapX(p.x);
  const int py = gMapState.WrapY(p.y);
  return px >= tx - 1 && px <= tx + 1 && (py == ty || (p.tallCollision && py == ty + 1));
}

// The whole step test worked out with the scan, on a map open everywhere.
bool CanPassByScan(const Game_Character& mover, int x, int y, int d) {
  const auto round = [&](int px, int py) {
    const int s = mover.stepSize;
    int tx = px + s * ((d == 3 || d == 6 || d == 9) - (d == 1 || d == 4 || d == 7));
    int ty = py + s * ((d == 1 || d == 2 || d == 3) - (d == 7 || d == 8 || d == 9));
    const bool tall = mover.tallCollision != 0;
    if (!gMapState.IsInBounds(tx, ty, tall)) return false;
    tx = gMapState.WrapX(tx);
    ty = gMapState.WrapY(ty);
    if (mover.through) return true;
    if (!gMapState.IsInBounds(px, py, tall)) return false;
    return !BlockedByScan(mover, tx, ty) && !BlockedByPlayer(mover, tx, ty);
  };
  if (!round(x, y)) return false;
  return !(mover.stepSize == 1 && mover.tallCollision) || round(x, y - 1);
}

// Rows of few events and crowded ones, looping and bounded maps, events
// set down off the map, pages that change an event's through, graphic and
// height, and events that leave and join the list.
TEST_F(EventRowsTest, IndexAnswersAsTheScanOverCrowdsAndListChanges) {
  struct Case {
    int width, height;
    bool loopX, loopY;
    int events;
  };
  const Case cases[] = {
      {40, 30, false, false, 20}, {16, 12, true, true, 60}, {8, 2, false, true, 80},
      {3, 40, true, false, 30},   {1, 1, true, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " loop " << c.loopX
                                    << c.loopY << ", " << c.events << " events");
    MakeMap(c.width, c.height);
    gMapState.loopX = c.loopX ? 1 : 0;
    gMapState.loopY = c.loopY ? 1 : 0;
    gPlayer.through = 1;  // the events walk about without meeting the player
    std::mt19937 random(static_cast<unsigned>(c.width * 100 + c.events));
    const auto anywhere = [&](int size) {
      // Now and then a place off the map, or far round a loop.
      return static_cast<int>(random() % static_cast<unsigned>(2 * size + 6)) - 3;
    };
    for (int i = 0; i < c.events; ++i) {
      AddEvent(i, anywhere(c.width), anywhere(c.height), random() % 4 != 0);
    }
    gMapState.RebuildEventRows();
    for (int round = 0; round < 12; ++round) {
      for (std::size_t i = 0; i < gMapState.events.size(); ++i) {
        Game_Event& e = gMapState.events[i];
        switch (random() % 6) {
          case 0:
            e.StepInDirection(static_cast<int>(1 + random() % 9), false);
            break;
          case 1:
            e.Jump(static_cast<int>(random() % 7) - 3, static_cast<int>(random() % 7) - 3);
            break;
          case 2:
            e.SetPosition(anywhere(c.width), anywhere(c.height), true);
            break;
          case 3:
            // A page change: through, graphic and height taken from the page.
            e.through = random() % 3 == 0 ? 1 : 0;
            e.graphicFile = random() % 3 == 0 ? "" : "Characters/Someone.png";
            e.tallCollision = random() % 3 == 0 ? 1 : 0;
            break;
          default:
            break;
        }
      }
      if (round % 3 == 1 && !gMapState.events.empty()) {
        gMapState.events.erase(gMapState.events.begin() +
                               static_cast<std::ptrdiff_t>(random() % gMapState.events.size()));
      } else if (round % 3 == 2) {
        AddEvent(1000 + round, anywhere(c.width), anywhere(c.height), true);
      }
      // Every event, and the player, asks about every direction; the player
      // stands next to some event, or anywhere.
      Game_Player& player = gPlayer;
      player.isPlayer = 1;
      player.through = random() % 4 == 0 ? 1 : 0;
      player.tallCollision = random() % 3 == 0 ? 1 : 0;
      player.x = anywhere(c.width);
      player.y = anywhere(c.height);
      if (!gMapState.events.empty() && random() % 4 != 0) {
        const Game_Event& next = gMapState.events[random() % gMapState.events.size()];
        player.x = next.x + static_cast<int>(random() % 5) - 2;
        player.y = next.y + static_cast<int>(random() % 3) - 1;
      }
      for (std::size_t i = 0; i < gMapState.events.size(); ++i) {
        Game_Event& e = gMapState.events[i];
        const std::uint8_t through = e.through;
        e.through = 0;
        e.stepSize = 1 + static_cast<int>(random() % 2);
        for (int d = 0; d <= 9; ++d) {
          EXPECT_EQ(e.CanPass(e.x, e.y, d), CanPassByScan(e, e.x, e.y, d))
              << "round " << round << " event " << i << " at " << e.x << "," << e.y << " d " << d;
        }
        e.through = through;
      }
      player.through = 0;
      player.x = anywhere(c.width);
      player.y = anywhere(c.height);
      for (int d = 0; d <= 9; ++d) {
        EXPECT_EQ(player.CanPass(player.x, player.y, d),
                  CanPassByScan(player, player.x, player.y, d))
            << "round " << round << " player at " << player.x << "," << player.y << " d " << d;
      }
      player.through = 1;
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
