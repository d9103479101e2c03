/*
 * Implements ByteWriter's little-endian field encodings and the framing of the game's data files.
 * BeginDataFile lays out a zero-filled header for the layout and form and adds the protected block
 * when asked. The caller then appends the body, and FinishDataFile stores the additive check byte
 * and scrambles the body with the C runtime generator. WriteGameDat builds a Game.dat on this
 * path, writing placeholders for offsets known only later and patching them.
 */
#include "tests/support/data_file_writer.h"

#include <algorithm>
#include <cstring>

#include "common/text_encoding.h"
#include "platform/system/crt_random.h"
#include "platform/system/system_info.h"

namespace zark::test {

void ByteWriter::Int16(std::int16_t value) {
  // The unsigned cast keeps the two's-complement bits, so -2 is written as 0xFE, 0xFF.
  const auto bits = static_cast<std::uint16_t>(value);
  Byte(static_cast<std::uint8_t>(bits));
  Byte(static_cast<std::uint8_t>(bits >> 8));
}

void ByteWriter::Int32(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<std::uint8_t>(bits >> shift));
}

void ByteWriter::Bytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::Bytes(std::string_view bytes) {
  for (const char c : bytes) Byte(static_cast<std::uint8_t>(c));
}

void ByteWriter::Text(std::string_view bytes) {
  // The length counts the terminating zero: "ab" becomes 3, 0, 0, 0, 'a', 'b', 0.
  Int32(static_cast<std::int32_t>(bytes.size() + 1));
  Bytes(bytes);
  Byte(0);
}

void ByteWriter::PatchInt32(std::size_t at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // at() throws std::out_of_range when any of the four bytes has not been written yet.
  for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<std::uint8_t>(bits >> (8 * i));
}

void ScrambleBytes(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> keys) {
  // Runs at most three passes, and empty keys skip everything. The early return needs every used
  // key to be 0: keys {0, 7, 0} still run all three passes, with the zero-key passes seeding with
  // 0.
  const std::size_t passes = std::min<std::size_t>(keys.size(), 3);
  if (std::all_of(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(passes),
                  [](std::uint8_t key) { return key == 0; })) {
    return;
  }
  const std::size_t steps[] = {1, 2, 5};
  for (std::size_t pass = 0; pass < passes; ++pass) {
    CrtSrand(keys[pass]);
    // Each pass reseeds, so its draws restart. Pass 0 XORs every byte, pass 1 indexes 0, 2, 4 and
    // so on, and pass 2 indexes 0, 5, 10 and so on.
    for (std::size_t i = 0; i < bytes.size(); i += steps[pass]) {
      bytes[i] ^= static_cast<std::uint8_t>(CrtRand() >> 12);
    }
  }
}

std::vector<std::uint8_t> BeginDataFile(const DataFileHeaderOptions& header) {
  const bool plain = header.form == DataFileForm::kPlain;
  const bool protectedForm = header.form == DataFileForm::kProtected;
  // Every header byte not set below stays 0.
  std::vector<std::uint8_t> file(static_cast<std::size_t>(DataFileHeaderSize(header.layout)), 0);
  switch (header.layout) {
    case DataFileLayout::kGameDat:
      file[0] = header.keys[0];
      file[6] = header.keys[2];
      file[8] = header.keys[1];
      file[7] = 'K';
      if (plain) {
        file[1] = 'Z';
        file[4] = 'A';
        file[5] = 'R';
        // In the plain Game.dat form, the kind letter replaces key 1 at byte 8.
        file[8] = static_cast<std::uint8_t>(header.kindLetter);
      } else if (protectedForm) {
        file[1] = 'P';
        file[5] = 'T';
      }
      file[9] = header.utf8 ? 'U' : 0;
      break;
    case DataFileLayout::kCommon:
      file[0] = header.keys[0];
      file[3] = header.keys[1];
      file[9] = header.keys[2];
      file[6] = header.utf8 ? 'U' : 0;
      file[7] = 'K';
      if (plain) {
        file[1] = 'Z';
        file[4] = 'A';
        file[5] = 'R';
        file[8] = static_cast<std::uint8_t>(header.kindLetter);
      } else if (protectedForm) {
        file[1] = 'P';
        file[5] = 'T';
      }
      break;
    case DataFileLayout::kMap:
      file[0] = header.keys[0];
      file[3] = header.keys[1];
      file[9] = header.keys[2];
      if (plain) std::memcpy(&file[10], "ZARKM", 5);
      file[16] = header.utf8 ? 'U' : 0;
      break;
  }
  if (protectedForm) {
    ByteWriter block(std::move(file));
    block.Bytes(std::string_view("\0\0\0\0\0", 5));
    block.Int32(static_cast<std::int32_t>(header.protectedData.size()));
    block.Bytes(header.protectedData);
    file = std::move(block.Data());
  }
  return file;
}

