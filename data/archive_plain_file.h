// The plain read-only file under an archive kept on disk. Streams of the
// archive share it, each reading at its own offsets (ReadAt). A platform
// plain file: Windows paths, letter case found on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class ArchivePlainFile {
 public:
  ArchivePlainFile() = default;
  ~ArchivePlainFile();
  ArchivePlainFile(ArchivePlainFile&& other) noexcept;
  ArchivePlainFile& operator=(ArchivePlainFile&& other) noexcept;
  ArchivePlainFile(const ArchivePlainFile&) = delete;
  ArchivePlainFile& operator=(const ArchivePlainFile&) = delete;

  // Opens an existing file for reading (closing what this object held);
  // false when it cannot be opened.
  [[nodiscard]] bool Open(std::u16string_view path);
  bool IsOpen() const;
  void Close();

  // The file's size; nothing when the file cannot be sized.
  std::optional<std::uint64_t> Size();
  // Reads up to `count` bytes at `offset`: the number read, fewer at the end
  // of the file or on a read error.
  std::uint64_t ReadAt(std::uint64_t offset, void* buffer, std::uint64_t count) const;

 private:
  std::uintptr_t stream_ = 0;
};
