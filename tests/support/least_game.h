// The least game folder that start-up accepts: "Data/BasicData/" with its
// "Game.dat", the three databases, the common events, one tileset, and map 0
// ("MapData/Map000.mps", named by the system database). Later readers add their
// files here, so every whole-program test starts from the same least game.
#pragma once

#include <string_view>

#include "tests/support/database_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test {

// Writes the least game below `folder` ("" for the TempDir itself, else a
// relative folder ending in "/").
void WriteLeastGame(const TempDir& dir, std::string_view folder = "");

// The least game with ten normal variables (system type 14) for its events.
void WriteLeastGameWithVariables(const TempDir& dir);

// The least game's system database with `types` types (8 or more): type 0
// names map 0's file. A test that needs more types starts from this one.
DatabaseContents LeastSystemDatabase(int types);

}  // namespace zark::test
