// "zark-inspect dump PATH [--json]": what a game folder, or one data file,
// holds, read through the player's own readers.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/inspect/data_dumpers.h"
#include "tools/inspect/dump_database.h"
#include "tools/inspect/dump_output.h"
#include "tools/inspect/inspect_command.h"

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

constexpr DataFileDumper kDumpers[] = {
    {"Game.dat", [](std::string_view name) { return EqualsIgnoringCase(name, "Game.dat"); },
     "Data/BasicData/Game.dat", DumpGameDat},
    {"database", IsDatabaseFileName, "Data/BasicData/SysDataBase.dat", DumpDatabase},
    {"database", IsDatabaseFileName, "Data/BasicData/DataBase.dat", DumpDatabase},
    {"database", IsDatabaseFileName, "Data/BasicData/CDataBase.dat", DumpDatabase},
    {"CommonEvent.dat",
     [](std::string_view name) { return EqualsIgnoringCase(name, "CommonEvent.dat"); },
     "Data/BasicData/CommonEvent.dat", DumpCommonEvents},
    {"TileSetData.dat",
     [](std::string_view name) { return EqualsIgnoringCase(name, "TileSetData.dat"); },
     "Data/BasicData/TileSetData.dat", DumpTileSets},
    {"map", IsMapFileName, "", DumpMapFile},
    {".common", IsCommonFileName, "", DumpCommonFile},
};

// Dumps one file; says what could not be read on standard error.
bool DumpFile(const DataFileDumper& dumper, const std::string& path, DumpOutput& output) {
  std::string error;
  if (dumper.dump(path, output, error)) return true;
  std::fprintf(stderr, "zark-inspect: cannot read %s: %s\n", path.c_str(), error.c_str());
  return false;
}

int RunDump(const std::vector<std::string>& args) {
  std::string path;
  bool json = false;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (path.empty()) {
      path = arg;
    } else {
      path.clear();
      break;
    }
  }
  if (path.empty()) {
    std::fprintf(stderr, "usage: zark-inspect dump PATH [--json]\n");
    return 2;
  }

  DumpOutput output(json);
  bool complete = true;
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    const std::string folder = path.back() == '/' ? path : path + "/";
    for (const DataFileDumper& dumper : kDumpers) {
      if (dumper.pathInGameFolder.empty()) continue;
      complete &= DumpFile(dumper, folder + std::string(dumper.pathInGameFolder), output);
    }
  } else {
    const std::string name = std::filesystem::path(path).filename().string();
    const DataFileDumper* found = nullptr;
    for (const DataFileDumper& dumper : kDumpers) {
      if (dumper.accepts(name)) found = &dumper;
    }
    if (found == nullptr) {
      std::fprintf(stderr, "zark-inspect: cannot read %s: no reader knows this kind of file\n",
                   path.c_str());
      return 1;
    }
    complete = DumpFile(*found, path, output);
  }
  const std::string text = output.Finish();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return complete ? 0 : 1;
}

const InspectCommandRegistration gDumpRegistration({"dump", "dump PATH [--json]", RunDump});

}  // namespace
