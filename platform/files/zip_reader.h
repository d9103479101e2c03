// Reading the entries of a zip archive one after another, each in chunks.
// Archives come from the network, so every entry's data is checked: an entry
// only counts as complete when exactly its declared size was read and its
// CRC matches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct ZipEntry {
  // The name's bytes as stored (any encoding).
  std::string name;
  // The entry marks its name as UTF-8.
  bool utf8Name = false;
  // Made on a Unix system with the mode of a symbolic link.
  bool symbolicLink = false;
  // Encrypted entries cannot be read without a password.
  bool encrypted = false;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
};

class ZipReader {
 public:
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Opens the archive at a Windows path; nullptr when it is no readable zip.
  static std::unique_ptr<ZipReader> Open(std::string_view utf8Path);

  // Moves to the first or the next entry: 1 there is one, 0 none is left,
  // -1 the archive's directory is damaged.
  int First();
  int Next();
  // The current entry's information; false when it cannot be read.
  bool Current(ZipEntry* entry);

  // Starts reading the current entry's data; false when it cannot be read.
  bool OpenEntry();
  // Up to `size` bytes of the entry: the count, 0 at its end, -1 when the
  // data is damaged. Never more than the declared size in all.
  long long ReadEntry(void* buffer, unsigned size);
  // Ends the entry; true when all of its declared size was read and the CRC
  // of the bytes matches the stored one.
  bool CloseEntry();

 private:
  explicit ZipReader(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
  bool entryOpen_ = false;
  std::uint64_t expectedSize_ = 0;
  std::uint32_t expectedCrc_ = 0;
  std::uint64_t readSize_ = 0;
  std::uint32_t readCrc_ = 0;
  bool damaged_ = false;
};
