#include "tests/support/least_game.h"

#include <string>

#include "tests/support/common_event_writer.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/database_writer.h"
#include "tests/support/tileset_writer.h"

namespace zark::test {

void WriteLeastGame(const TempDir& dir, std::string_view folder) {
  const std::string base(folder);
  dir.Write(base + "Data/BasicData/Game.dat", AsText(WriteGameDat(DefaultGameDatContents())));
  // The system database reaches type 7 (the start location: map, x, y).
  WriteDatabaseFiles(dir, base, "BasicData/SysDataBase", MakeDatabase(8, 3, 1));
  WriteDatabaseFiles(dir, base, "BasicData/DataBase", MakeDatabase(1, 1, 1));
  WriteDatabaseFiles(dir, base, "BasicData/CDataBase", MakeDatabase(1, 1, 1));
  dir.Write(base + "Data/BasicData/CommonEvent.dat", AsText(WriteCommonEventFile({})));
  dir.Write(base + "Data/BasicData/TileSetData.dat", AsText(WriteTileSetFile({})));
}

}  // namespace zark::test
