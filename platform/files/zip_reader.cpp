/*
 * Wraps minizip's unzFile. First or Next selects an entry and Current reports its header.
 * OpenEntry, ReadEntry and CloseEntry stream the entry's data while counting bytes and running a
 * CRC-32, which CloseEntry compares with the header's values. One entry is open at a time: moving
 * or reopening closes it and drops its verdict.
 */
#include "platform/files/zip_reader.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/files/windows_paths.h"

namespace {

// Flag bit 11 marks UTF-8 names and bit 0 encryption. A "version made by" high byte of 3 means
// Unix, whose file mode sits in the high 16 bits of the external attributes.
constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr uLong kEncryptedFlag = 1u << 0;
constexpr uLong kMadeOnUnix = 3;
constexpr uLong kFileTypeMask = 0170000;
constexpr uLong kSymbolicLinkType = 0120000;
// Stored names are at most 65535 bytes.
constexpr std::size_t kNameBufferSize = 65536;

unzFile Handle(void* handle) { return static_cast<unzFile>(handle); }

int StepResult(int result) {
  if (result == UNZ_OK) return 1;
  if (result == UNZ_END_OF_LIST_OF_FILE) return 0;
  return -1;
}

}  // namespace

ZipReader::~ZipReader() {
  // The open entry is closed before its archive.
  if (entryOpen_) unzCloseCurrentFile(Handle(handle_));
  unzClose(Handle(handle_));
}

std::unique_ptr<ZipReader> ZipReader::Open(std::string_view utf8Path) {
  const std::optional<std::string> path = ResolveExistingPath(utf8Path);
  if (!path) return nullptr;
  void* handle = unzOpen64(path->c_str());
  if (handle == nullptr) return nullptr;
  return std::unique_ptr<ZipReader>(new ZipReader(handle));
}

int ZipReader::First() {
  // The implicit close's verdict is dropped; a caller that needs it calls CloseEntry before
  // moving.
  if (entryOpen_) (void)CloseEntry();
  return StepResult(unzGoToFirstFile(Handle(handle_)));
}

int ZipReader::Next() {
  if (entryOpen_) (void)CloseEntry();
  return StepResult(unzGoToNextFile(Handle(handle_)));
}

bool ZipReader::Current(ZipEntry* entry) {
  unz_file_info64 info{};
  std::vector<char> name(kNameBufferSize);
  if (unzGetCurrentFileInfo64(Handle(handle_), &info, name.data(), name.size(), nullptr, 0, nullptr,
                              0) != UNZ_OK) {
    return false;
  }
  // A 16-bit stored length always leaves room for the terminator.
  const std::size_t length = std::min<std::size_t>(info.size_filename, name.size() - 1);
  entry->name.assign(name.data(), length);
  entry->utf8Name = (info.flag & kUtf8NameFlag) != 0;
  entry->encrypted = (info.flag & kEncryptedFlag) != 0;
  entry->symbolicLink = (info.version >> 8) == kMadeOnUnix &&
                        ((info.external_fa >> 16) & kFileTypeMask) == kSymbolicLinkType;
  entry->size = info.uncompressed_size;
  entry->crc = static_cast<std::uint32_t>(info.crc);
  return true;
}

bool ZipReader::OpenEntry() {
  if (entryOpen_) (void)CloseEntry();
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(Handle(handle_), &info, nullptr, 0, nullptr, 0, nullptr, 0) !=
      UNZ_OK) {
    return false;
  }
  if (unzOpenCurrentFile(Handle(handle_)) != UNZ_OK) return false;
  entryOpen_ = true;
  expectedSize_ = info.uncompressed_size;
  expectedCrc_ = static_cast<std::uint32_t>(info.crc);
  readSize_ = 0;
  // crc32 with a null buffer yields the starting value.
  readCrc_ = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
  damaged_ = false;
  return true;
}

long long ZipReader::ReadEntry(void* buffer, unsigned size) {
  // damaged_ stays set until the next OpenEntry, so one read error ends the entry.
  if (!entryOpen_ || damaged_) return -1;
  // The library stops at the declared size itself; this keeps it so even if
  // an entry's sizes disagree.
  const std::uint64_t left = expectedSize_ - readSize_;
  if (left == 0) return 0;
  // E.g. declared 100 bytes with 96 read: a 4096-byte request asks for 4.
  if (size > left) size = static_cast<unsigned>(left);
  const int read = unzReadCurrentFile(Handle(handle_), buffer, size);
  if (read < 0) {
    damaged_ = true;
    return -1;
  }
  readSize_ += static_cast<unsigned>(read);
  readCrc_ = static_cast<std::uint32_t>(
      crc32(readCrc_, static_cast<const Bytef*>(buffer), static_cast<uInt>(read)));
  return read;
}

bool ZipReader::CloseEntry() {
  if (!entryOpen_) return false;
  // Cleared first, so that the destructor never closes this entry again.
  entryOpen_ = false;
  const int closed = unzCloseCurrentFile(Handle(handle_));
  // A partly read entry fails too, even when its bytes were sound.
  return !damaged_ && closed == UNZ_OK && readSize_ == expectedSize_ && readCrc_ == expectedCrc_;
}
