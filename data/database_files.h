// The files of a database: "<base>.dat" with the contents of its types and
// "<base>.project" with their names, settings and default values.
//
// ".dat": the common ten-byte header (kind letter 'M'; plain, protected or
// scrambled), in the protected form a protected block whose first byte is
// the project seed, the format byte (0xC0, 0xC1, 0xC2), the type count, the
// type blocks, the end byte (0xC0, 0xC1, 0xC2) and the closing check.
// ".project": no header; when the ".dat" file was protected, every byte is
// XORed with the C runtime generator seeded with the project seed read as a
// signed byte. The type count, then per type its name, field names, data
// names and memo, and, unless the format byte was 0xC0, setting bytes
// (at most 100), setting texts, option texts, option values and defaults
// (each at most one per field). Its texts are in the ".dat" file's encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/database.h"

// How a ".dat" file was stored, which decides how its ".project" file reads.
struct DatabaseFileForm {
  bool projectScrambled = false;  // the ".dat" file had the protected form
  std::uint8_t projectSeed = 0;
  bool utf8 = false;  // the texts of both files are UTF-8
  std::int32_t format = kDatabaseFormatC1;

  bool operator==(const DatabaseFileForm&) const = default;
};

enum class DatabaseDatStatus {
  kRead,
  kBadFormatByte,   // nothing read; not reported
  kDamaged,         // a wrong end byte or malformed contents: the damaged-database box
  kChecksumFailed,  // the damaged-file handling ran (rename, report, program end)
};

struct DatabaseDatResult {
  DatabaseDatStatus status = DatabaseDatStatus::kRead;
  DatabaseFileForm form;
  std::string failure;  // why, for developers and tools; empty when read
};

// Reads a ".dat" file held in memory into the database's types (`path` names
// it in a damaged-file report; empty renames nothing). Types read completely
// before a failure stay. Sets gDatabaseFormat as the game did: 0xC0 before
// the format byte, the format byte once accepted.
DatabaseDatResult ReadDatabaseDatBytes(Database& database, std::vector<std::uint8_t> bytes,
                                       std::string_view path);

// The generator's seed for descrambling a ".project" file of this form.
std::uint32_t ProjectGeneratorSeed(const DatabaseFileForm& form);

// Reads a ".project" file held in memory into the database's definitions, in
// the form its ".dat" file gave. False (with `failure`) for malformed
// contents; definitions read completely before it stay.
bool ReadDatabaseProjectBytes(Database& database, std::vector<std::uint8_t> bytes,
                              const DatabaseFileForm& form, std::string& failure);

// The missing-file box naming `path`, then the end of the program (where no
// program end is installed, it returns).
void EndForMissingDatabaseFile(const std::string& path);

// Reads "<gDataFolder><baseName>.dat" and ".project" into a freshly
// constructed database. False when the format byte is wrong (no message),
// or the end byte or contents are damaged (a message box names the base
// name; the types read so far stay, the definitions are not read). A file
// that cannot be opened shows the missing-file box naming its path and ends
// the program; where no program end is installed the result is false. The
// form of the ".dat" file goes to `form` when given.
bool LoadDatabase(Database& database, std::string_view baseName, DatabaseFileForm* form = nullptr);
