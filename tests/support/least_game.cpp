/*
 * Writes the least game: Game.dat, the three databases through WriteDatabaseFiles with the default
 * header, an empty common-event file, one default tileset, and an empty map 0. LeastSystemDatabase
 * builds the system database with type 0 replaced by map settings that name map 0's file.
 * WriteLeastGameWithVariables writes the least game first and then overwrites its system database.
 */
#include "tests/support/least_game.h"

#include <string>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/map_settings_writer.h"
#include "tests/support/map_writer.h"
#include "tests/support/tileset_writer.h"

namespace zark::test {

namespace {
// The index of the shadow graphics type in the system database.
constexpr int kShadowGraphicsType = 9;
}  // namespace

DatabaseContents LeastSystemDatabase(int types) {
  // Every type starts with 3 fields and 1 entry. Type 0 is replaced next, so `types` must be at
  // least 1, and the header asks for 8 or more.
  DatabaseContents system = MakeDatabase(types, 3, 1);
  MapSettingsEntry mapZero;
  mapZero.file = "MapData/Map000.mps";
  system.types[0] = MakeMapSettingsType({mapZero});
  // The shadow graphics: shadow 0, which characters have unless told
  // otherwise, names no file.
  if (types > kShadowGraphicsType) {
    DatabaseTypeContents shadows = MakeDatabaseType("shadow graphics", 1, 1);
    // The single field becomes a text field (code 2000 in place of the integer code 1000), and the
    // one entry's text is empty.
    shadows.fieldCodes = {2000};
    shadows.entries = {DatabaseEntryContents{{}, {""}}};
    system.types[kShadowGraphicsType] = shadows;
  }
  return system;
}

void WriteLeastGame(const TempDir& dir, std::string_view folder) {
  const std::string base(folder);
  dir.Write(base + "Data/BasicData/Game.dat", AsText(WriteGameDat(DefaultGameDatContents())));
  // The system database reaches type 7 (the start location: map, x, y);
  // type 0 names map 0's file, a plain map on the one tileset.
  WriteDatabaseFiles(dir, base, "BasicData/SysDataBase", LeastSystemDatabase(8));
  // Each of the other two databases has one type with one integer field and one entry.
  WriteDatabaseFiles(dir, base, "BasicData/DataBase", MakeDatabase(1, 1, 1));
  WriteDatabaseFiles(dir, base, "BasicData/CDataBase", MakeDatabase(1, 1, 1));
  dir.Write(base + "Data/BasicData/CommonEvent.dat", AsText(WriteCommonEventFile({})));
  TileSetFileContents tileSets;
  tileSets.tileSets.push_back(StoredTileSet{});
  dir.Write(base + "Data/BasicData/TileSetData.dat", AsText(WriteTileSetFile(tileSets)));
  MapFileContents map;
  // A default MapFileContents, written at the path type 0 names.
  dir.Write(base + "Data/MapData/Map000.mps", AsText(WriteMapFile(map)));
}

void WriteLeastGameWithVariables(const TempDir& dir) {
  WriteLeastGame(dir);
  // 24 types reach type 14. Type 0 and the shadow type 9 are set up as in the least game.
  DatabaseContents system = LeastSystemDatabase(24);
  system.types[14] = MakeDatabaseType("normal variables", 10, 10);
  // Folder "" only, so this overwrites the SysDataBase files that WriteLeastGame just wrote.
  WriteDatabaseFiles(dir, "", "BasicData/SysDataBase", system);
}

}  // namespace zark::test
