// The compiled database operation: a write or read of an integer field
// whose type and field are literal numbers, run on the database's cell
// without decoding operands. It differs from the slow command as games
// saw it: the database of a write is chosen by the command's database code
// (the slow write always writes the variable database), a remainder by 0
// gives 1, a read beyond the type's entries gives the field's default
// without a report and without growing the type, and stores are not traced.
#include <array>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/int_range.h"
#include "data/database.h"
#include "data/database_name_index.h"
#include "interpreter/commands/db_cell_access.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/fast_form_parts.h"
#include "interpreter/variable_store.h"
#include "platform/text/format.h"

namespace {

constexpr std::int32_t kDatabaseOperationCode = 250;
constexpr std::int32_t kLiteralLimit = 1000000;
constexpr std::int32_t kTypeByName = 1 << 16;
constexpr std::int32_t kDataByName = 1 << 17;
constexpr std::int32_t kFieldByName = 1 << 18;
constexpr std::int32_t kByName = kTypeByName | kDataByName | kFieldByName;
// Types and fields the cell ids reach: only there is the compiled cell the
// one the slow command's id names.
constexpr std::int32_t kMostIdType = 99;
constexpr std::int32_t kMostIdField = 99;
constexpr std::int32_t kNameLevel = -3;

// The number `name` maps to in `names`; -1 when missing.
std::int32_t Find(const DatabaseNameMap& names, const std::string& name) {
  const auto it = names.find(name);
  return it == names.end() ? -1 : it->second;
}

const DatabaseNameMap* TypeIndex(const std::array<std::vector<DatabaseNameMap>, 3>& index,
                                 std::int32_t database, std::int32_t type) {
  const auto& maps = index[static_cast<std::size_t>(database)];
  if (type < 0 || static_cast<std::size_t>(type) >= maps.size()) return nullptr;
  return &maps[static_cast<std::size_t>(type)];
}

// Replaces names by numbers for good, clearing each flag whose name was
// found unless the command reads that name's level.
void ResolveNames(EventCommand& c, std::int32_t database) {
  auto& a = c.arguments;
  std::int32_t& flags = a[4];
  if ((flags & kByName) == 0 || c.texts.size() < 4) return;
  const bool nameLevel = a[2] == kNameLevel || a[3] == kNameLevel;
  if ((flags & kTypeByName) != 0) {
    const std::int32_t type =
        Find(gDatabaseTypeNameIndex[static_cast<std::size_t>(database)], c.texts[1]);
    if (type >= 0) {
      a[1] = type;
      if (!nameLevel) flags &= ~kTypeByName;
    }
  }
  if (a[1] < 0 || a[1] >= kLiteralLimit) return;
  if (database != kDatabaseNumberVariable && (flags & kDataByName) != 0) {
    const DatabaseNameMap* names = TypeIndex(gDatabaseDataNameIndex, database, a[1]);
    const std::int32_t data = names != nullptr ? Find(*names, c.texts[2]) : -1;
    if (data >= 0) {
      a[2] = data;
      if (a[3] != kNameLevel) flags &= ~kDataByName;
    }
  }
  if ((flags & kFieldByName) != 0) {
    const DatabaseNameMap* names = TypeIndex(gDatabaseFieldNameIndex, database, a[1]);
    const std::int32_t field = names != nullptr ? Find(*names, c.texts[3]) : -1;
    if (field >= 0) {
      a[3] = field;
      if (a[2] != kNameLevel) flags &= ~kFieldByName;
    }
  }
}

// The default of an integer field for entries beyond the type's.
std::int32_t FieldDefault(const Database& db, std::int32_t type, std::int32_t field) {
  if (type < 0 || static_cast<std::size_t>(type) >= db.definitions.size()) return 0;
  const auto& defaults = db.definitions[static_cast<std::size_t>(type)].fieldDefaults;
  if (field < 0 || static_cast<std::size_t>(field) >= defaults.size()) return 0;
  return defaults[static_cast<std::size_t>(field)];
}

// target ⊕ value by assignment kind 0-7 (the compilation admits no other)
// in 32-bit wraparound; a division by 0 leaves the target, a remainder by
// 0 gives 1.
std::int32_t Apply(std::int32_t kind, std::int32_t target, std::int32_t value) {
  const std::int64_t t = target;
  switch (kind) {
    case 0:
      return value;
    case 1:
      return WrapToInt32(t + value);
    case 2:
      return WrapToInt32(t - value);
    case 3:
      return WrapToInt32(t * value);
    case 4:
      return value == 0 ? target : WrapToInt32(t / value);
    case 5:
      return value == 0 ? 1 : WrapToInt32(t % value);
    case 6:
      return target > value ? target : value;
    case 7:
      return target < value ? target : value;
    default:
      return target;
  }
}

}  // namespace

