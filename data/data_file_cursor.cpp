#include "data/data_file_cursor.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "common/text_encoding.h"
#include "data/damaged_data_file.h"
#include "data/data_file_scrambling.h"
#include "platform/files/file_layer.h"
#include "platform/system/heap_room.h"
#include "platform/text/format.h"

namespace {

constexpr std::size_t kMaxDataFileSize = std::numeric_limits<std::int32_t>::max();

// The protected block before its n bytes: 5 bytes and the 32-bit n.
constexpr std::int32_t kProtectedBlockPrefix = 5;

// Loaded records take up to about this many bytes for each stored byte
// (common events the most); room is readied for the records of this many
// stored bytes at a time.
constexpr std::int64_t kRecordBytesPerStoredByte = 4;
constexpr std::int32_t kRecordRoomStretch = 1 << 20;
// Room is readied for this many stretches at once, and counted short by
// the slack.
constexpr std::int64_t kRecordRoomStretches = 3;
constexpr std::int64_t kRecordRoomSlack = std::int64_t{4} << 20;

// The heap room readied and not yet spoken for by the stretches read since,
// over all the files a thread loads: readying it takes a large block and
// gives it back, which makes the allocator sort all its small free blocks,
// so it is done only when the room runs short, not once per map.
thread_local std::int64_t tRecordRoomLeft = 0;

}  // namespace

DataFileCursor::~DataFileCursor() { KeepReadRoom(buffer_); }

std::int32_t DataFileHeaderSize(DataFileLayout layout) {
  return layout == DataFileLayout::kMap ? kMapFileHeaderSize : kDataFileHeaderSize;
}

DataFileCursor::DataFileCursor(std::vector<std::uint8_t> bytes) : buffer_(std::move(bytes)) {
  if (buffer_.size() > kMaxDataFileSize) {
    buffer_.clear();
    Fail("the data are 2 GB or larger");
  }
}

bool DataFileCursor::LoadFile(std::string_view utf8Path) {
  Release();
  buffer_ = TakeReadRoom();
  if (!ReadWholeFileInto(utf8Path, buffer_) || buffer_.size() > kMaxDataFileSize) {
    Release();
    return false;
  }
  PrepareRecordRoom();
  return true;
}

void DataFileCursor::PrepareRecordRoom() {
  if (position_ < recordRoomUntil_) return;
  const std::int64_t stretch = std::min<std::int64_t>(kRecordRoomStretch, Remaining());
  recordRoomUntil_ = std::int64_t{position_} + kRecordRoomStretch;
  tRecordRoomLeft -= stretch * kRecordBytesPerStoredByte;
  if (tRecordRoomLeft >= 0) return;
  const auto readied = static_cast<std::int64_t>(PrepareHeapRoom(static_cast<std::size_t>(
      kRecordRoomStretches * kRecordRoomStretch * kRecordBytesPerStoredByte)));
  // The readied room's last huge page and more may go unmarked.
  tRecordRoomLeft = readied - kRecordRoomSlack - stretch * kRecordBytesPerStoredByte;
}

void DataFileCursor::Release() {
  KeepReadRoom(buffer_);
  std::vector<std::uint8_t>().swap(buffer_);
  position_ = 0;
  recordRoomUntil_ = 0;
  descrambledBodySum_.reset();
  utf8_ = false;
  failed_ = false;
  failureText_.clear();
}

void DataFileCursor::Fail(std::string_view reason) {
  if (failed_) return;
  failed_ = true;
  failureText_ = FormatText("%s (at byte %d of %d)", {reason, position_, Size()});
}

bool DataFileCursor::Take(std::int64_t count, std::string_view what) {
  if (failed_) return false;
  if (count < 0 || count > Remaining()) {
    Fail(FormatText("%s runs past the end of the data", {what}));
    return false;
  }
  return true;
}

std::int32_t DataFileCursor::ReadShort(std::int64_t count, std::string_view what) {
  Take(count, what);
  return 0;
}

void DataFileCursor::ReadInt32sOrFail(std::span<std::int32_t> values) {
  if (!Take(static_cast<std::int64_t>(values.size()) * 4, "32-bit values")) {
    std::fill(values.begin(), values.end(), 0);
    return;
  }
  const std::uint8_t* at = buffer_.data() + position_;
  if constexpr (std::endian::native == std::endian::little) {
    if (!values.empty()) std::memcpy(values.data(), at, values.size() * 4);
  } else {
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = Int32At(at + 4 * i);
  }
  position_ += static_cast<std::int32_t>(values.size() * 4);
}

void DataFileCursor::ReadBytes(std::span<std::uint8_t> bytes) {
  if (!Take(static_cast<std::int64_t>(bytes.size()), "bytes")) {
    std::fill(bytes.begin(), bytes.end(), 0);
    return;
  }
  if (!bytes.empty()) std::memcpy(bytes.data(), buffer_.data() + position_, bytes.size());
  position_ += static_cast<std::int32_t>(bytes.size());
}

