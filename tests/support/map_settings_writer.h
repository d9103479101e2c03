// The system database's per-map settings (type 0), for games that tests
// write and for the map state's tests in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/database.h"
#include "tests/support/database_writer.h"

namespace zark::test {

// One map: its file (below the data folder), music and sound ids (-2 keeps
// what plays), loop kind (1 x, 2 y, 3 both), panorama (-3 by text, -2
// unchanged) and the texts of fields 5 to 7.
struct MapSettingsEntry {
  std::string file;
  std::int32_t music = -2;
  std::int32_t sound = -2;
  std::int32_t loop = 0;
  std::int32_t panorama = -2;
  std::string musicFile;
  std::string soundFile;
  std::string panoramaText;
};

// Fields 0 file, 1 music, 2 sound, 3 loop, 4 panorama, 5 music file, 6 sound
// file, 7 panorama text.
DatabaseTypeContents MakeMapSettingsType(const std::vector<MapSettingsEntry>& maps);

// The same as the loaded form of a type, for a database built in memory.
DatabaseTypeData MakeMapSettingsData(const std::vector<MapSettingsEntry>& maps);

}  // namespace zark::test
