// Counts, kinds, cell reads and writes, names and the entry count of a type.
#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "data/database.h"
#include "platform/text/format.h"

namespace {

// The failure answer of ReadDatabaseString for every fault except a variable database's text field
// beyond its entries.
constexpr std::string_view kErrorText = "<<ERROR>>";
// GetDatabaseDataName gives up once depth exceeds 50, so depths 0 to 50 (51 lookups) are followed.
// Mode 2 and the three cross-database modes each add one to the depth.
constexpr std::int32_t kMaxNameDepth = 50;

// Every cell-address report goes through here, so gDatabaseAccessError is set exactly when such a
// report is made.
void ReportAccessError(const std::string& line1, const std::string& line2,
                       const std::string& line3) {
  ReportError(line1, line2, line3, true);
  gDatabaseAccessError = 1;
}

// What a bad address means for a read, in the order the rules are tried.
enum class CellFault {
  // No fault: type, entry and field are all in range, whatever the field's kind.
  kNone,
  kNoVariableDatabase,  // a save made without the variable database
  kNoType,
  // The only fault whose answer depends on the database kind and the field.
  kNoEntry,
  kNoField,
};

}  // namespace

// Bounded by the definitions list's own length, which can differ from types.size(). Null for any t
// outside it.
const DatabaseTypeDefinition* Database::Definition(std::int32_t t) const {
  if (t < 0 || t >= static_cast<std::int32_t>(definitions.size())) return nullptr;
  return &definitions[static_cast<std::size_t>(t)];
}

// Answers 0 when the type has no definition or f is beyond its defaults, so a field the ".project"
// file gave no default reads as 0.
std::int32_t Database::FieldDefault(std::int32_t t, std::int32_t f) const {
  const DatabaseTypeDefinition* definition = Definition(t);
  if (definition == nullptr || f < 0 ||
      f >= static_cast<std::int32_t>(definition->fieldDefaults.size())) {
    return 0;
  }
  return definition->fieldDefaults[static_cast<std::size_t>(f)];
}

std::int32_t Database::GetDatabaseTypeCount() const {
  return static_cast<std::int32_t>(types.size());
}

std::int32_t Database::GetDatabaseDataCount(std::int32_t t) const {
  if (t < 0 || t >= GetDatabaseTypeCount()) return -1;
  return static_cast<std::int32_t>(types[static_cast<std::size_t>(t)].records.size());
}

std::int32_t Database::GetDatabaseFieldCount(std::int32_t t) const {
  if (t < 0 || t >= GetDatabaseTypeCount()) return -1;
  return static_cast<std::int32_t>(types[static_cast<std::size_t>(t)].fieldCodes.size());
}

// GetDatabaseFieldCount gives -1 for a bad t, so every f is rejected before types is indexed.
// Example: code 2003 gives 2, and a code of no kind such as 500 gives 0.
std::int32_t Database::GetDatabaseFieldKind(std::int32_t t, std::int32_t f) const {
  if (f < 0 || f >= GetDatabaseFieldCount(t)) return -1;
  return types[static_cast<std::size_t>(t)].fieldCodes[static_cast<std::size_t>(f)] / 1000;
}

// A bad t makes both counts -1, which rejects every d and f. The slot comes from the code, not
// from f: field 0 with code 1002 is ints[2]. The answer is null when the record has fewer slots
// than the code asks.
std::int32_t* Database::GetDatabaseIntCell(std::int32_t t, std::int32_t d, std::int32_t f) {
  if (d < 0 || d >= GetDatabaseDataCount(t) || f < 0 || f >= GetDatabaseFieldCount(t)) {
    return nullptr;
  }
  DatabaseTypeData& type = types[static_cast<std::size_t>(t)];
  const std::int32_t code = type.fieldCodes[static_cast<std::size_t>(f)];
  if (!IsDatabaseIntCode(code)) return nullptr;
  std::vector<std::int32_t>& ints = type.records[static_cast<std::size_t>(d)].ints;
  const auto slot = static_cast<std::size_t>(code - 1000);
  return slot < ints.size() ? &ints[slot] : nullptr;
}

