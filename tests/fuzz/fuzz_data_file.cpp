// Arbitrary bytes to the data-file reader (every header layout, fields read
// until the data run out, the closing check) and to the Game.dat reader, all
// in memory. No file is named, so a failed check renames nothing; the data
// services are left empty, so nothing is reported and the program never ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "data/data_file_cursor.h"
#include "data/game_dat.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/data_file_writer.h"

namespace {

using zark::test::AsText;
using zark::test::DataFileHeaderOptions;

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  zark::test::GameDatContents game = zark::test::DefaultGameDatContents();
  game.texts[3] = "ＭＳ ゴシック";
  game.scatteredText = "scattered";
  for (const DataFileForm form :
       {DataFileForm::kPlain, DataFileForm::kProtected, DataFileForm::kScrambled}) {
    for (const bool utf8 : {true, false}) {
      seeds.push_back(
          AsText(zark::test::WriteGameDat(game, zark::test::GameDatHeader(form, utf8))));
    }
  }
  zark::test::ByteWriter body;
  body.Int32(2);
  body.Text("名前");
  body.Text("name");
  body.Int16(-5);
  body.Byte(1);
  for (const DataFileHeaderOptions& header : {
           DataFileHeaderOptions{
               DataFileLayout::kCommon, 'M', DataFileForm::kPlain, {1, 2, 3}, true, {}},
           DataFileHeaderOptions{
               DataFileLayout::kCommon, 'C', DataFileForm::kProtected, {4, 5, 6}, true, {7, 7}},
           DataFileHeaderOptions{
               DataFileLayout::kCommon, 'M', DataFileForm::kScrambled, {0, 9, 0}, false, {}},
           DataFileHeaderOptions{
               DataFileLayout::kMap, 'M', DataFileForm::kPlain, {1, 1, 1}, true, {}},
           DataFileHeaderOptions{
               DataFileLayout::kMap, 'M', DataFileForm::kScrambled, {8, 0, 2}, true, {}},
       }) {
    seeds.push_back(AsText(zark::test::WriteDataFile(header, body.Data())));
  }
  return seeds;
}

// Reads a body the way a generic reader does: counts, texts and numbers,
// until the data end, then the closing check.
void ReadAsDataFile(const std::vector<std::uint8_t>& bytes, DataFileLayout layout, char kind) {
  DataFileCursor cursor(bytes);
  DataFileHeader header;
  if (!cursor.ReadHeader(layout, kind, "", header)) return;
  for (int round = 0; round < 64 && !cursor.Failed(); ++round) {
    const std::int32_t count = cursor.ReadCount(4);
    for (std::int32_t i = 0; i < count && i < 64 && !cursor.Failed(); ++i) cursor.ReadText(1024);
    cursor.ReadInt16();
    cursor.ReadByte();
  }
  (void)cursor.VerifyChecksum(header, "");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  gCharacterSet = 1;
  gLanguage = kLanguageEnglish;
  BasicInfo info;
  InitBasicInfoDefaults(info);
  (void)ReadGameDatBytes(info, bytes, "");
  ReadAsDataFile(bytes, DataFileLayout::kCommon, 'M');
  ReadAsDataFile(bytes, DataFileLayout::kCommon, 'C');
  ReadAsDataFile(bytes, DataFileLayout::kMap, 'M');
  return 0;
}