std::int32_t DataFileCursor::ReadCount(std::int32_t itemSize) {
  const std::int32_t count = ReadInt32();
  if (failed_) return 0;
  if (count < 0 || static_cast<std::int64_t>(count) * std::max(itemSize, 1) > Remaining()) {
    Fail(FormatText("a count of %d items cannot fit in the data", {count}));
    return 0;
  }
  return count;
}

std::string DataFileCursor::ReadText(std::int32_t limit) {
  const std::int32_t length = ReadInt32();
  if (failed_) return {};
  if (length < 0 || length > limit) {
    Fail(FormatText("a text length of %d lies outside 0 to %d", {length, limit}));
    return {};
  }
  if (!Take(length, "a text")) return {};
  const char* start = reinterpret_cast<const char*>(buffer_.data()) + position_;
  const std::string_view stored(start, static_cast<std::size_t>(length));
  position_ += length;
  const std::string_view text = stored.substr(0, stored.find('\0'));
  if (utf8_) return std::string(text);
  std::string converted = CodePageToUtf8(text, GameLocale());
  // A conversion reserves room for its longest result; records keep texts
  // by the hundred thousand.
  converted.shrink_to_fit();
  return converted;
}

std::uint8_t DataFileCursor::ByteAt(std::int64_t offset) {
  if (failed_) return 0;
  if (offset < 0 || offset >= Size()) {
    Fail(FormatText("offset %I64d lies outside the data", {offset}));
    return 0;
  }
  return buffer_[static_cast<std::size_t>(offset)];
}

void DataFileCursor::SeekOrFail(std::int64_t offset) {
  if (failed_) return;
  if (offset < 0 || offset > Size()) {
    Fail(FormatText("offset %I64d lies outside the data", {offset}));
    return;
  }
  position_ = static_cast<std::int32_t>(offset);
}

bool DataFileCursor::ReadHeader(DataFileLayout layout, char kindLetter, std::string_view /*path*/,
                                DataFileHeader& header) {
  header = DataFileHeader();
  header.layout = layout;
  header.bodyStart = DataFileHeaderSize(layout);
  if (failed_) return false;
  if (Size() < header.bodyStart) {
    Fail(FormatText("the header needs %d bytes", {header.bodyStart}));
    return false;
  }
  const std::uint8_t* b = buffer_.data();
  switch (layout) {
    case DataFileLayout::kGameDat:
      header.keys = {b[0], b[8], b[6]};
      header.utf8 = b[9] == 'U';
      break;
    case DataFileLayout::kCommon:
      header.keys = {b[0], b[3], b[9]};
      header.checkByte = b[2];
      header.utf8 = b[6] == 'U';
      break;
    case DataFileLayout::kMap:
      header.keys = {b[0], b[3], b[9]};
      header.checkByte = b[2];
      header.utf8 = b[16] == 'U';
      break;
  }
  if (layout == DataFileLayout::kMap) {
    header.form =
        std::memcmp(b + 10, "ZARKM", 5) == 0 ? DataFileForm::kPlain : DataFileForm::kScrambled;
  } else if (b[1] == 'Z' && b[4] == 'A' && b[5] == 'R' && b[7] == 'K' &&
             b[8] == static_cast<std::uint8_t>(kindLetter)) {
    header.form = DataFileForm::kPlain;
  } else if (b[1] == 'P' && b[5] == 'T' && b[7] == 'K') {
    header.form = DataFileForm::kProtected;
  } else {
    header.form = DataFileForm::kScrambled;
  }

  position_ = header.bodyStart;
  descrambledBodySum_.reset();
  // Keys all 0 leave the body as it is, and no check is made.
  if (header.form != DataFileForm::kPlain && header.keys != std::array<std::uint8_t, 3>{}) {
    descrambledBodySum_ = DescrambleAndSum(
        std::span(buffer_).subspan(static_cast<std::size_t>(header.bodyStart)), header.keys);
  }
  if (header.form == DataFileForm::kProtected) {
    if (!Take(kProtectedBlockPrefix, "the protected block")) return false;
    position_ += kProtectedBlockPrefix;
    const std::int32_t size = ReadCount(1);
    if (failed_) return false;
    header.protectedStart = position_;
    header.protectedSize = size;
    position_ += size;
  }
  utf8_ = header.utf8;
  return true;
}

bool DataFileCursor::VerifyChecksum(const DataFileHeader& header, std::string_view path) {
  if (failed_) return false;
  if (header.layout == DataFileLayout::kGameDat) return true;
  if (header.keys == std::array<std::uint8_t, 3>{}) return true;
  std::uint8_t checkByte = header.checkByte;
  if (descrambledBodySum_ && position_ >= header.bodyStart && position_ <= Size()) {
    // The body's sum less that of the bytes after the last field read.
    const auto tail = std::span(buffer_).subspan(static_cast<std::size_t>(position_));
    if (static_cast<std::uint8_t>(*descrambledBodySum_ - DataChecksum(tail)) == checkByte) {
      return true;
    }
    HandleDamagedDataFile(path);
    return false;
  }
  return DescrambleDataFile(buffer_, header.bodyStart, position_, {}, 3, &checkByte, path);
}
