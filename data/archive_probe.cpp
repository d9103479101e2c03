#include "data/archive_probe.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/archive_format.h"
#include "platform/files/files.h"

namespace {

// The open file of one probe; closed when the probe ends, whatever its result.
struct ArchiveProbeFile {
  StdioFile file;
};

}  // namespace

std::uint64_t ReadFileInChunks(void* buffer, std::FILE* file, std::uint64_t count) {
  constexpr std::uint64_t kChunk = 0x7FFFFFFF;
  auto* out = static_cast<unsigned char*>(buffer);
  std::uint64_t done = 0;
  while (done < count) {
    const auto chunk = static_cast<std::size_t>(std::min(count - done, kChunk));
    const std::size_t read = std::fread(out + done, 1, chunk, file);
    done += read;
    if (read < chunk) break;
  }
  return done;
}

int ProbeArchiveKind(std::string_view utf8Path) {
  ArchiveProbeFile probe;
  probe.file = OpenStdioFile(utf8Path, "rb");
  if (probe.file) {
    std::array<std::uint8_t, kArchiveHeaderSize> header{};
    const std::uint64_t read = ReadFileInChunks(header.data(), probe.file.get(), header.size());
    // A folder opens here but cannot be read, where the system the games
    // were made for refuses to open it.
    const bool isFolder = read == 0 && std::ferror(probe.file.get()) != 0;
    probe.file.reset();
    if (!isFolder) {
      if (ReadArchiveU16(header.data()) != kArchiveMagic) return kProbeNotAnArchive;
      if (ReadArchiveU16(header.data() + 2) != kArchiveVersion) return kProbeOtherVersion;
      return ArchiveKindOfKeyScheme(ReadArchiveU32(header.data() + 44) >> 16);
    }
  }
  // Only a dot of the last component starts an extension.
  const std::size_t lastSeparator = utf8Path.find_last_of("\\/");
  const std::size_t dot = utf8Path.find_last_of('.');
  const bool hasExtension = dot != std::string_view::npos &&
                            (lastSeparator == std::string_view::npos || dot > lastSeparator);
  const std::string_view stem = hasExtension ? utf8Path.substr(0, dot) : utf8Path;
  return FileOrFolderExists(stem) ? kProbeFolder : kProbeNothing;
}
