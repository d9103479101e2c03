// Every file of the demo game's plain folder, in the game's formats.
#include <string>

#include "tools/make_demo_game/demo_game.h"

namespace zark::demo {

// Collects every file of the demo game as a path and its contents, in a fixed order: Game.dat,
// then a .dat and a .project for each database, then the common events, the tile sets and each map
// under "Data/". Each of these goes through test::AsText, while the images and sounds are moved in
// as built.
std::vector<DemoFile> DemoGameFiles() {
  std::vector<DemoFile> files;
  const auto add = [&files](std::string path, const std::vector<std::uint8_t>& bytes) {
    files.push_back({std::move(path), test::AsText(bytes)});
  };
  add("Data/BasicData/Game.dat", test::WriteGameDat(DemoGameDat()));
  for (const DemoDatabase& db : DemoDatabases()) {
    add("Data/" + db.baseName + ".dat", test::WriteDatabaseDat(db.contents));
    add("Data/" + db.baseName + ".project", test::WriteDatabaseProject(db.contents));
  }
  add("Data/BasicData/CommonEvent.dat", test::WriteCommonEventFile(DemoCommonEvents()));
  add("Data/BasicData/TileSetData.dat", test::WriteTileSetFile(DemoTileSets()));
  for (const DemoMap& map : DemoMaps()) add("Data/" + map.file, test::WriteMapFile(map.contents));
  for (DemoFile& image : DemoImages()) files.push_back(std::move(image));
  for (DemoFile& sound : DemoSounds()) files.push_back(std::move(sound));
  return files;
}

}  // namespace zark::demo
