// A whole save of the least game's map 0 in our writers' hand: every part a
// game's save holds, with the given variables and input recording.
#pragma once

#include <cstdint>
#include <vector>

#include "common/replay.h"
#include "tests/support/database_writer.h"
#include "tests/support/save_part_writer.h"

namespace zark::test {

// The parts of such a save, version 140, in the order a save holds them,
// with `database`'s save part (its texts in UTF-8 or in the code page).
std::vector<std::uint8_t> LeastGameSaveParts(const SavedVariableTables& variables,
                                             const ReplayRecorder& recording = {},
                                             const DatabaseContents& database = {},
                                             bool databaseUtf8 = true);

// Version 140, titled "Test Game" as the least game is.
std::vector<std::uint8_t> WriteLeastGameSave(const SavedVariableTables& variables,
                                             const ReplayRecorder& recording = {});

}  // namespace zark::test
