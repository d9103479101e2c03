// The three databases of a game (system, user, variable) and the operations
// on their cells.
//
// A database is a list of types; a type is a table with numbered fields
// (columns) and numbered entries (rows, "data"). A field's code gives its
// kind and slot: 1000 + i is integer slot i of every entry, 2000 + i text
// slot i; any other code is a field of no kind that no entry stores. The
// contents come from the ".dat" file (types), the names and default values
// from the ".project" file (definitions); the two lists keep their own
// lengths.
//
// Every operation is safe for any address: a bad one is reported where the
// game's rules say so, answered with a fixed value, and never reads or
// writes outside the lists, even when a damaged file left types and
// definitions disagreeing. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The kind of a database, as its messages name it.
inline constexpr std::int32_t kDatabaseKindUser = 0;
inline constexpr std::int32_t kDatabaseKindVariable = 1;
inline constexpr std::int32_t kDatabaseKindSystem = 2;

// Setting bytes per type, and the fields the CSV files and the upgrade of a
// saved variable database work on.
inline constexpr std::int32_t kDatabaseMaxFields = 100;
// Entries a type of the variable database may reach by insert and copy.
inline constexpr std::int32_t kVariableDatabaseMaxData = 10000;

// The format bytes a ".dat" file may start and end with.
inline constexpr std::int32_t kDatabaseFormatOld = 0xC0;  // ".project" without settings
inline constexpr std::int32_t kDatabaseFormatC1 = 0xC1;
inline constexpr std::int32_t kDatabaseFormatC2 = 0xC2;

inline constexpr bool IsDatabaseIntCode(std::int32_t code) { return code >= 1000 && code <= 1999; }
inline constexpr bool IsDatabaseTextCode(std::int32_t code) { return code >= 2000 && code <= 2999; }

// One entry: one value per integer slot, one UTF-8 text per text slot.
struct DatabaseRecord {
  std::vector<std::int32_t> ints;
  std::vector<std::string> strings{std::string()};
};

// One type's contents as the ".dat" file holds them.
struct DatabaseTypeData {
  std::vector<std::int32_t> fieldCodes{2000};
  std::vector<DatabaseRecord> records{DatabaseRecord()};
  // How entry names are found: 0 the definition's names, 1 the entry's first
  // text, 2 the nearest earlier type not in mode 2, 10000/20000/30000 + t
  // type t of the system/user/variable database.
  std::int32_t dataNameMode = 0;
};

// The number of integer and text slots a type's codes ask for.
struct DatabaseSlotCounts {
  std::int32_t ints = 0;
  std::int32_t texts = 0;
};
DatabaseSlotCounts CountDatabaseSlots(const std::vector<std::int32_t>& fieldCodes);

// One type as the ".project" file describes it.
struct DatabaseTypeDefinition {
  std::string name;
  std::string memo;
  std::vector<std::string> dataNames{std::string()};
  std::vector<std::string> fieldNames{std::string()};
  std::vector<std::uint8_t> fieldSettingBytes = std::vector<std::uint8_t>(kDatabaseMaxFields, 0);
  std::vector<std::string> fieldSettingTexts{std::string()};
  std::vector<std::vector<std::string>> fieldOptionTexts{{}};
  std::vector<std::vector<std::int32_t>> fieldOptionValues{{}};
  // The value an integer field of a new or reset entry takes.
  std::vector<std::int32_t> fieldDefaults{0};
};

class Database {
 public:
  // An empty database of the variable kind. Also sets gDatabaseFormat to
  // 0xC1, as every construction did in the game.
  Database();

  std::int32_t kind = kDatabaseKindVariable;
  // The three global databases, for the cross-database name modes; set by
  // LinkDatabases, not owned.
  const Database* systemDatabase = nullptr;
  const Database* userDatabase = nullptr;
  const Database* variableDatabase = nullptr;
  std::vector<DatabaseTypeData> types;
  std::vector<DatabaseTypeDefinition> definitions;
  // The first byte of the ".dat" file's protected block, else 0.
  std::uint8_t projectSeed = 0;

  // --- Counts, kinds, cells (database_access.cpp) ---
  std::int32_t GetDatabaseTypeCount() const;
  // -1 when t is not a type number.
  std::int32_t GetDatabaseDataCount(std::int32_t t) const;
  // -1 when t is not a type number.
  std::int32_t GetDatabaseFieldCount(std::int32_t t) const;
  // code / 1000 of the field (1 integer, 2 text); -1 for a missing type or field.
  std::int32_t GetDatabaseFieldKind(std::int32_t t, std::int32_t f) const;
  // The integer cell, or null unless t, d, f address an integer field. Valid
  // until the type's entries or slots change.
  std::int32_t* GetDatabaseIntCell(std::int32_t t, std::int32_t d, std::int32_t f);

