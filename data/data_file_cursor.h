// The read cursor of every data-file reader: the whole file in one buffer,
// its header, and the fields read in order from the body.
//
// Reading never leaves the buffer. A read past the end returns zeros (an
// empty text) and sets a sticky failure; so does a count or length that the
// remaining bytes cannot hold, a text longer than the reader's limit, and a
// header shorter than its layout. A reader checks Failed() (at least before
// it trusts what it read) and turns it into its own failure result;
// FailureText() says where and why, for developers and tools.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where a file's header keeps its key bytes, check byte, UTF-8 mark and form
// letters.
enum class DataFileLayout {
  kGameDat,  // "Game.dat": 10 bytes, no check byte
  kCommon,   // database ".dat" files, "CommonEvent.dat", "TileSetData.dat": 10 bytes
  kMap,      // map files: 20 bytes, no protected form
};

enum class DataFileForm {
  kPlain,      // body stored in plain
  kProtected,  // body scrambled, starting with a protected block
  kScrambled,  // any other header: body scrambled
};

inline constexpr std::int32_t kDataFileHeaderSize = 10;
inline constexpr std::int32_t kMapFileHeaderSize = 20;

// The header size of a layout.
std::int32_t DataFileHeaderSize(DataFileLayout layout);

struct DataFileHeader {
  DataFileLayout layout = DataFileLayout::kCommon;
  DataFileForm form = DataFileForm::kScrambled;
  std::array<std::uint8_t, 3> keys{};  // key bytes 1, 2 and 3
  std::uint8_t checkByte = 0;          // 0 in the Game.dat layout, which has none
  bool utf8 = false;                   // the file's texts are UTF-8
  std::int32_t bodyStart = 0;          // 10, or 20 for map files
  // The protected block's n bytes (protected form only), for the database
  // reader; every other reader ignores them.
  std::int32_t protectedStart = 0;
  std::int32_t protectedSize = 0;
};

class DataFileCursor {
 public:
  DataFileCursor() = default;
  // Bytes already in memory (a test's or a fuzzer's); `Size()` must fit 31 bits.
  explicit DataFileCursor(std::vector<std::uint8_t> bytes);
  DataFileCursor(DataFileCursor&&) noexcept = default;
  DataFileCursor& operator=(DataFileCursor&&) noexcept = default;
  // Keeps the room of a file of up to a few megabytes for the next cursor
  // that loads one: loading maps or databases one after another then takes
  // no fresh memory for each file.
  ~DataFileCursor();

  // Reads the whole file through the platform's file layer (so a file inside
  // an archive is found as well) and sets the position to 0. False when it
  // cannot be opened or read, or is 2 GB or larger; the buffer is then empty.
  [[nodiscard]] bool LoadFile(std::string_view utf8Path);

  // Examines the header of the loaded bytes in `layout`; `kindLetter` is the
  // plain form's letter ('M' for Game.dat, the databases and tilesets, 'C'
  // for common events). Descrambles the body in place when the form asks for
  // it (summing it in the same sweep for VerifyChecksum; `path` is kept for
  // callers, as nothing is reported here), skips the protected block, sets
  // the UTF-8 flag, and leaves the position at the first field of the body.
  // False (and Failed()) when the bytes are shorter than the header, or the
  // protected block runs past the end.
  [[nodiscard]] bool ReadHeader(DataFileLayout layout, char kindLetter, std::string_view path,
                                DataFileHeader& header);

  // Inline, as readers call them for nearly every value; the checks are the
  // same as for every read, and a short read goes the slow way to fail.
  std::uint8_t ReadByte() {
    if (failed_ || Remaining() < 1) return ReadShort(1, "a byte");
    return buffer_[static_cast<std::size_t>(position_++)];
  }
  std::int16_t ReadInt16() {
    if (failed_ || Remaining() < 2)
      return static_cast<std::int16_t>(ReadShort(2, "a 16-bit value"));
    const std::uint8_t* at = buffer_.data() + position_;
    position_ += 2;
    return static_cast<std::int16_t>(at[0] | (at[1] << 8));
  }
  std::int32_t ReadInt32() {
    if (failed_ || Remaining() < 4) return ReadShort(4, "a 32-bit value");
    const std::int32_t value = Int32At(buffer_.data() + position_);
    position_ += 4;
    return value;
  }

