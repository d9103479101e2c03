/*
 * Lists a folder for a Windows-style pattern by splitting it at its last separator into a folder,
 * found case-insensitively, and a name pattern. Each entry read from the folder is turned into the
 * name a game sees and matched against the pattern. Matching "." and ".." are kept apart so they
 * can lead the result; every other match is described with statx and sorted by IsListedBefore.
 * FileTimeFromPosixTime turns the statx times into FILETIME ticks, which become local dates.
 */
#include "platform/files/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/files/folder_name_cache.h"
#include "platform/files/windows_paths.h"
#include "platform/text/utf.h"

namespace {

LocalDate DateOf(const statx_timestamp& time) {
  return ConvertFileTimeToLocalDate(FileTimeFromPosixTime(time.tv_sec, time.tv_nsec));
}

// Describes `name` inside the open folder; false when it cannot be looked at.
bool DescribeEntry(int folderFd, const char* name, FindRecord* record) {
  struct statx info {};
  // Flags 0 make statx follow a symbolic link, so a dangling link fails here and its entry is
  // dropped; the birth time is only requested, and stx_mask tells whether it came back.
  if (statx(folderFd, name, 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return false;
  record->isFolder = S_ISDIR(info.stx_mode);
  record->size = record->isFolder ? 0 : info.stx_size;
  record->lastWriteTime = DateOf(info.stx_mtime);
  // Not every file system keeps a birth time; the last write is the nearest.
  record->creationTime =
      (info.stx_mask & STATX_BTIME) != 0 ? DateOf(info.stx_btime) : record->lastWriteTime;
  return true;
}

}  // namespace

std::uint64_t FileTimeFromPosixTime(std::int64_t seconds, std::int64_t nanoseconds) {
  // kEpochOffset is the number of seconds from 1601 to 1970 UTC, and the result counts
  // 100-nanosecond ticks: 0 seconds and 500 nanoseconds give 11,644,473,600 × 10,000,000 + 5.
  constexpr std::int64_t kEpochOffset = 11'644'473'600;
  if (seconds < -kEpochOffset) return 0;
  return static_cast<std::uint64_t>(seconds + kEpochOffset) * 10'000'000u +
         static_cast<std::uint64_t>(nanoseconds / 100);
}

std::optional<std::vector<FindRecord>> ListFolder(std::string_view utf8Pattern) {
  const std::string pattern = ToSlashSeparators(utf8Pattern);
  const std::size_t slash = pattern.rfind('/');
  std::string folder = ".";
  // Example: "Data\Fonts\*.ttf" gives folder "Data/Fonts" and name "*.ttf", "/x" gives folder "/",
  // and a bare "x" is looked for in ".".
  if (slash != std::string::npos) folder = slash == 0 ? "/" : pattern.substr(0, slash);
  const std::string_view name = slash == std::string::npos
                                    ? std::string_view(pattern)
                                    : std::string_view(pattern).substr(slash + 1);
  const std::u16string namePattern = Utf8ToUtf16(name);
  // A name without wildcards finds, as on Windows, also the entry without
  // the dots and spaces that end it.
  std::u16string trimmedName;
  if (name.find_first_of("*?") == std::string_view::npos) {
    trimmedName = Utf8ToUtf16(WithoutTrailingDotsAndSpaces(name));
  }

  const std::optional<std::string> resolved = ResolveExistingPath(folder);
  if (!resolved) return std::nullopt;
  DIR* dir = opendir(resolved->c_str());
  if (dir == nullptr) return std::nullopt;

  std::vector<FindRecord> dots;
  std::vector<FindRecord> entries;
  while (const dirent* entry = readdir(dir)) {
    FindRecord record;
    record.name = EntryNameAsGameNamesIt(entry->d_name);
    // For "save." the entry "save" matches as well; when trimming leaves the name as long as
    // before, the second match is skipped.
    const bool matches =
        MatchesWildcard(record.name, namePattern) ||
        (trimmedName.size() != namePattern.size() && MatchesWildcard(record.name, trimmedName));
    if (record.name.size() > kFindNameMaxLength || !matches) {
      continue;
    }
    // The dots are never passed to statx, so they keep the size and times of a freshly built
    // FindRecord.
    if (record.name == u"." || record.name == u"..") {
      record.isFolder = true;
      dots.push_back(std::move(record));
      continue;
    }
    // dirfd lets statx look up the raw on-disk name inside the folder already opened, without
    // building a path again.
    if (DescribeEntry(dirfd(dir), entry->d_name, &record)) entries.push_back(std::move(record));
  }
  closedir(dir);

  // Comparing UTF-16 names by code unit puts "." before "..".
  std::sort(dots.begin(), dots.end(),
            [](const FindRecord& a, const FindRecord& b) { return a.name < b.name; });
  std::sort(entries.begin(), entries.end(), [](const FindRecord& a, const FindRecord& b) {
    return IsListedBefore(a.name, b.name);
  });
  dots.insert(dots.end(), std::make_move_iterator(entries.begin()),
              std::make_move_iterator(entries.end()));
  return dots;
}
