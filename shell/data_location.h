// Where the game's data are: one archive standing in for the whole data
// folder, or the data folder itself, which may hold one archive per
// sub-folder. The kind of the archives fixes the key text start-up gives to
// the archive layer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// An archive probe: 10, 11 or 12 (key scheme), 9 (too old), -2 (not an
// archive), -3 (unknown scheme), 0 (no such file, but the folder it stands
// for), -1 (neither).
using ArchiveProbe = std::function<int(std::string_view utf8Path)>;

struct DataLocation {
  // 10, 11 or 12: the archives' kind; 0: a plain folder without archives.
  int kind = 0;
  // True when start-up must stop; `message` is then the text of the box
  // (caption "Error!"), in the current message language.
  bool stop = false;
  std::u16string message;
};

// The whole-data archive: gameFolder + dataFolder without its last character
// + extension ("Data/" gives Data.zark in the game folder).
std::string WholeDataArchivePath(std::string_view gameFolder, std::string_view dataFolder,
                                 std::string_view extension);

// Probes the whole-data archive; when it is absent but the data folder
// exists, probes every file of the data folder ending in `extension` by its
// bare name (from the data folder, which is the current folder meanwhile), in
// listing order. `extension` may be replaced by a game-data list file in the
// data folder. The current folder is the game folder afterwards.
DataLocation LocateGameData(std::string_view gameFolder, std::string_view dataFolder,
                            std::string& extension, const ArchiveProbe& probe);