void CompileDatabaseOperation(VariableStore& store, EventCommand& c, std::int32_t eventId) {
  c.arguments[0] = kDatabaseOperationCode;
  c.fastParameters.clear();
  c.resolvedCells.clear();
  if (c.arguments.size() < 6) return;
  const std::int32_t flags = c.arguments[4];
  const std::int32_t database = (flags >> 8) & 15;
  if (database > 2) return;
  ResolveNames(c, database);
  const std::int32_t type = c.arguments[1];
  const std::int32_t data = c.arguments[2];
  const std::int32_t field = c.arguments[3];
  const std::int32_t value = c.arguments[5];
  const std::int32_t kind = (flags >> 4) & 15;
  const std::int32_t direction = (flags >> 12) & 15;
  // Other kinds and directions store nothing in either form. Only a data
  // name still to be found keeps the slow form: a type or field name that is
  // missing leaves the stored number, which the compiled form uses without a
  // report.
  if ((flags & 15) != 0 || (c.arguments[4] & kDataByName) != 0 || kind > 7 || direction > 1 ||
      type < 0 || type > kMostIdType || field < 0 || field > kMostIdField || data < 0 ||
      value >= kUserDatabaseFirst || IsStringVariableId(value)) {
    return;
  }
  const Database* db = db_commands::DatabaseByNumber(database);
  const std::int32_t count = db->GetDatabaseDataCount(type);
  if (count < 0 || field >= db->GetDatabaseFieldCount(type)) return;
  const std::int32_t code =
      db->types[static_cast<std::size_t>(type)].fieldCodes[static_cast<std::size_t>(field)];
  if (!IsDatabaseIntCode(code)) return;
  CellRef dataCell;
  CellRef valueCell;
  if (!FastCell(store, data, data < kLiteralLimit, eventId, dataCell) ||
      !FastCell(store, value, value < kLiteralLimit, eventId, valueCell)) {
    return;
  }
  const bool inRange = data < kLiteralLimit && data < count && database != 0;
  c.fastParameters = {1, code - 1000, kind, direction, inRange ? 1 : 0, database, type, field};
  c.resolvedCells = {dataCell, valueCell};
  c.arguments[0] = kFastDatabaseWrite + direction;
}

FastResult RunFastDatabaseOperation(EventInterpreter& /*in*/, const EventCommand& c) {
  const auto& p = c.fastParameters;
  if (p.size() < 8 || c.resolvedCells.size() < 2) return FastResult::kRunSlow;
  const std::int32_t* dataCell = c.resolvedCells[0].Get();
  std::int32_t* valueCell = c.resolvedCells[1].Get();
  Database* db = db_commands::DatabaseByNumber(p[5]);
  if (dataCell == nullptr || valueCell == nullptr || db == nullptr) return FastResult::kRunSlow;
  const std::int32_t kind = p[2];
  const std::int32_t type = p[6];
  const std::int32_t field = p[7];
  const std::int32_t data = *dataCell;
  if (data < 0) {
    ReportError(
        FormatText(TranslateTextUtf8(u"DB操作：データ番号がマイナスです！ => データ %d"), {data}),
        ProcessingLocationText(), "", true);
    return FastResult::kDone;
  }
  const std::int32_t count = db->GetDatabaseDataCount(type);
  // A type gone since the compilation (another database loaded).
  if (count < 0) return FastResult::kRunSlow;
  std::int32_t* cell = data < count ? db->GetDatabaseIntCell(type, data, field) : nullptr;
  if (c.Code() == kFastDatabaseWrite) {
    if (data < count && cell == nullptr) return FastResult::kRunSlow;
    if (data >= count) {
      // A type holds at most this many entries: beyond them the slow
      // command stores nothing either, and no number claims the memory of
      // millions of entries.
      if (data >= kVariableDatabaseMaxData) return FastResult::kDone;
      db->EnsureDatabaseData(type, data + 1);
      cell = db->GetDatabaseIntCell(type, data, field);
      if (cell == nullptr) return FastResult::kDone;
    }
    *cell = Apply(kind, *cell, *valueCell);
    return FastResult::kDone;
  }
  const std::int32_t source =
      data < count ? (cell != nullptr ? *cell : 0) : FieldDefault(*db, type, field);
  // A literal names no variable: the read stores nothing, as the slow one.
  if (!c.resolvedCells[1].IsLiteral()) *valueCell = Apply(kind, *valueCell, source);
  return FastResult::kDone;
}
