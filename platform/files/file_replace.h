// Writing a whole file in one step, for the program's own files that must
// never be found half written (the settings file).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Writes `bytes` as the whole file so that a crash, a power cut or a full
// disk part way through never leaves it truncated: the bytes go to a fresh
// temporary file beside it, which is flushed to the disk and then renamed
// over the old file in one step (this rename replaces, unlike RenameFile).
// The path is a Windows path (windows_paths.h): an existing file is found
// whatever its letter case and keeps its permission bits; a new one is
// created in its existing parent folder. Bytes are written as they are (no
// line-end translation).
//
// A symbolic link is written through (the file it leads to is replaced). A
// file without write permission (none of its write bits set, or not
// writable by this process) is not replaced.
//
// false when any step fails (no parent folder, no permission, the disk is
// full); the old file is then as it was, and no temporary file is left.
// A temporary file that a killed process left beside the file is taken
// away by the next write of the file that succeeds (this one's, or
// StagedFile's).
[[nodiscard]] bool ReplaceFileContents(std::string_view utf8Path, std::string_view bytes);

// A file written piece by piece that appears under its name only when
// complete: the pieces go to a fresh temporary file beside the target
// (created exclusively, so no link there is followed), and `Commit` renames
// it over the target in one step. Until then an old file of that name stays
// as it was; a failed or abandoned write leaves no temporary file behind.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile() { Abandon(); }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Starts the write of `utf8Path` (a Windows path whose parent folder
  // exists). false when no temporary file can be made there.
  [[nodiscard]] bool Begin(std::string_view utf8Path);
  [[nodiscard]] bool Write(const void* bytes, std::size_t size);
  // Closes the temporary file (flushed to the disk first when `durable`) and
  // renames it over the target; an existing file keeps its permission bits.
  // false, with the temporary file removed, when any step fails, the target
  // is a folder or a file without write permission (as ReplaceFileContents).
  [[nodiscard]] bool Commit(bool durable);
  // Drops what was written. Harmless when nothing is staged.
  void Abandon();

 private:
  int fd_ = -1;
  std::string temporary_;
  std::string target_;
};

// StagedFile in one call, not flushed to the disk: the whole of `bytes`
// appears under the name or the old file stays (a failed screenshot must not
// cost the picture it was to replace). false as Commit.
[[nodiscard]] bool WriteFileStaged(std::string_view utf8Path, std::string_view bytes);

// Creates a new file for writing: anything already at its place (a symbolic
// link, which is never followed, or a file, which may be a hard link to one
// elsewhere and is never emptied) makes it fail. -1 on failure, else a
// descriptor for the calls below.
[[nodiscard]] int CreateNewFileNoFollow(std::string_view utf8Path);
// A hold on a file this process writes, that another process of ours sees
// (an exclusive advisory lock, flock): taken on `fd`, and kept by the second
// descriptor returned until that is closed, also after `fd` is closed. -1
// when it cannot be taken.
[[nodiscard]] int HoldWrittenFile(int fd);
// Removes the file at the path when it is one left behind: a plain file (a
// symbolic link there is never opened) that no process holds as above and
// that was not written in the last `minimumAgeSeconds` (a file another
// process has just made may not be held yet). The name is removed while
// held, and only while it still names the same file. true when removed.
bool RemoveLeftoverFile(std::string_view utf8Path, int minimumAgeSeconds);
// Writes every byte; false on a write error.
[[nodiscard]] bool WriteToFile(int fd, const void* bytes, std::size_t size);
// Closes the descriptor; false when the last writes failed.
bool CloseFileDescriptor(int fd);
