#include "data/archive_plain_file.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/utf.h"

namespace {

std::FILE* AsFile(std::uintptr_t stream) { return reinterpret_cast<std::FILE*>(stream); }

}  // namespace

ArchivePlainFile::~ArchivePlainFile() { Close(); }

ArchivePlainFile::ArchivePlainFile(ArchivePlainFile&& other) noexcept
    : stream_(std::exchange(other.stream_, 0)), position_(std::exchange(other.position_, 0)) {}

ArchivePlainFile& ArchivePlainFile::operator=(ArchivePlainFile&& other) noexcept {
  if (this != &other) {
    Close();
    stream_ = std::exchange(other.stream_, 0);
    position_ = std::exchange(other.position_, 0);
  }
  return *this;
}

bool ArchivePlainFile::Open(std::u16string_view path) {
  Close();
  std::string narrow = Utf16ToUtf8(path);
  for (char& c : narrow) {
    if (c == '\\') c = '/';
  }
  std::FILE* file = std::fopen(narrow.c_str(), "rb");
  if (file == nullptr) return false;
  stream_ = reinterpret_cast<std::uintptr_t>(file);
  position_ = 0;
  return true;
}

bool ArchivePlainFile::IsOpen() const { return stream_ != 0; }

void ArchivePlainFile::Close() {
  if (stream_ != 0) std::fclose(AsFile(stream_));
  stream_ = 0;
  position_ = 0;
}

std::optional<std::uint64_t> ArchivePlainFile::Size() {
  if (stream_ == 0 || fseeko(AsFile(stream_), 0, SEEK_END) != 0) return std::nullopt;
  const off_t size = ftello(AsFile(stream_));
  if (size < 0 || fseeko(AsFile(stream_), static_cast<off_t>(position_), SEEK_SET) != 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(size);
}

bool ArchivePlainFile::Seek(std::uint64_t position) {
  if (stream_ == 0 || position > static_cast<std::uint64_t>(INT64_MAX)) return false;
  if (fseeko(AsFile(stream_), static_cast<off_t>(position), SEEK_SET) != 0) return false;
  position_ = position;
  return true;
}

std::uint64_t ArchivePlainFile::Read(void* buffer, std::uint64_t count) {
  if (stream_ == 0 || count == 0) return 0;
  const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(count), AsFile(stream_));
  position_ += read;
  return read;
}
