/*
 * Builds a minimal version-140 save from the tests' own part writers. LeastGameSaveParts writes
 * each part and joins their bytes in a fixed order: map, game system, variables, player, pictures,
 * database, then replay. WriteLeastGameSave wraps those joined parts in a whole save file titled
 * "Test Game".
 */
#include "tests/support/least_save.h"

#include "tests/support/map_save_part_writer.h"
#include "tests/support/picture_save_part_writer.h"
#include "tests/support/replay_writer.h"
#include "tests/support/save_file_writer.h"

namespace zark::test {

std::vector<std::uint8_t> LeastGameSaveParts(const SavedVariableTables& variables,
                                             const ReplayRecorder& recording,
                                             const DatabaseContents& database, bool databaseUtf8) {
  // The map id is set to 0 here because SavedMapFields otherwise starts at 1.
  SavedMapFields map;
  map.mapId = 0;
  std::vector<std::uint8_t> parts;
  // The player part stores five follower records; any beyond the default player's own followers
  // are written as default characters.
  for (const auto& part :
       {WriteMapSavePart(map, 140), WriteGameSystemSavePart(GameSystemFields{}, 140),
        WriteVariableStoreSavePart(variables, 140), WritePlayerSavePart(Game_Player{}, 5, 140),
        WritePictureSavePart({}, 140), WriteDatabaseSavePart(database, databaseUtf8),
        WriteReplaySavePart(recording)}) {
    parts.insert(parts.end(), part.begin(), part.end());
  }
  return parts;
}

std::vector<std::uint8_t> WriteLeastGameSave(const SavedVariableTables& variables,
                                             const ReplayRecorder& recording) {
  SaveFileSpec spec;
  spec.title = "Test Game";
  spec.parts = LeastGameSaveParts(variables, recording);
  return WriteSaveFileBytes(spec);
}

}  // namespace zark::test
