// Checks the passability cells against the layers: every step test over
// the current map, a little beyond its edges, in every direction, answered
// from the cells and worked out in full; and a whole step of a character
// there (both ends, its bounds and wrapping) against that rule.
#pragma once

#include <gtest/gtest.h>

#include "world/map_state.h"

namespace zark::test {

// A step of a character off the event list and without a graphic, from the
// layers alone: on a map without events nothing else can block it.
inline bool CanPassByLayers(const Game_Character& mover, int x, int y, int d) {
  const MapState& map = gMapState;
  const int s = mover.stepSize;
  const bool tall = mover.tallCollision != 0;
  const auto round = [&](int px, int py) {
    int tx = px + s * ((d == 3 || d == 6 || d == 9) - (d == 1 || d == 4 || d == 7));
    int ty = py + s * ((d == 1 || d == 2 || d == 3) - (d == 7 || d == 8 || d == 9));
    if (!map.IsInBounds(tx, ty, tall)) return false;
    tx = map.WrapX(tx);
    ty = map.WrapY(ty);
    return map.IsAreaPassableUncached(px, py, d, s, tall) &&
           map.IsAreaPassableUncached(tx, ty, 10 - d, s, tall);
  };
  return round(x, y) && (!(s == 1 && tall) || round(x, y - 1));
}

inline void ExpectCellsAnswerAsTheLayers(const char* when) {
  const MapState& map = gMapState;
  if (!map.events.empty()) {
    ADD_FAILURE() << when << ": the sweep wants a map without events";
    return;
  }
  Game_Character mover;
  const int columns = 2 * map.Width();
  const int rows = 2 * map.Height();
  for (int x = -3; x <= columns + 2; ++x) {
    for (int y = -3; y <= rows + 2; ++y) {
      for (int d = 0; d <= 9; ++d) {
        for (const int step : {1, 2}) {
          for (const bool tall : {false, true}) {
            const bool cached = map.IsAreaPassable(x, y, d, step, tall);
            if (cached != map.IsAreaPassableUncached(x, y, d, step, tall)) {
              ADD_FAILURE() << when << ": (" << x << "," << y << ") direction " << d << " step "
                            << step << " tall " << tall << " answers " << cached;
              return;
            }
            mover.stepSize = step;
            mover.tallCollision = tall ? 1 : 0;
            const bool passes = mover.CanPass(x, y, d);
            if (passes != CanPassByLayers(mover, x, y, d)) {
              ADD_FAILURE() << when << ": a step from (" << x << "," << y << ") direction " << d
                            << " step " << step << " tall " << tall << " answers " << passes;
              return;
            }
          }
        }
      }
    }
  }
}

}  // namespace zark::test
