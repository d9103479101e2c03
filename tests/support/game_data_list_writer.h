// Writes game-data list files in the format start-up reads, so that tests of the
// search and of start-up can place them beside a test game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/paths.h"

namespace zark::test {

struct GameDataListSpec {
  std::uint8_t extension = 0;  // number in the extension list
  std::uint8_t seed = 0;
  std::string key;
  int keyLength = -1;  // -1: the key's own length
  std::uint8_t marker = kGameDataListMarker;
  std::size_t size = kGameDataListSize;  // the file is cut or padded to this
};

// The file's bytes: filler, the fields, and the scrambled region.
std::string BuildGameDataList(const GameDataListSpec& spec);

}  // namespace zark::test
