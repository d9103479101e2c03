// The system database's sound lists (types 1 music, 2 background sound,
// 3 sound effects), for games that tests write and for databases built in
// memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/database.h"
#include "tests/support/database_writer.h"

namespace zark::test {

// One entry: file below the data folder, volume and speed in percent (0 reads
// as 100), start value.
struct SoundListEntry {
  std::string file;
  std::int32_t volume = 0;
  std::int32_t speed = 0;
  std::int32_t start = 0;
};

// Fields 0 file, 1 volume, 2 speed, 3 start value.
DatabaseTypeContents MakeSoundListType(const std::vector<SoundListEntry>& entries);

// The same as the loaded form, with the ten spare entries that start-up
// appends.
DatabaseTypeData MakeSoundListData(const std::vector<SoundListEntry>& entries);

}  // namespace zark::test
