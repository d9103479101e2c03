// Arbitrary text to the database CSV importer: rows counted, the type grown
// to hold them, then stored, into a database read from our own files and
// into one with integer, text and no-kind fields. Both passes must count the
// same rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "data/database.h"
#include "data/database_files.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/database_writer.h"

namespace {

constexpr std::int32_t kMostRows = 8;

// The database of our writer's files, as the game would hold it.
Database Written() {
  zark::test::DatabaseContents contents = zark::test::MakeDatabase(2, 5, 3);
  contents.types[0].entries[0].texts[0] = "名前, \"quoted\"";
  contents.types[1].entries[2].ints[0] = -2147483647 - 1;
  Database db;
  const DatabaseDatResult result =
      ReadDatabaseDatBytes(db, zark::test::WriteDatabaseDat(contents), "");
  std::string failure;
  (void)ReadDatabaseProjectBytes(db, zark::test::WriteDatabaseProject(contents), result.form,
                                 failure);
  return db;
}

// A database the CSV rows can land in: integer, text and no-kind fields.
Database Mixed() {
  Database db;
  DatabaseTypeData type;
  type.fieldCodes = {1000, 2000, 5, 1001};
  type.records.assign(4, DatabaseRecord{{0, 0}, {""}});
  db.types.push_back(type);
  return db;
}

std::vector<std::string> Seeds() {
  gCharacterSet = 1;
  std::vector<std::string> seeds;
  // The exporter's own files: whole types, a part, and entries past the end.
  const Database written = Written();
  seeds.push_back(written.BuildDatabaseCsvText(0, 0, 3));
  seeds.push_back(written.BuildDatabaseCsvText(1, 1, 2));
  seeds.push_back(written.BuildDatabaseCsvText(1, 0, 6));
  seeds.push_back(Mixed().BuildDatabaseCsvText(0, 0, 4));
  // What other programs write: no byte-order mark, doubled quotes, LF only,
  // control bytes, an open quote at the end.
  seeds.push_back("\xEF\xBB\xBF\"a\",\"b\",\r\n5,\"x,y\"\"z\",\r\n\r\n\x01\x03\",,\n\"open");
  return seeds;
}

void Import(Database target, std::int32_t t, std::string_view text) {
  const std::int32_t rows = target.ParseDatabaseCsv(text, t, 1, kMostRows, false);
  target.EnsureDatabaseData(t, 1 + rows);
  if (target.ParseDatabaseCsv(text, t, 1, kMostRows, true) != rows) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gCharacterSet = 1;
  gLanguage = kLanguageEnglish;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const Database written = Written();
  static const Database mixed = Mixed();
  Import(written, static_cast<std::int32_t>(size % 2), text);
  Import(mixed, 0, text);
  return 0;
}
