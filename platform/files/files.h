// Files and folders on disk, for the program's own files (settings, logs,
// saves, downloads). Paths are UTF-8 Windows paths (windows_paths.h): "\" or
// "/" separate, and existing names are found whatever their letter case.
// These calls go to the disk directly, never through the file stream table.
// All of them work before the platform is initialised.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

// Whether a file or a folder exists under the path.
bool FileOrFolderExists(std::string_view utf8Path);
// Whether a file (not a folder) stands at the path, a link followed to it.
bool FileExists(std::string_view utf8Path);

// Creates one folder level; its parent must exist. An existing folder is
// success; an existing file of that name is failure.
[[nodiscard]] bool CreateFolder(std::string_view utf8Path);

// Copies a file. With `overwrite` false an existing destination makes it
// fail. Fails too when both paths name the same file (copying it onto
// itself would empty it) and when the source is a folder. A destination
// half written when the copy fails is removed. An existing destination is
// replaced by a new file renamed over it, never written into: a hard link
// there keeps its shared contents, a symbolic link there is replaced and not
// followed, and a failed copy leaves the old file as it was.
[[nodiscard]] bool CopyFile(std::string_view fromUtf8, std::string_view toUtf8, bool overwrite);

// Deletes a file (not a folder). false when there is none or it stays; a
// read-only file (none of its write bits set) stays.
[[nodiscard]] bool DeleteFile(std::string_view utf8Path);

// Removes an empty folder. false otherwise.
[[nodiscard]] bool RemoveFolder(std::string_view utf8Path);

// Renames a file or folder, and never replaces an existing one: false when
// the new name exists in any letter case (as on Windows), when the old one
// does not, or when the system refuses. Callers that retry under other names
// (the damaged-file ".broken" rename) rely on that failure.
[[nodiscard]] bool RenameFile(std::string_view fromUtf8, std::string_view toUtf8);

struct StdioFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

// fopen on a Windows path. Reading modes ("r", "rb", "r+"...) find the file
// whatever its case; writing and appending modes ("w", "wb", "a"...) write
// to an existing file whatever its case, or create the file in its existing
// parent folder. Streams are binary: for Windows text mode use
// TextFileWriter. Null when the file cannot be opened.
StdioFile OpenStdioFile(std::string_view utf8Path, const char* mode);

// The bytes free to this user on the disk that holds the path (a file that
// may not exist yet: its folder, or the nearest folder above it that exists
// is asked). Nothing when the disk cannot be asked.
// Test hook: the environment variable ZARK_FREE_DISK_SPACE, a decimal byte
// count, stands in for the answer when it is set.
std::optional<std::uint64_t> FreeDiskSpace(std::string_view utf8Path);
