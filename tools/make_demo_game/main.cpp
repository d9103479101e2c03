// make-demo-game PLAIN_FOLDER ARCHIVED_FOLDER: writes the demo game as plain
// folders ("PLAIN_FOLDER/Data/...") and packed as "ARCHIVED_FOLDER/Data.zark".
// The data of an earlier run is replaced; what the player wrote beside it
// ("Game.ini", logs, screenshots) stays.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/make_demo_game/demo_game.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) return true;
  std::fprintf(stderr, "make-demo-game: cannot write %s\n", path.string().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-demo-game PLAIN_FOLDER ARCHIVED_FOLDER\n");
    return 2;
  }
  const std::filesystem::path plain = argv[1];
  const std::filesystem::path archived = argv[2];
  std::error_code error;
  std::filesystem::remove_all(plain / "Data", error);
  std::filesystem::remove_all(archived / "Data", error);

  const std::vector<zark::demo::DemoFile> files = zark::demo::DemoGameFiles();
  for (const zark::demo::DemoFile& file : files) {
    if (!WriteFile(plain / file.path, file.bytes)) return 1;
  }
  const zark::demo::DemoFile archive = zark::demo::DemoDataArchive(files);
  if (!WriteFile(archived / archive.path, archive.bytes)) return 1;
  return 0;
}
