// Arbitrary bytes to the database readers (a ".dat" file, then the same
// bytes as its ".project" file), to the variable database's save part and to
// the CSV importer, all in memory. The data services are left empty, so
// nothing is reported and the program never ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database.h"
#include "data/database_files.h"
#include "data/database_save.h"
#include "save/buffer/save_buffer.h"
#include "shell/common/paths.h"
#include "shell/common/text_encoding.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/database_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::AsText;
using zark::test::DatabaseDatHeader;

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  zark::test::DatabaseContents contents = zark::test::MakeDatabase(2, 5, 3);
  contents.types[1].marker = -1;
  contents.types[0].entries[0].texts[0] = "名前";
  for (const DataFileForm form :
       {DataFileForm::kPlain, DataFileForm::kProtected, DataFileForm::kScrambled}) {
    for (const bool utf8 : {true, false}) {
      const auto header = DatabaseDatHeader(form, utf8, {3});
      seeds.push_back(AsText(zark::test::WriteDatabaseDat(contents, header)));
      seeds.push_back(AsText(zark::test::WriteDatabaseProject(contents, header)));
    }
  }
  seeds.push_back(AsText(zark::test::WriteDatabaseSavePart(contents)));
  seeds.push_back("\xEF\xBB\xBF\"a\",\"b\",\r\n5,\"x,y\"\"z\",\r\n\r\n\x01\x03\",,\n\"open");
  return seeds;
}

// A database the CSV rows can land in: integer, text and no-kind fields.
Database CsvTarget() {
  Database db;
  DatabaseTypeData type;
  type.fieldCodes = {1000, 2000, 5, 1001};
  type.records.assign(4, DatabaseRecord{{0, 0}, {""}});
  db.types.push_back(type);
  return db;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  // The save part reads the game's variable ".project" file: one of ours in
  // a folder of our own, so the load goes all the way through.
  static zark::test::TempDir folder;
  gDataFolder = folder.Text();
  folder.Write("BasicData/CDataBase.project",
               AsText(zark::test::WriteDatabaseProject(zark::test::MakeDatabase(3, 4, 2))));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  gCharacterSet = 1;
  gLanguage = kLanguageEnglish;

  Database db;
  const DatabaseDatResult result = ReadDatabaseDatBytes(db, bytes, "");
  std::string failure;
  (void)ReadDatabaseProjectBytes(db, bytes, result.form, failure);
  // Whatever was read must answer every request safely.
  for (std::int32_t t = -1; t <= db.GetDatabaseTypeCount() && t < 4; ++t) {
    for (std::int32_t d = -1; d < 3; ++d) {
      (void)db.GetDatabaseDataName(t, d, 0);
      for (std::int32_t f = -1; f < 3; ++f) {
        (void)db.ReadDatabaseInt(t, d, f);
        (void)db.ReadDatabaseString(t, d, f);
      }
    }
  }

  SaveBuffer buffer;
  buffer.BeginRead(bytes, size % 2 == 0, static_cast<std::int16_t>(size % 200));
  Database saved;
  (void)LoadVariableDatabase(saved, buffer);

  Database target = CsvTarget();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int32_t rows = target.ParseDatabaseCsv(text, 0, 1, 8, false);
  target.EnsureDatabaseData(0, 1 + rows);
  if (target.ParseDatabaseCsv(text, 0, 1, 8, true) != rows) __builtin_trap();
  return 0;
}