namespace {

// Reports a bad read address by the rules shared by both reads. Returns the
// fault; kNoEntry is reported only outside the variable database.
CellFault CheckReadAddress(const Database& db, std::int32_t t, std::int32_t d, std::int32_t f) {
  // Tried before the type number, so a variable database without types gets this report whatever
  // t, d and f are.
  if (db.kind == kDatabaseKindVariable && db.types.empty()) {
    ReportAccessError(
        TranslateTextUtf8(u"【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！"),
        TranslateTextUtf8(u"※Tips:「セーブデータへの書き込み」機能で無から作成した"
                          u"セーブデータには可変DBが保存されません"),
        ProcessingLocationText());
    return CellFault::kNoVariableDatabase;
  }
  if (t < 0 || t >= db.GetDatabaseTypeCount()) {
    ReportAccessError(
        FormatText(TranslateTextUtf8(u"【%s】エラー：存在しないタイプ番号 %d を読みに行っています"),
                   {DatabaseKindName(db.kind), t}),
        ProcessingLocationText(), "");
    return CellFault::kNoType;
  }
  // The variable database skips the report here, so gDatabaseAccessError stays as it is for an
  // entry beyond its count.
  if (d < 0 || d >= db.GetDatabaseDataCount(t)) {
    if (db.kind != kDatabaseKindVariable) {
      ReportAccessError(
          FormatText(TranslateTextUtf8(
                         u"【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています"),
                     {DatabaseKindName(db.kind), t, d}),
          ProcessingLocationText(), "");
    }
    return CellFault::kNoEntry;
  }
  // The field is checked after the entry, so an address with a bad entry and a bad field reports
  // only the entry.
  if (f < 0 || f >= db.GetDatabaseFieldCount(t)) {
    ReportAccessError(TranslateTextUtf8(u"エラー：存在しない内容番号を読みに行っています"),
                      FormatText(TranslateTextUtf8(u"【%s】タイプ %d データ番号%d 項目%d(Max%d種)"),
                                 {DatabaseKindName(db.kind), t, d, f, db.GetDatabaseFieldCount(t)}),
                      ProcessingLocationText());
    return CellFault::kNoField;
  }
  // kNone only means t, d and f are in range. The field's kind and slot are left to the caller.
  return CellFault::kNone;
}

}  // namespace

// Repeats the range checks of CheckReadAddress without reporting. Only when one fails does the
// read take the reporting path, and a text field or a field of no kind answers 0 unreported.
std::int32_t Database::ReadDatabaseInt(std::int32_t t, std::int32_t d, std::int32_t f) const {
  // The common case first: a valid integer cell, no report.
  if (t >= 0 && t < GetDatabaseTypeCount()) {
    const DatabaseTypeData& type = types[static_cast<std::size_t>(t)];
    if (d >= 0 && d < static_cast<std::int32_t>(type.records.size()) && f >= 0 &&
        f < static_cast<std::int32_t>(type.fieldCodes.size())) {
      const std::int32_t code = type.fieldCodes[static_cast<std::size_t>(f)];
      if (!IsDatabaseIntCode(code)) return 0;
      const std::vector<std::int32_t>& ints = type.records[static_cast<std::size_t>(d)].ints;
      const auto slot = static_cast<std::size_t>(code - 1000);
      return slot < ints.size() ? ints[slot] : 0;
    }
  }
  // Reached only when some range check above failed, so CheckReadAddress reports (or, for kNoEntry
  // in the variable database, stays silent) and returns a fault.
  switch (CheckReadAddress(*this, t, d, f)) {
    case CellFault::kNoEntry:
      // Example: a user database type with 3 entries, a read of entry 5, integer field 1 with
      // default 7. The read is reported and answers 7; the variable database answers 7 without a
      // report.
      return FieldDefault(t, f);
    default:
      return 0;
  }
}

std::string Database::ReadDatabaseString(std::int32_t t, std::int32_t d, std::int32_t f) const {
  // There is no unreported fast path: every call goes through CheckReadAddress, which reports only
  // on a fault.
  const CellFault fault = CheckReadAddress(*this, t, d, f);
  if (fault == CellFault::kNoEntry) {
    // For kNoEntry the type and field passed their checks, so the kind is known. A variable
    // database text field answers empty text; an integer field answers the error text.
    if (kind == kDatabaseKindVariable && GetDatabaseFieldKind(t, f) == 2) return {};
    return std::string(kErrorText);
  }
  if (fault != CellFault::kNone) return std::string(kErrorText);
  const DatabaseTypeData& type = types[static_cast<std::size_t>(t)];
  const std::int32_t code = type.fieldCodes[static_cast<std::size_t>(f)];
  // A valid address of an integer field or a field of no kind answers the error text without a
  // report.
  if (!IsDatabaseTextCode(code)) return std::string(kErrorText);
  const std::vector<std::string>& strings = type.records[static_cast<std::size_t>(d)].strings;
  const auto slot = static_cast<std::size_t>(code - 2000);
  // A record lacking the code's slot answers empty text, not the error text.
  return slot < strings.size() ? strings[slot] : std::string();
}

