// The replaceable table of file stream functions. Every file the platform
// opens, sizes, reads or lists goes through the table in force, so that a
// layer above (the archive reader) can serve files from elsewhere by
// installing its own table. The plain-file table (plain_files.h) is in force
// until another is installed.
//
// Wide text (paths, patterns, names) is UTF-16. Both "\" and "/" separate
// path components; relative paths count from the process's current folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An open stream of one table: an opaque value, 0 when nothing was opened.
using FileStreamHandle = std::uintptr_t;

// A listing in progress of one table; kFailedFileFind when none was started.
using FileFindHandle = std::uintptr_t;
inline constexpr FileFindHandle kFailedFileFind = ~FileFindHandle{0};

// A point in local time. All fields 0 stand for "no time" ("." and "..").
struct LocalDate {
  int year = 0;   // four digits
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

inline constexpr std::size_t kFindNameMaxLength = 259;

// One entry of a listing. "." and ".." are folders of size 0 with zeroed times.
struct FindRecord {
  std::u16string name;  // at most kFindNameMaxLength code units
  bool isFolder = false;
  std::uint64_t size = 0;  // 0 for folders
  LocalDate creationTime;
  LocalDate lastWriteTime;
};

// The slots, in the platform's order. Results: -1 for a handle that names no
// open stream or listing.
struct FileStreamFunctions {
  // 1. Opens for reading. `mode` is handed on to the plain-file open (which
  //    reads every file alike), `unusedFlag` has no effect, `async` is always
  //    0 in this program. 0 on failure.
  FileStreamHandle (*open)(std::u16string_view path, int mode, int unusedFlag, int async);
  // 2. 0 / -1.
  int (*close)(FileStreamHandle stream);
  // 3. The position / -1.
  std::int64_t (*tell)(FileStreamHandle stream);
  // 4. Origin 0 start, 1 current, 2 end; the result is clamped to 0..size and
  //    the end flag cleared. 0 / -1.
  int (*seek)(FileStreamHandle stream, std::int64_t offset, int origin);
  // 5. Reads up to itemSize * itemCount bytes like fread; the number of whole
  //    items read (fewer at the end) / -1.
  std::int64_t (*read)(void* buffer, std::int64_t itemSize, std::int64_t itemCount,
                       FileStreamHandle stream);
  // 6. -1 when a read met the end (until a seek), else 0.
  int (*checkEnd)(FileStreamHandle stream);
  // 7. 1 idle / 0 busy / -1.
  int (*checkIdle)(FileStreamHandle stream);
  // 8. 1 served from an archive / 0 / -1.
  int (*isInArchive)(FileStreamHandle stream);
  // 9. Changes the process's current folder. 0 / -1.
  int (*setDirectory)(std::u16string_view path);
  // 10. The current folder into `folder`. 0 / -1. (A string rather than an
  //     unbounded caller buffer, which could only overrun.)
  int (*getDirectory)(std::u16string* folder);
  // 11. As 10, but -1 with `folder` emptied when the folder and its
  //     terminating zero would not fit in `capacity` code units.
  int (*getDirectoryBounded)(std::u16string* folder, std::size_t capacity);
  // 12. Starts a listing of the entries that match a pattern ("Folder/*.png";
  //     "*" and "?" are wildcards) and fills `record` with the first.
  //     kFailedFileFind when the folder is missing or nothing matches.
  FileFindHandle (*findFirst)(std::u16string_view pattern, FindRecord* record);
  // 13. The next entry into `record`. 0 / -1 when there is none left.
  int (*findNext)(FileFindHandle find, FindRecord* record);
  // 14. Ends a listing. 0 / -1.
  int (*findClose)(FileFindHandle find);
};

// Installs `table` (which must stay alive while installed: a static table),
// or the current default when nullptr. false, with nothing changed, when a
// slot of `table` is empty.
[[nodiscard]] bool SetFileStreamFunctions(const FileStreamFunctions* table);

// Whether the table in force is the current default.
bool IsDefaultFileStreamFunctions();

// Chooses what "the default" is (nullptr: the plain-file table) without
// installing it. The archive layer's switch does:
//   const bool wasDefault = IsDefaultFileStreamFunctions();
//   SetDefaultFileStreamFunctions(use ? &archiveTable : nullptr);
//   if (wasDefault) SetFileStreamFunctions(nullptr);
// false, with nothing changed, when a slot of `table` is empty.
[[nodiscard]] bool SetDefaultFileStreamFunctions(const FileStreamFunctions* table);

// The table in force.
const FileStreamFunctions& CurrentFileStreamFunctions();

// The table over plain files on disk (plain_files.h).
const FileStreamFunctions& GetPlainFileStreamFunctions();

// FILETIME (100-ns ticks since 1601-01-01 UTC) to local time. All fields 0
// when the time cannot be represented.
LocalDate ConvertFileTimeToLocalDate(std::uint64_t fileTime);
