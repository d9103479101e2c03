/*
 * Checks CSV export and import of one database type at a time: BuildDatabaseCsvText writes the
 * dialect text, ExportDatabaseCsv writes it to a file, and ImportDatabaseCsv or ParseDatabaseCsv
 * read rows back into consecutive entries. Import takes a type, a first entry, a row cap and a
 * store flag; with the flag off it only counts rows. The tests cover quoting, code pages, row
 * limits, failed writes that must keep the old file, and paths that must be refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/database.h"
#include "tests/data/database_test_support.h"
#include "tests/support/file_size_limit.h"

namespace {

using zark::test::DatabaseTest;

// Type 0: three integer fields; type 1: two text fields and a field of no
// kind; type 2: the export example, hp and name. Ten entries each.
Database MakeCsvDatabase() {
  Database db;
  // Every entry starts with -1 in each int slot and "old" in each text slot, so a stored cell
  // stands out; CountDatabaseSlots leaves out fields of no kind, giving type 1 two text slots for
  // three fields.
  const auto addType = [&db](std::vector<std::int32_t> codes, std::vector<std::string> names) {
    DatabaseTypeData type;
    type.fieldCodes = codes;
    const DatabaseSlotCounts slots = CountDatabaseSlots(codes);
    type.records.assign(10, DatabaseRecord{std::vector<std::int32_t>(slots.ints, -1),
                                           std::vector<std::string>(slots.texts, "old")});
    db.types.push_back(type);
    DatabaseTypeDefinition definition;
    definition.fieldNames = names;
    definition.fieldDefaults.assign(codes.size(), 0);
    db.definitions.push_back(definition);
  };
  addType({1000, 1001, 1002}, {"a", "b", "c"});
  addType({2000, 2001, 3000}, {"x", "y", "z"});
  addType({1000, 2000}, {"hp", "name"});
  return db;
}

std::vector<std::int32_t> Ints(const Database& db, std::int32_t d) {
  return db.types[0].records[static_cast<std::size_t>(d)].ints;
}
std::vector<std::string> Texts(const Database& db, std::int32_t d) {
  return db.types[1].records[static_cast<std::size_t>(d)].strings;
}

class DatabaseCsvTest : public DatabaseTest {};

TEST_F(DatabaseCsvTest, ExportWritesTheDialect) {
  Database db = MakeCsvDatabase();
  db.types[2].records[0] = {{5}, {"ab"}};
  // Arguments are type, first entry, entry count. The text starts with a UTF-8 byte-order mark,
  // names and texts are quoted, ints are bare, every field ends in a comma and every line in CRLF;
  // a count of 0 writes only the header.
  EXPECT_EQ(db.BuildDatabaseCsvText(2, 0, 1),
            "\xEF\xBB\xBF\"hp\",\"name\",\r\n"
            "5,\"ab\",\r\n");
  EXPECT_EQ(db.BuildDatabaseCsvText(2, 0, 0), "\xEF\xBB\xBF\"hp\",\"name\",\r\n");
  EXPECT_EQ(db.BuildDatabaseCsvText(1, 3, 1),
            "\xEF\xBB\xBF\"x\",\"y\",\"z\",\r\n\"old\",\"old\",\r\n")
      << "a field of no kind writes nothing in the rows";
}

TEST_F(DatabaseCsvTest, ExportAndImportRoundTripNonAsciiCommasAndLineBreaks) {
  zark::test::TempDir dir;
  zark::test::ScopedCurrentDir cwd(dir.Path());
  Database db = MakeCsvDatabase();
  db.types[1].records[0].strings = {"名前, そして", "二行\r\nの文"};
  db.types[1].records[1].strings = {"", "Ünïcødé ✓"};
  // If the first export fails, the out directory is made and the export retried, so the test holds
  // whether or not the export creates directories.
  ASSERT_TRUE(db.ExportDatabaseCsv("out/types.csv", 1, 0, 2) ||
              (std::filesystem::create_directory(dir.Path() / "out") &&
               db.ExportDatabaseCsv("out/types.csv", 1, 0, 2)));
  Database back = MakeCsvDatabase();
  // The counting pass and the storing pass both see two rows; storing puts them in entries 4 and 5
  // and leaves entry 3 "old".
  EXPECT_EQ(back.ImportDatabaseCsv("out/types.csv", 1, 4, 100, false), 2);
  EXPECT_EQ(back.ImportDatabaseCsv("out/types.csv", 1, 4, 100, true), 2);
  EXPECT_EQ(Texts(back, 4), Texts(db, 0));
  EXPECT_EQ(Texts(back, 5), Texts(db, 1));
  EXPECT_EQ(Texts(back, 3), (std::vector<std::string>{"old", "old"}));

  db.types[2].records[0] = {{-123}, {"ab"}};
  ASSERT_TRUE(db.ExportDatabaseCsv("out/hp.csv", 2, 0, 1));
  EXPECT_EQ(back.ImportDatabaseCsv("out/hp.csv", 2, 9, 1, true), 1);
  EXPECT_EQ(back.types[2].records[9].ints, std::vector<std::int32_t>{-123});
  EXPECT_EQ(back.types[2].records[9].strings, std::vector<std::string>{"ab"});
}

// An export that cannot be written whole (the disk fills) keeps the old file.
TEST_F(DatabaseCsvTest, AnExportThatFailsKeepsTheOldFile) {
  zark::test::TempDir dir;
  zark::test::ScopedCurrentDir cwd(dir.Path());
  Database db = MakeCsvDatabase();
  db.types[1].records[0].strings = {std::string(8000, 'x'), "y"};
  dir.Write("x.csv", "OLD");
  {
    // The 4096-byte size limit is below the 8000-byte text, so the write fails partway and the old
    // contents must survive.
    zark::test::ScopedFileSizeLimit full(4096);
    EXPECT_FALSE(db.ExportDatabaseCsv("x.csv", 1, 0, 1));
  }
  EXPECT_EQ(dir.Read("x.csv"), "OLD");
  ASSERT_TRUE(db.ExportDatabaseCsv("x.csv", 1, 0, 1));
  EXPECT_EQ(dir.Read("x.csv"), db.BuildDatabaseCsvText(1, 0, 1));
}

TEST_F(DatabaseCsvTest, ImportReadsTheDialectAndMore) {
  struct Case {
    const char* what;
    std::string text;
    std::int32_t type;
    std::int32_t maxRows;
    std::int32_t rows;
    std::vector<std::vector<std::int32_t>> ints;  // entries 0.. of type 0
    std::vector<std::vector<std::string>> texts;  // entries 0.. of type 1
  };
  using I = std::vector<std::int32_t>;
  using T = std::vector<std::string>;
  // The first line is a header and is skipped. An empty line still counts as a row but stores
  // nothing, and a header with no line end counts one row. Inside quotes a doubled quote is one
  // quote and a bare LF becomes CRLF; bytes between a closing quote and the comma are dropped. A
  // run from \x01 to \x03 is kept with its quote and comma. Without a byte-order mark text is read
  // as code page 932, with one as UTF-8.
  const Case cases[] = {
      {"an empty field is 0", "h\r\n1,,3\r\n", 0, 100, 1, {I{1, 0, 3}}, {}},
      {"atoi rules", "h\n 12x,-7,+3,\n", 0, 100, 1, {I{12, -7, 3}}, {}},
      {"fields beyond the type", "h\n1,2,3,4,5\n", 0, 100, 1, {I{1, 2, 3}}, {}},
      {"an empty line is a row", "h\n\n1,2,3,\n", 0, 100, 2, {I{-1, -1, -1}, I{1, 2, 3}}, {}},
      {"max rows",
       "h\n1,\n2,\n3,\n4,\n5,\n",
       0,
       2,
       2,
       {I{1, -1, -1}, I{2, -1, -1}, I{-1, -1, -1}},
       {}},
      {"only a header", "h\n", 0, 100, 0, {I{-1, -1, -1}}, {}},
      {"a header without its line end", "h", 0, 100, 1, {I{-1, -1, -1}}, {}},
      {"the open last field", "h\n1,2,3", 0, 100, 1, {I{1, 2, 3}}, {}},
      {"doubled quotes", "h\n\"a\"\"b\",\"c,d\",\n", 1, 100, 1, {}, {T{"a\"b", "c,d"}}},
      {"a line break inside quotes", "h\n\"x\ny\",\n", 1, 100, 1, {}, {T{"x\r\ny", "old"}}},
      {"bytes after a closing quote", "h\n\"ab\"cd,e\n", 1, 100, 1, {}, {T{"ab", "e"}}},
      {"unquoted texts, quotes inside dropped", "h\nab\"c,\n", 1, 100, 1, {}, {T{"abc", "old"}}},
      {"a code run kept whole", "h\n\x01\x03\",,z\n", 1, 100, 1, {}, {T{"\x01\x03\",", "z"}}},
      {"a code run cut by the end",
       "\xEF\xBB\xBFh\n,a\x01\xF0",
       1,
       100,
       1,
       {},
       {T{"", "a\x01\xF0"}}},
      {"no byte-order mark, code page 932", "h\n\x83\x41,\n", 1, 100, 1, {}, {T{"ア", "old"}}},
      {"byte-order mark", "\xEF\xBB\xBFh\n\"\xE3\x82\xA2\",\n", 1, 100, 1, {}, {T{"ア", "old"}}},
      {"an unterminated quote", "h\n\"abc", 1, 100, 1, {}, {T{"abc", "old"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Database db = MakeCsvDatabase();
    EXPECT_EQ(db.ParseDatabaseCsv(c.text, c.type, 0, c.maxRows, false), c.rows);
    // Entry 0 of type 0 still holding -1s after the counting pass shows that pass writes nothing.
    EXPECT_EQ(db.types[0].records[0].ints, (I{-1, -1, -1})) << "the count pass stores nothing";
    EXPECT_EQ(db.ParseDatabaseCsv(c.text, c.type, 0, c.maxRows, true), c.rows);
    for (std::size_t d = 0; d < c.ints.size(); ++d)
      EXPECT_EQ(Ints(db, static_cast<int>(d)), c.ints[d]);
    for (std::size_t d = 0; d < c.texts.size(); ++d) {
      EXPECT_EQ(Texts(db, static_cast<int>(d)), c.texts[d]);
    }
  }
}

TEST_F(DatabaseCsvTest, StoresStopAtTheEntriesTheTypeHas) {
  Database db = MakeCsvDatabase();
  // Starting at entry 9, three rows are counted but only entry 9 is stored, and the type does not
  // grow.
  EXPECT_EQ(db.ParseDatabaseCsv("h\n1,\n2,\n3,\n", 0, 9, 100, true), 3);
  EXPECT_EQ(db.GetDatabaseDataCount(0), 10);
  EXPECT_EQ(Ints(db, 9), (std::vector<std::int32_t>{1, -1, -1}));
}

TEST_F(DatabaseCsvTest, MissingAndUnsafeFiles) {
  zark::test::TempDir dir;
  zark::test::ScopedCurrentDir cwd(dir.Path());
  Database db = MakeCsvDatabase();
  // A missing file is reported once and counts no rows.
  const auto reports =
      Reports([&] { EXPECT_EQ(db.ImportDatabaseCsv("none.csv", 0, 0, 5, true), 0); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "読み込みエラー");
  EXPECT_EQ(reports[0].line2, "データファイル none.csv がありません");
  EXPECT_EQ(reports[0].line3, "@location");
  // Parent steps, absolute, drive-letter, environment-variable, "./" and double-slash paths are
  // all refused by both export and import.
  for (const char* path : {"../out.csv", "/tmp/out.csv", "a/../../b.csv", "C:x.csv", "%TEMP%.csv",
                           "./x.csv", "//host/x.csv"}) {
    EXPECT_FALSE(db.ExportDatabaseCsv(path, 0, 0, 1)) << path;
    EXPECT_EQ(db.ImportDatabaseCsv(path, 0, 0, 1, true), 0) << path;
  }
  // No refused export reached the directory above the temporary one.
  EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "out.csv"));
}

}  // namespace