void FinishDataFile(const DataFileHeaderOptions& header, std::vector<std::uint8_t>& file) {
  const std::size_t bodyStart = static_cast<std::size_t>(DataFileHeaderSize(header.layout));
  const std::span<std::uint8_t> body = std::span(file).subspan(bodyStart);
  // The Game.dat layout keeps no check byte. The other layouts store the body's byte sum modulo
  // 256 at byte 2, taken before scrambling so it covers the plain bytes.
  if (header.layout != DataFileLayout::kGameDat) {
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : body) sum = static_cast<std::uint8_t>(sum + byte);
    file[2] = sum;
  }
  if (header.form != DataFileForm::kPlain) ScrambleBytes(body, header.keys);
}

std::vector<std::uint8_t> WriteDataFile(const DataFileHeaderOptions& header,
                                        std::span<const std::uint8_t> body) {
  ByteWriter file(BeginDataFile(header));
  file.Bytes(body);
  FinishDataFile(header, file.Data());
  return std::move(file.Data());
}

GameDatContents DefaultGameDatContents() {
  GameDatContents contents;
  // Option 17, the character set that WriteGameDat reads, is 1 here.
  contents.options = {32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1,
                      0,  1, 0, 0, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  contents.texts = {"Test Game", "", "", "", "", "", "", "", "", "", "", "", ""};
  contents.values = {
      0, 1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, 10000, 640, 480, kProgramFileVersion,
      0, 0};
  return contents;
}

DataFileHeaderOptions GameDatHeader(DataFileForm form, bool utf8) {
  DataFileHeaderOptions header;
  header.layout = DataFileLayout::kGameDat;
  header.kindLetter = 'M';
  header.form = form;
  header.utf8 = utf8;
  return header;
}

std::vector<std::uint8_t> WriteGameDat(const GameDatContents& contents,
                                       DataFileHeaderOptions header) {
  header.layout = DataFileLayout::kGameDat;
  // The character set is options[17] when present, raised to at least 1; it picks the code page
  // for texts that are not UTF-8.
  int characterSet = contents.options.size() > 17 ? contents.options[17] : 1;
  characterSet = std::max(characterSet, 1);

  ByteWriter file(BeginDataFile(header));
  file.Int32(static_cast<std::int32_t>(contents.options.size()));
  for (const std::int8_t option : contents.options) file.Byte(static_cast<std::uint8_t>(option));
  file.Int32(static_cast<std::int32_t>(contents.texts.size()));
  for (const std::string& text : contents.texts) {
    file.Text(header.utf8 ? text : Utf8ToCodePage(text, CharacterSetLocale(characterSet)));
  }
  // The end offset and the two table offsets are not known yet, so zeros are written now and
  // patched later. The offsets count from the file's start, header included.
  const std::size_t endOffsetAt = file.Size();
  file.Int32(0);
  const auto length = static_cast<std::int32_t>(contents.scatteredText.size());
  file.Int32(length);
  file.Int32(static_cast<std::int32_t>(contents.values.size()));
  for (const std::int16_t value : contents.values) file.Int16(value);
  const std::size_t tablesAt = file.Size();
  file.Int32(0);
  file.Int32(0);

  // The characters follow the two tables; each offset is split into two
  // numbers that add up to it.
  const auto firstTable = static_cast<std::int32_t>(file.Size());
  // Each table holds one 16-bit entry per character, so each takes 2 * length bytes. With the
  // characters at offset 200, character 1's entries are 201 / 2 = 100 and 201 - 100 = 101.
  const std::int32_t secondTable = firstTable + 2 * length;
  const std::int32_t characters = secondTable + 2 * length;
  for (std::int32_t j = 0; j < length; ++j)
    file.Int16(static_cast<std::int16_t>((characters + j) / 2));
  for (std::int32_t j = 0; j < length; ++j) {
    file.Int16(static_cast<std::int16_t>(characters + j - (characters + j) / 2));
  }
  file.Bytes(contents.scatteredText);
  file.PatchInt32(tablesAt, firstTable);
  file.PatchInt32(tablesAt + 4, secondTable);

  // The end offset points at the end byte, which is written right after this patch.
  file.PatchInt32(endOffsetAt, static_cast<std::int32_t>(file.Size()));
  file.Byte(contents.endByte);
  FinishDataFile(header, file.Data());
  return std::move(file.Data());
}

std::string AsText(std::span<const std::uint8_t> bytes) {
  // Copies the bytes into a string unchanged.
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace zark::test
