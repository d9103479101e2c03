// Parts of a save written by the tests' own hand, in the form of any save
// version, from the field lists alone: they share no code with the parts'
// writers, so a reader that agrees with its own writer on a wrong layout
// still fails against these.
//
// Each part's field list is stated once and serves three ends: writing the
// part, filling a record with a distinct value in every saved field, and
// listing the part's items with the version that brought each. A field
// added to the list is thereby written, given a value and checked by every
// test built on these, without a second list to keep in step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/game_system_state.h"
#include "tests/support/saved_item.h"

namespace zark::test {

// The game-system state's part as a file of `version` holds it: the fields
// that version lacks are left out, and a file of version 96 or older holds
// `oldExtraInt` after the choice window's flag. Texts are stored as given
// (code-page bytes for an old file, any length), sound ids as they are.
std::vector<std::uint8_t> WriteGameSystemSavePart(const GameSystemFields& state,
                                                  std::int16_t version,
                                                  std::int32_t oldExtraInt = 0);
// The same part item by item, every version's items included.
std::vector<SavedItem> GameSystemSaveItems(const GameSystemFields& state,
                                           std::int32_t oldExtraInt = 0);
// Every saved field of `state` set to a value of its own, different for
// each `seed` (texts and list entries too; lists of 6 entries for seed 0,
// fewer for others, one entry empty).
void FillGameSystemSaveFields(GameSystemFields& state, int seed);

// The variable store's part as plain tables. Texts are stored as given
// (code-page bytes for an old file) with an int16 length below version 111,
// an int32 length from it on; per-entry counts are the tables' sizes.
//
// A damaged part: `refused` names a count or text length that is written as
// `refusedValue` in place of the true one, and the part ends right after it.
// A per-entry item is the first entry's, after a count of at least one.
enum class SavedVariableItem : std::uint8_t {
  kNone,
  kMapCount,
  kEventCount,
  kGroupCount,
  kGroupSize,
  kStringCount,
  kTextLength,
  kCommonValueCount,
  kCommonStringCount,
};
struct SavedVariableTables {
  std::int32_t random = 1;
  std::vector<std::vector<std::vector<std::int32_t>>> mapSelf;
  std::vector<std::vector<std::int32_t>> groups;
  std::vector<std::string> strings;
  std::vector<std::vector<std::int32_t>> commonValues;
  std::vector<std::vector<std::string>> commonStrings;
  SavedVariableItem refused = SavedVariableItem::kNone;
  std::int32_t refusedValue = -1;
};
std::vector<std::uint8_t> WriteVariableStoreSavePart(const SavedVariableTables& tables,
                                                     std::int16_t version);

}  // namespace zark::test