bool Database::WriteDatabaseInt(std::int32_t t, std::int32_t d, std::int32_t f,
                                std::int32_t value) {
  // Reported through CheckReadAddress's first rule, and true is answered although nothing is
  // stored.
  if (kind == kDatabaseKindVariable && types.empty()) {
    CheckReadAddress(*this, t, d, f);
    return true;
  }
  std::int32_t* cell = GetDatabaseIntCell(t, d, f);
  // Every other bad address fails silently: no report, and gDatabaseAccessError stays as it is.
  if (cell == nullptr) return false;
  *cell = value;
  return true;
}

bool Database::WriteDatabaseString(std::int32_t t, std::int32_t d, std::int32_t f,
                                   std::string_view text) {
  if (kind == kDatabaseKindVariable && types.empty()) {
    CheckReadAddress(*this, t, d, f);
    return true;
  }
  // A bad t makes both counts -1, rejecting every d and f before types is indexed.
  if (d < 0 || d >= GetDatabaseDataCount(t) || f < 0 || f >= GetDatabaseFieldCount(t)) {
    return false;
  }
  DatabaseTypeData& type = types[static_cast<std::size_t>(t)];
  const std::int32_t code = type.fieldCodes[static_cast<std::size_t>(f)];
  if (!IsDatabaseTextCode(code)) return false;
  std::vector<std::string>& strings = type.records[static_cast<std::size_t>(d)].strings;
  const auto slot = static_cast<std::size_t>(code - 2000);
  if (slot >= strings.size()) return false;
  strings[slot].assign(text);
  return true;
}

std::string Database::GetDatabaseTypeName(std::int32_t t) const {
  const DatabaseTypeDefinition* definition = Definition(t);
  // The name comes from the definitions list, so a type the ".dat" file lacks but the ".project"
  // file has still has a name.
  return definition != nullptr ? definition->name : TranslateTextUtf8(u"×NoData");
}

std::string Database::GetDatabaseFieldName(std::int32_t t, std::int32_t f) const {
  const DatabaseTypeDefinition* definition = Definition(t);
  if (definition == nullptr || f < 0 ||
      f >= static_cast<std::int32_t>(definition->fieldNames.size())) {
    return TranslateTextUtf8(u"×NoData");
  }
  return definition->fieldNames[static_cast<std::size_t>(f)];
}

