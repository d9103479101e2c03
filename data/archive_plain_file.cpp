/*
 * Wraps a platform file stream handle as a movable, single-owner object whose destructor closes
 * it, with zero meaning no open stream. Open closes any earlier stream first, and Size measures by
 * seeking and telling. ReadAt reads at an explicit offset and returns how many bytes it got, or 0
 * on any failure.
 */
#include "data/archive_plain_file.h"

#include <cstdint>
#include <utility>

#include "platform/files/plain_files.h"

ArchivePlainFile::~ArchivePlainFile() { Close(); }

// Moving takes the handle and zeroes the source's, so only one object ever closes it.
ArchivePlainFile::ArchivePlainFile(ArchivePlainFile&& other) noexcept
    : stream_(std::exchange(other.stream_, 0)) {}

ArchivePlainFile& ArchivePlainFile::operator=(ArchivePlainFile&& other) noexcept {
  if (this != &other) {
    Close();
    stream_ = std::exchange(other.stream_, 0);
  }
  return *this;
}

bool ArchivePlainFile::Open(std::u16string_view path) {
  Close();
  stream_ = OpenPlainFile(path, 0, 0);
  return stream_ != 0;
}

bool ArchivePlainFile::IsOpen() const { return stream_ != 0; }

void ArchivePlainFile::Close() {
  if (stream_ != 0) ClosePlainFile(stream_);
  stream_ = 0;
}

std::optional<std::uint64_t> ArchivePlainFile::Size() {
  if (stream_ == 0 || SeekPlainFile(stream_, 0, 2) != 0) return std::nullopt;
  const std::int64_t size = TellPlainFile(stream_);
  if (size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

std::uint64_t ArchivePlainFile::ReadAt(std::uint64_t offset, void* buffer,
                                       std::uint64_t count) const {
  constexpr auto kMax = static_cast<std::uint64_t>(INT64_MAX);
  // Counts and offsets are passed on as signed 64-bit values, so ones beyond that range are
  // refused. A zero count also returns 0.
  if (stream_ == 0 || count == 0 || count > kMax || offset > kMax - count) return 0;
  const std::int64_t read = ReadPlainFileAt(stream_, buffer, static_cast<std::int64_t>(count),
                                            static_cast<std::int64_t>(offset));
  // A negative result from the platform read becomes 0, so callers compare the count against what
  // they asked for.
  return read > 0 ? static_cast<std::uint64_t>(read) : 0;
}