  // Bad addresses are reported (through the data services' error report,
  // with the location text) and set gDatabaseAccessError; the answer is 0,
  // or the field's default value for an entry beyond the type's entries
  // (reported for the user and system databases only). A text field or a
  // field of no kind answers 0 without a report.
  std::int32_t ReadDatabaseInt(std::int32_t t, std::int32_t d, std::int32_t f) const;
  // As ReadDatabaseInt; the failure answer is "<<ERROR>>", except that the
  // variable database answers the empty text for a text field beyond its
  // entries.
  std::string ReadDatabaseString(std::int32_t t, std::int32_t d, std::int32_t f) const;
  // False (nothing stored, nothing reported) when t, d, f do not address a
  // field of that kind. A variable database without types reports the
  // missing save data, stores nothing and answers true.
  bool WriteDatabaseInt(std::int32_t t, std::int32_t d, std::int32_t f, std::int32_t value);
  bool WriteDatabaseString(std::int32_t t, std::int32_t d, std::int32_t f, std::string_view text);

  // "×NoData" (from the catalogue) for a missing type or field.
  std::string GetDatabaseTypeName(std::int32_t t) const;
  std::string GetDatabaseFieldName(std::int32_t t, std::int32_t f) const;
  // The name of entry d by the type's data-name mode; callers pass depth 0.
  // "×NoData" for a missing name, "×LoopError" for a chain of more than 51
  // lookups.
  std::string GetDatabaseDataName(std::int32_t t, std::int32_t d, std::int32_t depth) const;

  // Sets the entry count of type t to n: new entries take their integer
  // defaults and an empty data name; every entry is sized to the type's
  // slots. A missing type is reported and nothing changes.
  void EnsureDatabaseData(std::int32_t t, std::int32_t n);

  // --- Entry operations of the variable database (database_operations.cpp) ---
  // Resets entry d to its defaults; a type number at or beyond the type
  // count and a negative d are reported (gDatabaseAccessError untouched).
  void InitDatabaseData(std::int32_t t, std::int32_t d);
  // n new entries before entry p (the type first grows to p entries). False,
  // changing nothing, for a missing type, a negative p or n, or more than
  // kVariableDatabaseMaxData entries afterwards.
  bool InsertDatabaseData(std::int32_t t, std::int32_t p, std::int32_t n);
  // Removes entries p to p + n - 1 (cut at the last entry). False for a
  // missing type, a negative p or n, or p at or beyond the entries.
  bool RemoveDatabaseData(std::int32_t t, std::int32_t p, std::int32_t n);
  // Entry target becomes a copy of entry source (the type grows to reach
  // target). False for a missing type, a target outside 0 to 9999 or a
  // missing source entry. Data names stay as they are.
  bool CopyDatabaseData(std::int32_t t, std::int32_t target, std::int32_t source);
  // Member-wise copy of the whole record.
  void CopyDatabase(const Database& database) { *this = database; }

  // --- CSV files of one type (database_csv.cpp) ---
  // The file text of entries first to first + count - 1 of type t.
  std::string BuildDatabaseCsvText(std::int32_t t, std::int32_t first, std::int32_t count) const;
  // Writes that text to the file at `path` (replaced when it exists). False
  // when the path fails the event path check or the file cannot be written.
  bool ExportDatabaseCsv(std::string_view path, std::int32_t t, std::int32_t first,
                         std::int32_t count) const;
  // Reads the file through the platform's file layer (archives included)
  // and parses it. A missing file is reported and reads 0 rows; a path that
  // fails the event path check reads 0 rows.
  std::int32_t ImportDatabaseCsv(std::string_view path, std::int32_t t, std::int32_t first,
                                 std::int32_t maxRows, bool apply);
  // The number of rows in the text (up to maxRows); with `apply` the fields
  // of row r are stored into entry first + r, where that entry exists. Both
  // passes count the same rows, so a type grown to first + the counted rows
  // holds every row the apply pass stores.
  std::int32_t ParseDatabaseCsv(std::string_view text, std::int32_t t, std::int32_t first,
                                std::int32_t maxRows, bool apply);

 private:
  const DatabaseTypeDefinition* Definition(std::int32_t t) const;
  std::int32_t FieldDefault(std::int32_t t, std::int32_t f) const;
};

// The name a database's messages give it: "ユーザDB", "可変DB", "システムDB"
// from the catalogue, or "Error DB".
std::string DatabaseKindName(std::int32_t kind);

// The format byte of the last ".dat" file read; 0xC1 after every Database
// construction.
extern std::int32_t gDatabaseFormat;

// Set to 1 by every bad address that a cell read or write reports; the
// interpreter reports the running command and clears it.
extern std::int32_t gDatabaseAccessError;

extern Database gSystemDatabase;
extern Database gUserDatabase;
extern Database gVariableDatabase;
