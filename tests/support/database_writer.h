// Writers of the databases' files (".dat" and ".project") and of the
// variable database's save part, for tests, fuzz seeds and benchmarks. They
// share no code with the readers in data/ beyond the header enums.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/database.h"
#include "tests/support/data_file_writer.h"
#include "tests/support/temp_dir.h"

namespace zark::test {

// One entry in slot order: its integers, then its texts (UTF-8).
struct DatabaseEntryContents {
  std::vector<std::int32_t> ints;
  std::vector<std::string> texts;
};

struct DatabaseTypeContents {
  // How the ".dat" type block begins: -2 (or lower) a marker with the
  // data-name mode, -1 a marker without it, 0 no marker (the field count
  // comes first; the mode is then not written).
  std::int32_t marker = -2;
  std::int32_t dataNameMode = 0;
  std::vector<std::int32_t> fieldCodes;
  std::vector<DatabaseEntryContents> entries;
  // The ".project" side.
  std::string name;
  std::string memo;
  std::vector<std::string> fieldNames;
  std::vector<std::string> dataNames;
  // Written only when the format byte is not 0xC0.
  std::vector<std::uint8_t> settingBytes;
  std::vector<std::string> settingTexts;
  std::vector<std::vector<std::string>> optionTexts;
  std::vector<std::vector<std::int32_t>> optionValues;
  std::vector<std::int32_t> defaults;
};

struct DatabaseContents {
  std::vector<DatabaseTypeContents> types;
  std::uint8_t formatByte = 0xC1;
  std::uint8_t endByte = 0xC1;
};

// A type whose fields alternate integer and text fields (codes numbered in
// field order), with names, defaults and `entries` entries of made-up
// values: entry e, integer slot i holds e * 100 + i; text slot i "e<e>t<i>".
DatabaseTypeContents MakeDatabaseType(std::string_view name, std::int32_t fields,
                                      std::int32_t entries);

// A database of `types` such types.
DatabaseContents MakeDatabase(std::int32_t types, std::int32_t fields, std::int32_t entries);

// Header options of a database ".dat" file (kind letter 'M'). The protected
// form's block holds `protectedData` (its first byte is the project seed).
DataFileHeaderOptions DatabaseDatHeader(DataFileForm form = DataFileForm::kScrambled,
                                        bool utf8 = true,
                                        std::vector<std::uint8_t> protectedData = {});

// The ".dat" file. Texts are stored in the game's code page unless UTF-8.
std::vector<std::uint8_t> WriteDatabaseDat(
    const DatabaseContents& contents, const DataFileHeaderOptions& header = DatabaseDatHeader());

// The ".project" file that goes with a ".dat" file of that header: its texts
// in the same encoding, scrambled with the project seed when the ".dat" file
// is protected.
std::vector<std::uint8_t> WriteDatabaseProject(
    const DatabaseContents& contents, const DataFileHeaderOptions& header = DatabaseDatHeader());

// Writes "<folder>Data/<baseName>.dat" and ".project".
void WriteDatabaseFiles(const TempDir& dir, std::string_view folder, std::string_view baseName,
                        const DatabaseContents& contents,
                        const DataFileHeaderOptions& header = DatabaseDatHeader());

// The variable database's save part: marker 111, the type count, the type
// blocks (each with the marker its type asks for). Texts as given (UTF-8),
// or in the game's code page when `utf8` is false.
std::vector<std::uint8_t> WriteDatabaseSavePart(const DatabaseContents& contents, bool utf8 = true);

// Every entry count and integer of a live database, in order: what two
// runs that should agree compare.
std::vector<std::int32_t> DatabaseInts(const Database& db);

}  // namespace zark::test
