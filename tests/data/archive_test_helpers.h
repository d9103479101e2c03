// Helpers shared by the archive tests: opening written archives the three
// ways the reader can, and reading their files whole.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive.h"
#include "data/archive_entry.h"
#include "data/archive_text.h"
#include "platform/text/utf.h"
#include "tests/support/temp_dir.h"

namespace zark::test {

enum class ArchiveSource { kDisk, kFileToMemory, kImage };

inline const char* SourceName(ArchiveSource source) {
  switch (source) {
    case ArchiveSource::kDisk:
      return "on disk";
    case ArchiveSource::kFileToMemory:
      return "file read into memory";
    case ArchiveSource::kImage:
      return "image";
  }
  return "?";
}

inline constexpr ArchiveSource kAllArchiveSources[] = {
    ArchiveSource::kDisk, ArchiveSource::kFileToMemory, ArchiveSource::kImage};

// Opens `bytes` as an archive; the file (for the first two sources) lives in
// `dir` as "Test.zark".
inline int OpenTestArchive(DataArchive& archive, const std::string& bytes, ArchiveSource source,
                           const TempDir& dir, std::optional<std::string_view> key) {
  if (source == ArchiveSource::kImage) {
    return OpenArchiveImage(archive, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), key);
  }
  dir.Write("Test.zark", bytes);
  const std::u16string path = Utf8ToUtf16(dir.Text() + "Test.zark");
  return source == ArchiveSource::kDisk ? OpenArchiveFile(archive, path, key)
                                        : OpenArchiveFileToMemory(archive, path, key, 0);
}

// A UTF-8 path in the archive's name code page.
inline std::string ArchivePath(const DataArchive& archive, std::string_view utf8) {
  return WideToArchiveText(archive.nameCodePage, Utf8ToUtf16(utf8));
}

// The whole file at a UTF-8 path; nothing (with `error` set) when it cannot
// be opened. Reads in pieces of `piece` bytes.
inline std::optional<std::string> ReadArchiveFile(DataArchive& archive, std::string_view utf8,
                                                  ArchiveError* error = nullptr,
                                                  std::size_t piece = 1 << 20) {
  auto stream = std::make_unique<ArchiveEntryStream>();
  if (OpenArchiveEntry(*stream, archive, ArchivePath(archive, utf8), 0) != 0) {
    if (error != nullptr) *error = stream->error;
    return std::nullopt;
  }
  std::string out;
  std::vector<char> buffer(piece);
  while (true) {
    const std::int64_t read = ReadArchiveEntry(*stream, buffer.data(), buffer.size());
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    out.append(buffer.data(), static_cast<std::size_t>(read));
  }
  CloseArchiveEntry(*stream);
  return out;
}

}  // namespace zark::test
