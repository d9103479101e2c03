// Checks the passability cells against the layers: every step test over
// the current map, a little beyond its edges, in every direction, answered
// from the cells and worked out in full.
#pragma once

#include <gtest/gtest.h>

#include "world/map_state.h"

namespace zark::test {

inline void ExpectCellsAnswerAsTheLayers(const char* when) {
  const MapState& map = gMapState;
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
          }
        }
      }
    }
  }
}

}  // namespace zark::test
