/*
 * Dumps a database from its two files, whichever of them `path` names: BaseOf strips ".dat" or
 * ".project", and both files are then found from that base. The ".dat" is read first, and its
 * result's `form` (UTF-8 flag, format byte, project scrambling and seed) is passed to the
 * ".project" reader, so the two reads cannot be swapped. Output starts only after both reads
 * succeed. It then walks each type in `db.types`: name and memo, field codes, field defaults and
 * data names, then one slot group per record with each cell read as an integer or a text according
 * to its field code.
 */
#include "tools/inspect/dump_database.h"

#include <cctype>
#include <optional>
#include <vector>

#include "data/database.h"
#include "data/database_files.h"
#include "platform/files/file_layer.h"
#include "platform/text/format.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
  // which it does not accept.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The path without ".dat" or ".project", or nothing.
std::optional<std::string> BaseOf(std::string_view path) {
  const std::string lower = Lower(path);
  // Endings are matched on the lowered copy but cut from the original, so the case of the path is
  // kept: "Data/DataBase.DAT" gives "Data/DataBase". Lowering is byte for byte, so the two strings
  // have the same length.
  for (const std::string_view extension : {".dat", ".project"}) {
    if (lower.ends_with(extension))
      return std::string(path.substr(0, path.size() - extension.size()));
  }
  return std::nullopt;
}

// Tests the end of the whole base path, so the folders before the name do not matter. Any other
// name, "DataBase" among them, is a user database.
std::string_view KindOf(std::string_view base) {
  const std::string lower = Lower(base);
  if (lower.ends_with("sysdatabase")) return "system database";
  if (lower.ends_with("cdatabase")) return "variable database";
  return "user database";
}

// Builds a type's machine key: t = 2 and `what` = "name" give "types[2].name".
std::string Key(std::size_t t, std::string_view what) {
  return FormatText("types[%d].%s", {static_cast<std::int64_t>(t), what});
}

}  // namespace

// The whole base name must be one of the three, so "MyDataBase.dat" is rejected even though KindOf
// would call it a user database.
bool IsDatabaseFileName(std::string_view fileName) {
  const std::optional<std::string> base = BaseOf(fileName);
  if (!base) return false;
  const std::string lower = Lower(*base);
  return lower == "database" || lower == "cdatabase" || lower == "sysdatabase";
}

bool DumpDatabase(std::string_view path, DumpOutput& output, std::string& error) {
  const std::optional<std::string> base = BaseOf(path);
  if (!base) {
    error = "not a database file";
    return false;
  }
  // The ".dat" is read even when `path` names the ".project".
  const std::string datPath = *base + ".dat";
  std::optional<std::vector<std::uint8_t>> dat = ReadWholeFileToMemory(datPath);
  if (!dat) {
    error = datPath + " cannot be opened";
    return false;
  }
  Database db;
  const DatabaseDatResult result = ReadDatabaseDatBytes(db, std::move(*dat), "");
  // Any status other than kRead is a failure; the reader's text follows the ".dat" path.
  if (result.status != DatabaseDatStatus::kRead) {
    error = datPath + ": " + result.failure;
    return false;
  }
  const std::string projectPath = *base + ".project";
  std::optional<std::vector<std::uint8_t>> project = ReadWholeFileToMemory(projectPath);
  if (!project) {
    error = projectPath + " cannot be opened";
    return false;
  }
  // The project reader writes its own failure into `error`, which is then prefixed with the
  // project path.
  if (!ReadDatabaseProjectBytes(db, std::move(*project), result.form, error)) {
    error = projectPath + ": " + error;
    return false;
  }

  output.BeginFile(KindOf(*base), datPath);
  output.Field("utf8Flag", "UTF-8 flag", result.form.utf8 ? 1 : 0);
  output.Field("formatByte", "format byte", result.form.format);
  output.Field("projectScrambled", "project file scrambled", result.form.projectScrambled ? 1 : 0);
  output.Field("projectSeed", "project seed", result.form.projectSeed);
  // Both counts are shown because the two files may disagree. The loop follows `db.types` and uses
  // a definition only where one exists at the same index.
  output.Field("typeCount", "types (.dat)", db.GetDatabaseTypeCount());
  output.Field("definitionCount", "types (.project)",
               static_cast<std::int64_t>(db.definitions.size()));
  for (std::size_t t = 0; t < db.types.size(); ++t) {
    const auto type = static_cast<std::int32_t>(t);
    const DatabaseTypeData& data = db.types[t];
    output.Field(Key(t, "name"), FormatText("type %d name", {type}), db.GetDatabaseTypeName(type));
    if (t < db.definitions.size()) {
      output.Field(Key(t, "memo"), FormatText("type %d memo", {type}), db.definitions[t].memo);
    }
    output.Field(Key(t, "dataNameMode"), FormatText("type %d data-name mode", {type}),
                 data.dataNameMode);
    output.BeginSlots(Key(t, "fieldCodes"), FormatText("type %d fields (code)", {type}));
    for (std::size_t f = 0; f < data.fieldCodes.size(); ++f) {
      const auto field = static_cast<std::int32_t>(f);
      output.Slot(field, db.GetDatabaseFieldName(type, field), data.fieldCodes[f]);
    }
    output.EndSlots();
    output.BeginSlots(Key(t, "fieldDefaults"), FormatText("type %d fields (default)", {type}));
    for (std::size_t f = 0; f < data.fieldCodes.size(); ++f) {
      const auto field = static_cast<std::int32_t>(f);
      // Missing defaults show as 0. For a type with 5 fields but 3 defaults, fields 3 and 4 show
      // 0, and all of them do when the project has no definition for the type.
      const std::vector<std::int32_t>* defaults =
          t < db.definitions.size() ? &db.definitions[t].fieldDefaults : nullptr;
      output.Slot(field, db.GetDatabaseFieldName(type, field),
                  defaults != nullptr && f < defaults->size() ? (*defaults)[f] : 0);
    }
    output.EndSlots();
    output.BeginSlots(Key(t, "dataNames"), FormatText("type %d data names", {type}));
    for (std::size_t d = 0; d < data.records.size(); ++d) {
      const auto entry = static_cast<std::int32_t>(d);
      // Data names have no field name, so each slot's label is empty.
      output.Slot(entry, "", db.GetDatabaseDataName(type, entry, 0));
    }
    output.EndSlots();
    for (std::size_t d = 0; d < data.records.size(); ++d) {
      const auto entry = static_cast<std::int32_t>(d);
      output.BeginSlots(FormatText("types[%d].data[%d]", {type, entry}),
                        FormatText("type %d data %d", {type, entry}));
      for (std::size_t f = 0; f < data.fieldCodes.size(); ++f) {
        const auto field = static_cast<std::int32_t>(f);
        const std::int32_t code = data.fieldCodes[f];
        // A field whose code is neither an integer nor a text code is left out, so slot numbers in
        // a record's group can skip.
        if (IsDatabaseIntCode(code)) {
          output.Slot(field, db.GetDatabaseFieldName(type, field),
                      db.ReadDatabaseInt(type, entry, field));
        } else if (IsDatabaseTextCode(code)) {
          output.Slot(field, db.GetDatabaseFieldName(type, field),
                      db.ReadDatabaseString(type, entry, field));
        }
      }
      output.EndSlots();
    }
  }
  output.EndFile();
  return true;
}
