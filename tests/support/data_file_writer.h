// Writers of the game's data formats, for test fixtures, fuzz seeds,
// benchmarks and tools. They are the inverse of the readers in data/ and share
// no code with them beyond the enums and the C runtime generator, so that a
// fault in a reader cannot agree with itself through the writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/data_file_cursor.h"

namespace zark::test {

// Bytes in the data files' field encodings: little-endian integers, and texts
// as a 32-bit length that counts the terminating zero, the bytes, the zero.
class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(std::vector<std::uint8_t> start) : bytes_(std::move(start)) {}

  void Byte(std::uint8_t value) { bytes_.push_back(value); }
  void Int16(std::int16_t value);
  void Int32(std::int32_t value);
  void Bytes(std::span<const std::uint8_t> bytes);
  void Bytes(std::string_view bytes);
  // Writes the bytes as they are (no conversion); a zero inside stays.
  void Text(std::string_view bytes);
  // Overwrites four bytes written earlier (an offset known only later).
  void PatchInt32(std::size_t at, std::int32_t value);

  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Data() const { return bytes_; }
  std::vector<std::uint8_t>& Data() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// How a data file's header is written.
struct DataFileHeaderOptions {
  DataFileLayout layout = DataFileLayout::kCommon;
  char kindLetter = 'M';  // the plain form's kind letter (not used by map files)
  DataFileForm form = DataFileForm::kScrambled;
  std::array<std::uint8_t, 3> keys = {0x5A, 0xA7, 0x3C};
  bool utf8 = true;
  std::vector<std::uint8_t> protectedData;  // the protected block's n bytes
};

// The header and, in the protected form, the protected block (5 zero bytes,
// n, the n bytes), all plain. The body is appended after it, then
// FinishDataFile.
std::vector<std::uint8_t> BeginDataFile(const DataFileHeaderOptions& header);

// Stores the check byte of the plain body (from the header's end to the end
// of the file) where the layout keeps one, then scrambles the body unless the
// form is plain.
void FinishDataFile(const DataFileHeaderOptions& header, std::vector<std::uint8_t>& file);

// BeginDataFile, the body, FinishDataFile.
std::vector<std::uint8_t> WriteDataFile(const DataFileHeaderOptions& header,
                                        std::span<const std::uint8_t> body);

// The scrambling passes over `bytes` with the first `keyCount` keys: pass k
// seeds the C runtime generator with key k and XORs every 1st, 2nd, 5th byte
// with a draw shifted right by 12. Nothing happens when those keys are all 0.
void ScrambleBytes(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> keys);

// The contents of a "Game.dat". Texts are UTF-8 and are stored in the code
// page of the file's character set (option 17, 1 when absent or below 1)
// unless the header says UTF-8.
struct GameDatContents {
  std::vector<std::int8_t> options;
  std::vector<std::string> texts;
  std::vector<std::int16_t> values;
  std::string scatteredText;  // its characters are stored apart and found through the tables
  std::uint8_t endByte = 0xC2;
};

// Every slot with the record's default, a title and no scattered text.
GameDatContents DefaultGameDatContents();

// The header options of a "Game.dat": scrambled, UTF-8.
DataFileHeaderOptions GameDatHeader(DataFileForm form = DataFileForm::kScrambled, bool utf8 = true);

// A whole "Game.dat" (the header in the Game.dat layout, kind letter 'M').
std::vector<std::uint8_t> WriteGameDat(const GameDatContents& contents,
                                       DataFileHeaderOptions header = GameDatHeader());

// Bytes as a string, as TempDir::Write and the fuzz seeds take them.
std::string AsText(std::span<const std::uint8_t> bytes);

}  // namespace zark::test