  // `values.size()` 32-bit values in a row into `values`; on failure (too
  // few bytes left) they are all 0. Inline while they are there to read.
  void ReadInt32s(std::span<std::int32_t> values) {
    if constexpr (std::endian::native == std::endian::little) {
      if (!failed_ && values.size() <= static_cast<std::size_t>(Remaining()) / 4) {
        if (!values.empty())
          std::memcpy(values.data(), buffer_.data() + position_, values.size() * 4);
        position_ += static_cast<std::int32_t>(values.size() * 4);
        return;
      }
    }
    ReadInt32sOrFail(values);
  }
  // `bytes.size()` bytes in a row; on failure they are all 0.
  void ReadBytes(std::span<std::uint8_t> bytes);

  // A text: 32-bit length L counting the terminating zero, then L bytes, taken
  // up to the first zero and converted from the game's code page unless the
  // file is UTF-8. L above `limit` (the reader's text buffer, zero included),
  // negative or beyond the data fails; L = 0 reads as the empty text.
  std::string ReadText(std::int32_t limit);

  // A 32-bit count of items of at least `itemSize` bytes each; fails (and
  // gives 0) when it is negative or the remaining bytes cannot hold it, so
  // that nothing is allocated for a count the file cannot back.
  std::int32_t ReadCount(std::int32_t itemSize);

  // The byte at an absolute offset, for fields that a file reaches by offset.
  // Leaves the position alone; an offset outside the data fails and gives 0.
  std::uint8_t ByteAt(std::int64_t offset);
  // Moves the position; outside [0, Size()] it fails and the position stays.
  void Seek(std::int64_t offset) {
    if (!failed_ && offset >= 0 && offset <= Size()) {
      position_ = static_cast<std::int32_t>(offset);
      return;
    }
    SeekOrFail(offset);
  }

  // The closing check: when any key byte is non-zero, the 8-bit sum of the
  // body from its start up to the position must equal the check byte, else
  // the file is damaged (HandleDamagedDataFile: rename, report, program end)
  // and the result is false. False without a check after a failed read; true
  // for the Game.dat layout, which has no check byte.
  [[nodiscard]] bool VerifyChecksum(const DataFileHeader& header, std::string_view path);

  // Sets how the texts of the loaded bytes are stored, for a file whose own
  // form says it without a data-file header (".common" files).
  void SetUtf8(bool utf8) { utf8_ = utf8; }

  // Marks the data malformed for a reason the reader found itself.
  void Fail(std::string_view reason);

  // Frees the buffer; the cursor is empty afterwards.
  void Release();

  // Readies heap room for the records a reader makes from the next stretch
  // of the data (see platform/system/heap_room.h); does nothing while the room
  // readied before (for this file or the ones the thread loaded before it)
  // is not yet spoken for. Only a hint.
  void PrepareRecordRoom();

  bool Failed() const { return failed_; }
  // Where the first failure happened and why; empty while none did.
  const std::string& FailureText() const { return failureText_; }
  std::int32_t Position() const { return position_; }
  std::int32_t Size() const { return static_cast<std::int32_t>(buffer_.size()); }
  std::int32_t Remaining() const { return Size() - position_; }
  bool IsUtf8() const { return utf8_; }
  std::span<const std::uint8_t> Bytes() const { return buffer_; }

 private:
  // True when `count` bytes remain; otherwise fails for `what`.
  bool Take(std::int64_t count, std::string_view what);
  // The failed read of `count` bytes for `what`: fails (unless failed
  // already) and gives 0.
  std::int32_t ReadShort(std::int64_t count, std::string_view what);
  // The out-of-line forms of ReadInt32s and Seek, checks and all.
  void ReadInt32sOrFail(std::span<std::int32_t> values);
  void SeekOrFail(std::int64_t offset);

  static std::int32_t Int32At(const std::uint8_t* at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
        (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24));
  }

  std::vector<std::uint8_t> buffer_;
  std::int32_t position_ = 0;
  // The 8-bit sum of the body from its start to the end of the data, as the
  // descrambling left it, taken in the same sweep: the closing check then
  // only sums what lies past the position. Unset while none was taken.
  std::optional<std::uint8_t> descrambledBodySum_;
  // Where the room readied for records runs out.
  std::int64_t recordRoomUntil_ = 0;
  bool utf8_ = false;
  bool failed_ = false;
  std::string failureText_;
};
