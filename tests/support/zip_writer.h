// Zip archives for the unpacking tests, fuzz seeds and benchmarks, written
// with the zip library's own writer. Hooks let an entry be a symbolic link,
// carry a wrong CRC, or declare a huge size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zark::test {

struct ZipFixtureEntry {
  // The stored name's bytes; a name ending in "/" is a folder entry.
  std::string name;
  std::string data;
  // Marks the name as UTF-8 (else it is in the reader's code page).
  bool utf8Flag = false;
  // Made on Unix with a symbolic link's mode; `data` is the link target.
  bool symbolicLink = false;
  // Stored with a CRC that does not match the data.
  bool wrongCrc = false;
  // 0 stores the data, 1 to 9 deflate it at that level.
  int level = 6;
};

// The archive's bytes; empty when the writer fails.
std::string BuildZip(const std::vector<ZipFixtureEntry>& entries);
// Writes the archive to a file; false when it cannot be written.
bool WriteZipFile(const std::string& path, const std::vector<ZipFixtureEntry>& entries);

// One deflated entry of `size` zero bytes (zip64 when needed) whose data is
// built from repeated compressed blocks, so a 4 GiB entry costs a few MB.
bool WriteZeroBombZip(const std::string& path, const std::string& name, std::uint64_t size);

}  // namespace zark::test
