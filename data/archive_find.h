// Listing a folder of an opened archive with a wildcard pattern.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/archive.h"

inline constexpr std::size_t kArchiveFindNameMaxLength = 259;

// One listed entry. "." and ".." are folders of size 0 with zero times.
struct ArchiveFindRecord {
  std::u16string name;  // the stored form, at most 259 code units
  bool isFolder = false;
  std::uint64_t size = 0;
  std::uint64_t creationTime = 0;  // FILETIME
  std::uint64_t lastWriteTime = 0;
};

struct ArchiveFind {
  DataArchive* archive = nullptr;
  std::uint64_t folder = 0;  // directory-table offset
  std::string pattern;       // upper case, in the name code page
  std::uint64_t next = 0;    // entries in table order, then "." and (not in the root) ".."
};

// Starts a listing: the pattern (in the name code page) is split at its last
// "\", "/" or ":" into a folder, walked to from the current folder (which is
// kept), and a name pattern. Fills `record` with the first match; nothing when
// the folder does not exist or nothing matches. The archive must outlive it.
std::unique_ptr<ArchiveFind> FindFirstInArchive(DataArchive& archive, std::string_view pattern,
                                                ArchiveFindRecord& record);

// The next match into `record`. 0, or -1 when none is left.
int FindNextInArchive(ArchiveFind& find, ArchiveFindRecord& record);

// 0 when `name` matches `pattern`, else -1. "?" matches one character; a run
// of "*" at the pattern's end matches the rest; a run of "*" followed by a
// character moves the name on to the first such character, never back (so
// "*.PNG" matches "A.PNG" but not "A.B.PNG"). Both in the name code page.
int MatchArchivePattern(const DataArchive& archive, std::string_view name,
                        std::string_view pattern);
