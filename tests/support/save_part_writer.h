// Parts of a save written by the tests' own hand, in the form of any save
// version, from the field lists alone: they share no code with the parts'
// writers, so a reader that agrees with its own writer on a wrong layout
// still fails against these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/game_system_state.h"

namespace zark::test {

// The game-system state's part as a file of `version` holds it: the fields
// that version lacks are left out, and a file of version 96 or older holds
// `oldExtraInt` after the choice window's flag. Texts are stored as given
// (code-page bytes for an old file, any length), sound ids as they are.
std::vector<std::uint8_t> WriteGameSystemSavePart(const GameSystemFields& state,
                                                  std::int16_t version,
                                                  std::int32_t oldExtraInt = 0);

// The variable store's part as plain tables. Texts are stored as given
// (code-page bytes for an old file) with an int16 length below version 111,
// an int32 length from it on; per-entry counts are the tables' sizes.
struct SavedVariableTables {
  std::int32_t random = 1;
  std::vector<std::vector<std::vector<std::int32_t>>> mapSelf;
  std::vector<std::vector<std::int32_t>> groups;
  std::vector<std::string> strings;
  std::vector<std::vector<std::int32_t>> commonValues;
  std::vector<std::vector<std::string>> commonStrings;
};
std::vector<std::uint8_t> WriteVariableStoreSavePart(const SavedVariableTables& tables,
                                                     std::int16_t version);

}  // namespace zark::test
