// Least archive layer until archives are built.
#include "data/archive_layer_pending.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/files.h"

void SetUseArchive(int /*flag*/) {}
void SetArchiveExtension(std::string_view /*extension*/) {}
void SetArchiveKeyText(std::string_view /*keyText*/) {}
void SetArchivePriority(int /*priority*/) {}

int ProbeArchiveKind(std::string_view utf8Path) {
  if (StdioFile file = OpenStdioFile(utf8Path, "rb")) {
    std::array<std::uint8_t, 64> header{};
    const std::size_t got = std::fread(header.data(), 1, header.size(), file.get());
    // Fewer than 4 bytes, or a different little-endian 16-bit signature in bytes 0 and 1, gives
    // -2; a version word in bytes 2 and 3 other than 8 gives 9.
    if (got < 4 || (header[0] | header[1] << 8) != 0x5844) return -2;
    if ((header[2] | header[3] << 8) != 8) return 9;
    // The key scheme is the 16-bit word in bytes 46 and 47; the header array is zeroed, so bytes
    // the read did not reach count as 0.
    const std::uint32_t scheme = header[46] | header[47] << 8;
    if (scheme == 0) return 10;
    if (scheme == 300) return 11;
    if (scheme == 314) return 12;
    return -3;
  }
  // A path that cannot be opened is checked without its last extension: Data.dxa gives 0 when Data
  // exists.
  const std::size_t dot = utf8Path.rfind('.');
  const std::string_view bare = dot == std::string_view::npos ? utf8Path : utf8Path.substr(0, dot);
  return FileOrFolderExists(bare) ? 0 : -1;
}

int PreloadArchive(std::string_view /*utf8Path*/, int /*async*/) { return -1; }
int ReleasePreloadedArchive(std::string_view /*utf8Path*/) { return -1; }

std::optional<std::string> ArchiveKeyTextForKind(int /*kind*/) { return std::nullopt; }
