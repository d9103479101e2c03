// Unpacking a downloaded zip archive into a folder of the game.
//
// Archives come from the network, so each entry is checked before anything
// is written: its name must stay inside the folder (no empty, absolute or
// drive name, no ".." component, no symbolic link, no link on the way that
// leads out), and the whole walk is bounded in entries and bytes. Each file is
// written under a temporary name and put in place only when complete with a
// matching CRC, so a damaged entry leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ZipLimits {
  std::uint64_t maxTotalBytes = std::uint64_t{1} << 30;
  int maxEntries = 65535;
};

struct ZipUnpackResult {
  // false: the archive could not be opened; nothing was written.
  bool opened = false;
  // The files written: the folder as given and the entry's name.
  std::vector<std::string> writtenFiles;
  // The first entry refused, damaged or over a limit (its name as UTF-8 as
  // far as it converts) and why; empty when every entry was unpacked.
  std::string badEntry;
  std::string reason;

  bool Complete() const { return opened && badEntry.empty(); }
};

// Unpacks the archive at `zipPath` into the existing folder `folder` (UTF-8
// Windows paths; the folder ends with "/"). Names not marked UTF-8 are in the
// code page of `locale`. Entries already written stay when a later one fails.
ZipUnpackResult ExtractZipToFolder(std::string_view zipPath, std::string_view folder,
                                   std::string_view locale, const ZipLimits& limits = {});
