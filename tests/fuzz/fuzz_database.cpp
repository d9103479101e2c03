// Arbitrary bytes to the database file readers: a ".dat" file, then the
// same bytes as its ".project" file, in memory. The data services are left
// empty, so nothing is reported and the program never ends. The variable
// database's save part and the CSV importer have targets of their own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "data/database.h"
#include "data/database_files.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/database_writer.h"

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
  return seeds;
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
  return 0;
}