std::string Database::GetDatabaseDataName(std::int32_t t, std::int32_t d,
                                          std::int32_t depth) const {
  if (depth > kMaxNameDepth) return TranslateTextUtf8(u"×LoopError");
  const DatabaseTypeDefinition* definition = Definition(t);
  // A type the ".dat" file lacks has no mode to follow.
  if (definition == nullptr || d < 0 ||
      d >= static_cast<std::int32_t>(definition->dataNames.size()) || t >= GetDatabaseTypeCount()) {
    return TranslateTextUtf8(u"×NoData");
  }
  const DatabaseTypeData& type = types[static_cast<std::size_t>(t)];
  const std::int32_t mode = type.dataNameMode;
  if (mode == 0) return definition->dataNames[static_cast<std::size_t>(d)];
  // Mode 1 also needs a record for d; a record with no text slots names it with empty text.
  if (mode == 1) {
    if (d >= static_cast<std::int32_t>(type.records.size())) return TranslateTextUtf8(u"×NoData");
    const std::vector<std::string>& strings = type.records[static_cast<std::size_t>(d)].strings;
    return strings.empty() ? std::string() : strings[0];
  }
  if (mode == 2) {
    // Walks back past every type in mode 2. Example: types 3 and 4 both in mode 2, so a lookup in
    // type 4 goes to type 2. If every earlier type is in mode 2, earlier reaches -1 and the answer
    // is ×NoData.
    std::int32_t earlier = t - 1;
    while (earlier >= 0 && types[static_cast<std::size_t>(earlier)].dataNameMode == 2) --earlier;
    const DatabaseTypeDefinition* named = Definition(earlier);
    if (named == nullptr || d >= static_cast<std::int32_t>(named->dataNames.size())) {
      return TranslateTextUtf8(u"×NoData");
    }
    // The earlier type's own mode then decides the name; for example, mode 1 uses that type's
    // first text of entry d.
    return GetDatabaseDataName(earlier, d, depth + 1);
  }
  const Database* other = nullptr;
  std::int32_t otherType = 0;
  // Example: mode 20005 takes names from type 5 of the linked user database.
  if (mode >= 10000 && mode <= 19999) {
    other = systemDatabase;
    otherType = mode - 10000;
  } else if (mode >= 20000 && mode <= 29999) {
    other = userDatabase;
    otherType = mode - 20000;
  } else if (mode >= 30000 && mode <= 39999) {
    other = variableDatabase;
    otherType = mode - 30000;
  } else {
    // A mode outside 0, 1, 2 and the three ranges answers empty text, not ×NoData.
    return {};
  }
  // The links stay null until LinkDatabases sets them, so until then every cross-database mode
  // answers empty text.
  if (other == nullptr) return {};
  const DatabaseTypeDefinition* named = other->Definition(otherType);
  if (named == nullptr || d >= static_cast<std::int32_t>(named->dataNames.size()) ||
      otherType >= other->GetDatabaseTypeCount() ||
      other->types[static_cast<std::size_t>(otherType)].dataNameMode == mode) {
    return TranslateTextUtf8(u"×NoData");
  }
  return other->GetDatabaseDataName(otherType, d, depth + 1);
}

void Database::EnsureDatabaseData(std::int32_t t, std::int32_t n) {
  if (t < 0 || t >= GetDatabaseTypeCount()) {
    // Reported through ReportError directly, so gDatabaseAccessError stays as it is.
    ReportError(
        FormatText(TranslateTextUtf8(
                       u"このDBにタイプ%dは存在しません、対象DBを間違えていないかご確認下さい"),
                   {t}),
        ProcessingLocationText(), "", true);
    return;
  }
  // A negative n empties the type.
  n = std::max(n, 0);
  DatabaseTypeData& type = types[static_cast<std::size_t>(t)];
  const auto count = static_cast<std::int32_t>(type.records.size());
  // definitions can be shorter than types; without a definition only the records change.
  DatabaseTypeDefinition* definition = t < static_cast<std::int32_t>(definitions.size())
                                           ? &definitions[static_cast<std::size_t>(t)]
                                           : nullptr;
  if (count < n) {
    type.records.resize(static_cast<std::size_t>(n));
    if (definition != nullptr) {
      // dataNames grows from its own length by the number of records added, so both lists grow by
      // the same amount even when they were unequal. Shrinking sets dataNames to exactly n. Added
      // names are empty.
      definition->dataNames.resize(definition->dataNames.size() +
                                   static_cast<std::size_t>(n - count));
    }
  } else {
    type.records.resize(static_cast<std::size_t>(n));
    if (definition != nullptr) definition->dataNames.resize(static_cast<std::size_t>(n));
  }
  // Every record, old ones included, is resized to the slot counts the codes ask for. Missing
  // slots become 0 or empty text, and extra ones are dropped.
  const DatabaseSlotCounts slots = CountDatabaseSlots(type.fieldCodes);
  for (DatabaseRecord& record : type.records) {
    record.ints.resize(static_cast<std::size_t>(slots.ints));
    record.strings.resize(static_cast<std::size_t>(slots.texts));
  }
  // Defaults cover at most the first ints + texts fields, capped at the field count.
  const std::int32_t fields =
      std::min(slots.ints + slots.texts, static_cast<std::int32_t>(type.fieldCodes.size()));
  // Only entries this call added, from the old count to n, take defaults; existing entries keep
  // their values. WriteDatabaseInt places each default in the slot its field's code names.
  for (std::int32_t e = count; e < n; ++e) {
    for (std::int32_t f = 0; f < fields; ++f) {
      if (IsDatabaseIntCode(type.fieldCodes[static_cast<std::size_t>(f)])) {
        (void)WriteDatabaseInt(t, e, f, FieldDefault(t, f));
      }
    }
  }
}
