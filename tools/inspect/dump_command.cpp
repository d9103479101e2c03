// "zark-inspect dump PATH [--json] [--key TEXT]": what a game folder, or one
// data file, holds, read through the player's own readers. As in the player,
// an archive standing in for a folder ("Data.zark" for "Data/") serves the
// files below that folder, so a packed game dumps like its plain folders.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/paths.h"
#include "data/archive_keys.h"
#include "data/archive_layer.h"
#include "data/archive_probe.h"
#include "data/basic_info.h"
#include "data/damaged_data_file.h"
#include "data/game_dat.h"

#include "tools/inspect/data_dumpers.h"
#include "tools/inspect/dump_database.h"
#include "tools/inspect/dump_output.h"
#include "tools/inspect/dump_save.h"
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
    {"save", IsSaveFileName, "", DumpSaveFile},
};

constexpr std::string_view kArchiveExtension = ".zark";

// Has the archive layer serve the files below archives standing in for
// folders, with the key text of `key`, else the one start-up supplies for the
// kind of the nearest archive above `path`. The archives' extension is the
// one a game-data list beside an archive names, as at start-up, else ".zark".
void UseArchivesAbove(const std::string& path, const std::optional<std::string>& key) {
  std::optional<std::string> keyText = key;
  std::string extension(kArchiveExtension);
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  while (!folder.empty()) {
    std::string named(kArchiveExtension);
    (void)ReadGameDataListIn(folder.parent_path().string() + "/", named);
    const int kind = ProbeArchiveKind(folder.string() + named);
    if (kind >= kArchiveKindScheme0) {
      extension = named;
      if (!keyText) keyText = ArchiveKeyTextForKind(kind);
      break;
    }
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  SetArchiveExtension(std::string_view(extension).substr(1));
  SetArchiveKeyText(keyText);
  SetArchivePriority(0);
  SetUseArchive(1);
}

// The game's character set and basic information (gBasicInfo: the title a
// save is judged against) for a file dumped on its own, as start-up would
// have them: from the "Game.dat" beside the file, else from the "BasicData/"
// (or "Data/BasicData/", for files of the game folder such as saves) of the
// nearest folder above that has one. Without one the character set stays
// the player's default (1) and gBasicInfo unread.
void ReadGameAbove(const std::string& path, const std::optional<std::string>& key) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::vector<std::string> candidates = {(folder / "Game.dat").string()};
  for (std::filesystem::path at = folder;; at = at.parent_path()) {
    for (const std::filesystem::path& basicData : {at / "BasicData", at / "Data" / "BasicData"}) {
      const std::string candidate = (basicData / "Game.dat").string();
      if (candidate != candidates.front()) candidates.push_back(candidate);
    }
    if (at.empty() || at == at.parent_path()) break;
  }
  for (const std::string& candidate : candidates) {
    UseArchivesAbove(candidate, key);
    BasicInfo info;
    InitBasicInfoDefaults(info);
    if (ReadGameDatFile(info, candidate).opened) {
      gBasicInfo = std::move(info);
      return;
    }
  }
}

// Dumps one file; says what could not be read on standard error.
bool DumpFile(const DataFileDumper& dumper, const std::string& path,
              const std::optional<std::string>& key, DumpOutput& output) {
  UseArchivesAbove(path, key);
  std::string error;
  if (dumper.dump(path, output, error)) return true;
  std::fprintf(stderr, "zark-inspect: cannot read %s: %s\n", path.c_str(), error.c_str());
  return false;
}

int RunDump(const std::vector<std::string>& args) {
  std::string path;
  bool json = false;
  std::optional<std::string> key;
  bool usage = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--key" && i + 1 < args.size() && !key) {
      key = args[++i];
    } else if (path.empty() && args[i] != "--key") {
      path = args[i];
    } else {
      usage = true;
    }
  }
  if (path.empty() || usage) {
    std::fprintf(stderr, "usage: zark-inspect dump PATH [--json] [--key TEXT]\n");
    return 2;
  }

  // The dump only reads: a damaged file is reported, never set aside under a
  // new name as the player does.
  SetDamagedFilesRenamed(false);
  DumpOutput output(json);
  bool complete = true;
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    const std::string folder = path.back() == '/' ? path : path + "/";
    for (const DataFileDumper& dumper : kDumpers) {
      if (dumper.pathInGameFolder.empty()) continue;
      complete &= DumpFile(dumper, folder + std::string(dumper.pathInGameFolder), key, output);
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
    if (found->dump != DumpGameDat) ReadGameAbove(path, key);
    complete = DumpFile(*found, path, key, output);
  }
  const std::string text = output.Finish();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return complete ? 0 : 1;
}

const InspectCommandRegistration gDumpRegistration({"dump", "dump PATH [--json] [--key TEXT]",
                                                    RunDump});

}  // namespace
