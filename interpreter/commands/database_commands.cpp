// Database commands: a cell of the variable database written, or a cell,
// name or count of any database read (250); a range of a type exchanged
// with a CSV file (251); entries of the variable database inserted, removed
// or copied (252). Types, entries and fields may be given by name.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/paths.h"
#include "common/string_utils.h"
#include "data/database.h"
#include "data/database_loading.h"
#include "data/database_name_index.h"
#include "interpreter/commands/db_cell_access.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "platform/text/format.h"
#include "presentation/text_codes.h"
#include "presentation/text_compiler.h"

namespace {

using db_commands::DbCell;

// Values of the direction field, bits 12 to 15 of argument 4.
constexpr std::int32_t kWrite = 0;
constexpr std::int32_t kRead = 1;

struct DbFlags {
  std::int32_t use;
  std::int32_t op;
  std::int32_t code;
  std::int32_t direction;
  bool typeByName;
  bool dataByName;
  bool fieldByName;
};

// Each field takes four bits, and the three by-name flags take bits 16 to 18. For example, 0x11023
// gives use 3, op 2, code 0, direction 1 and typeByName true.
DbFlags DecodeFlags(std::int32_t raw) {
  return {raw & 15,
          (raw >> 4) & 15,
          (raw >> 8) & 15,
          (raw >> 12) & 15,
          (raw & 0x10000) != 0,
          (raw & 0x20000) != 0,
          (raw & 0x40000) != 0};
}

// Out-of-range indexes read as 0.
std::int32_t Arg(const EventCommand& c, std::size_t i) {
  return i < c.arguments.size() ? c.arguments[i] : 0;
}
// A missing text gives a reference to a static empty string, so the returned reference stays valid
// after the call.
const std::string& Text(const EventCommand& c, std::size_t i) {
  static const std::string kEmpty;
  return i < c.texts.size() ? c.texts[i] : kEmpty;
}

// Without detail, the processing location takes the second slot; with detail, the detail comes
// second and the location third.
void Report(const std::string& line1, const std::string& detail = {}) {
  if (detail.empty()) {
    ReportError(line1, ProcessingLocationText(), "", true);
  } else {
    ReportError(line1, detail, ProcessingLocationText(), true);
  }
}

// Gives null for a database code outside 0 to 2, a negative type, or a type past the index's end.
const DatabaseNameMap* IndexOf(const std::array<std::vector<DatabaseNameMap>, 3>& index,
                               std::int32_t code, std::int32_t type) {
  if (code < 0 || code > 2 || type < 0) return nullptr;
  const auto& maps = index[static_cast<std::size_t>(code)];
  if (static_cast<std::size_t>(type) >= maps.size()) return nullptr;
  return &maps[static_cast<std::size_t>(type)];
}

// Replaces type, data and field by the numbers their names map to; false
// (after the report) when a name is missing.
bool ResolveNames(const EventCommand& c, const DbFlags& f, std::int32_t& type, std::int32_t& data,
                  std::int32_t* field) {
  // With no by-name flag, or fewer than four texts, the numbers stand as they were read.
  if (!(f.typeByName || f.dataByName || f.fieldByName) || c.texts.size() < 4) return true;
  // A name that maps to a negative number counts as missing, the same as an unknown name.
  if (f.typeByName) {
    const std::string& name = Text(c, 1);
    bool found = false;
    if (f.code >= 0 && f.code <= 2) {
      const DatabaseNameMap& types = gDatabaseTypeNameIndex[static_cast<std::size_t>(f.code)];
      const auto it = types.find(name);
      if (it != types.end() && it->second >= 0) {
        type = it->second;
        found = true;
      }
    }
    if (!found) {
      Report(TranslateTextUtf8(u"【DB操作】 以下のタイプ名は存在しません"), name);
      return false;
    }
  }
  if (f.dataByName) {
    // If the type has no data-name index, data keeps its number and nothing is reported.
    if (const DatabaseNameMap* names = IndexOf(gDatabaseDataNameIndex, f.code, type)) {
      // A removed entry's name stays with number -1: a number query gives
      // it, and any other use reports it as a negative data number.
      const auto it = names->find(Text(c, 2));
      if (it == names->end()) {
        Report(
            FormatText(TranslateTextUtf8(u"【DB操作】 タイプ%d  には以下のデータ名は存在しません"),
                       {type}),
            Text(c, 2));
        return false;
      }
      data = it->second;
    }
  }
  // field is null for callers that have no field (CSV and insert/remove); then a field name is
  // never looked up.
  if (f.fieldByName && field != nullptr) {
    const DatabaseNameMap* names = IndexOf(gDatabaseFieldNameIndex, f.code, type);
    const auto it = names != nullptr ? names->find(Text(c, 3)) : DatabaseNameMap::const_iterator{};
    if (names == nullptr || it == names->end() || it->second < 0) {
      Report(FormatText(
                 TranslateTextUtf8(u"【DB操作】 タイプ%d データ%d には以下の項目名は存在しません"),
                 {type, data}),
             Text(c, 3));
      return false;
    }
    *field = it->second;
  }
  return true;
}

// Reports each negative number; true when there was any.
bool ReportNegatives(std::int32_t type, std::int32_t data, const std::int32_t* field) {
  // Every negative number is reported, not only the first one.
  bool any = false;
  if (type < 0) {
    Report(TranslateTextUtf8(u"DB操作：タイプ番号がマイナスです！"));
    any = true;
  }
  if (data < 0) {
    Report(
        FormatText(TranslateTextUtf8(u"DB操作：データ番号がマイナスです！ => データ %d"), {data}));
    any = true;
  }
  if (field != nullptr && *field < 0) {
    Report(TranslateTextUtf8(u"DB操作：内容番号がマイナスです！"));
    any = true;
  }
  return any;
}

std::string Compile(EventInterpreter& in, const std::string& text) {
  return CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 0, 0, nullptr, nullptr, 0,
                            text);
}

// Stores `value` into the integer target through the operator.
void StoreThroughOperator(EventInterpreter& in, std::int32_t target, std::int32_t op,
                          std::int32_t value) {
  // The operator combines the target's current value with value. If ApplyIntOperator fails, the
  // target is left unchanged.
  std::int32_t result = 0;
  if (db_commands::ApplyIntOperator(op, OperandValue(in, target), value, result)) {
    StoreVariableTraced(in, target, result);
  }
}

// Sets (operator 0) or extends (1) the text target by `text`, compiled.
void StoreTextThroughOperator(EventInterpreter& in, std::int32_t target, std::int32_t op,
                              const std::string& text) {
  // Any operator other than 0 or 1 leaves the target unchanged.
  if (op == 0) {
    StoreStringVariableTraced(in, target, Compile(in, text));
  } else if (op == 1) {
    StoreStringVariableTraced(in, target, StringOperandValue(in, target) + Compile(in, text));
  }
}

// Numbers go through OperandValue, so each argument may name a variable whose value is used.
void WriteCell(EventInterpreter& in, const EventCommand& c, const DbFlags& f) {
  std::int32_t type = OperandValue(in, Arg(c, 1));
  std::int32_t data = OperandValue(in, Arg(c, 2));
  std::int32_t field = OperandValue(in, Arg(c, 3));
  if (!ResolveNames(c, f, type, data, &field)) return;
  // Whole-type reset. Only argument 2 written as -2 whose operand value is also -2 selects it.
  if (Arg(c, 2) == -2 && data == -2) {
    // A type with fewer entries than its count in gVariableDatabaseDataCounts is first grown to
    // that count. For example, 3 entries against 10 grows to 10, and all 10 are then reset.
    const std::int32_t count = gVariableDatabase.GetDatabaseDataCount(type);
    if (type >= 0 && static_cast<std::size_t>(type) < gVariableDatabaseDataCounts.size() &&
        count >= 0 && count < gVariableDatabaseDataCounts[static_cast<std::size_t>(type)]) {
      gVariableDatabase.EnsureDatabaseData(
          type, gVariableDatabaseDataCounts[static_cast<std::size_t>(type)]);
    }
    const std::int32_t entries = gVariableDatabase.GetDatabaseDataCount(type);
    // A missing type is reported by the reset of its first entry.
    if (entries <= 0) gVariableDatabase.InitDatabaseData(type, 0);
    for (std::int32_t d = 0; d < entries; ++d) gVariableDatabase.InitDatabaseData(type, d);
    return;
  }
  // Argument 3 written as -2 (and resolving to -2) resets only the one entry.
  if (Arg(c, 3) == -2 && field == -2) {
    gVariableDatabase.InitDatabaseData(type, data);
    return;
  }
  if (ReportNegatives(type, data, &field)) return;
  DbCell cell(kDatabaseNumberVariable, type, data, field);
  const std::int32_t source = Arg(c, 5);
  // With use 0, argument 5 is the source id itself; with use 1, argument 5's value is the id. With
  // use 0, a source below kMapSelfFirst is never treated as text.
  if (f.use == 0 || f.use == 1) {
    const std::int32_t sourceId = f.use == 0 ? source : OperandValue(in, source);
    const bool sourceIsText =
        (f.use == 1 || sourceId >= kMapSelfFirst) && IsStringVariableId(sourceId);
    // A number cell refuses a text source and reports it; otherwise the operator combines the cell
    // with the source's value.
    if (!cell.IsText()) {
      if (sourceIsText) {
        if (f.use == 0) {
          Report(TranslateTextUtf8(
              u"DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました"));
        } else {
          Report(TranslateTextUtf8(
                     u"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"),
                 FormatText(TranslateTextUtf8(u"代入先 %d"), {cell.Id()}));
        }
        return;
      }
      std::int32_t result = 0;
      if (db_commands::ApplyIntOperator(f.op, cell.ReadInt(), OperandValue(in, sourceId), result)) {
        cell.WriteInt(in, result);
      }
      return;
    }
    // A text cell needs a text source. Operator 0 replaces the text, 1 appends to it, and any
    // other operator writes nothing.
    if (!sourceIsText) {
      if (f.use == 0) {
        Report(
            TranslateTextUtf8(u"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました"),
            IntToText(cell.Id()));
      } else {
        Report(TranslateTextUtf8(
            u"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"));
      }
      return;
    }
    const std::string text = StringOperandValue(in, sourceId);
    if (f.op == 0) cell.WriteText(in, text);
    if (f.op == 1) cell.WriteText(in, cell.ReadText() + text);
    return;
  }
  // With use 2, the command's first text, compiled, is written into a text cell only. Use values
  // above 2 do nothing.
  if (f.use == 2) {
    if (!cell.IsText()) {
      Report(
          TranslateTextUtf8(u"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました"));
      return;
    }
    const std::string text = Compile(in, Text(c, 0));
    if (f.op == 0) cell.WriteText(in, text);
    if (f.op == 1) cell.WriteText(in, cell.ReadText() + text);
  }
}

// "\d[n]" in a field name becomes n + offset; an unclosed code or one
// without digits stays as written.
std::string ExpandFieldNumbers(const std::string& name, std::int32_t offset) {
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    if (name.compare(i, 3, "\\d[") == 0) {
      std::size_t j = i + 3;
      std::int64_t n = 0;
      while (j < name.size() && name[j] >= '0' && name[j] <= '9' && j - i < 12) {
        n = n * 10 + (name[j] - '0');
        ++j;
      }
      if (j > i + 3 && j < name.size() && name[j] == ']') {
        out += std::to_string(n + offset);
        i = j + 1;
        continue;
      }
    }
    out += name[i];
    ++i;
  }
  return out;
}

void ReportNameIntoNumber(const std::string& format, std::int32_t target) {
  Report(FormatText(format, {target}));
}

// The target is argument 5 itself, or with use 1 the value it names.
void ReadCell(EventInterpreter& in, const EventCommand& c, const DbFlags& f) {
  const std::int32_t target = f.use == 1 ? OperandValue(in, Arg(c, 5)) : Arg(c, 5);
  const bool targetIsText = IsStringVariableId(target);
  std::int32_t type = OperandValue(in, Arg(c, 1));
  std::int32_t data = OperandValue(in, Arg(c, 2));
  std::int32_t field = OperandValue(in, Arg(c, 3));
  // -3 asks for a name. Both -3 reads the type name, field -3 reads the data name, and data -3
  // reads the field name. If that part was given by name, its resolved number goes into a number
  // target instead.
  const bool dataLevel3 = Arg(c, 2) == -3;
  const bool fieldLevel3 = Arg(c, 3) == -3;
  // The name wanted as a number resolves; names that are read stay numbers.
  DbFlags names = f;
  if (dataLevel3 && fieldLevel3) {
    names.dataByName = names.fieldByName = false;
  } else if (fieldLevel3) {
    names.fieldByName = false;
  }
  if (!ResolveNames(c, names, type, data, &field)) return;
  // A null database means a name read stores nothing and reports nothing.
  const Database* database = db_commands::DatabaseByNumber(f.code);

  if (dataLevel3 && fieldLevel3) {
    // A text target receives nothing here.
    if (f.typeByName) {
      if (!targetIsText) StoreThroughOperator(in, target, f.op, type);
      return;
    }
    if (!targetIsText) {
      // The catalogue has no entry for this form: it shows as written.
      ReportNameIntoNumber(
          "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)",
          target);
      return;
    }
    if (database != nullptr)
      StoreTextThroughOperator(in, target, f.op, database->GetDatabaseTypeName(type));
    return;
  }
  if (fieldLevel3) {
    if (f.dataByName) {
      if (!targetIsText) StoreThroughOperator(in, target, f.op, data);
      return;
    }
    if (!targetIsText) {
      ReportNameIntoNumber(
          TranslateTextUtf8(u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました "
                            u"(データ名を%dに)"),
          target);
      return;
    }
    if (database != nullptr) {
      StoreTextThroughOperator(in, target, f.op, database->GetDatabaseDataName(type, data, 0));
    }
    return;
  }
  if (dataLevel3) {
    if (f.fieldByName) {
      if (!targetIsText) StoreThroughOperator(in, target, f.op, field);
      return;
    }
    if (!targetIsText) {
      ReportNameIntoNumber(
          TranslateTextUtf8(
              u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (項目名を%dに)"),
          target);
      return;
    }
    if (database != nullptr) {
      // Any "\d[n]" in the field name is shifted by the field number.
      StoreTextThroughOperator(
          in, target, f.op, ExpandFieldNumbers(database->GetDatabaseFieldName(type, field), field));
    }
    return;
  }
  // -1 asks for a count. Data -1 gives the number of entries and takes precedence; otherwise field
  // -1 gives the number of fields.
  if (Arg(c, 2) == -1 || Arg(c, 3) == -1) {
    if (database == nullptr) return;
    std::int32_t count = Arg(c, 2) == -1 ? database->GetDatabaseDataCount(type)
                                         : database->GetDatabaseFieldCount(type);
    // A negative count means the type does not exist. The report names the database chosen by
    // f.code.
    if (count < 0) {
      static constexpr std::array<const char16_t*, 3> kLines = {
          u"可変DB タイプ%d", u"ｼｽﾃﾑDB タイプ%d", u"ユーザDB タイプ%d"};
      Report(TranslateTextUtf8(u"DB読込 ERROR：読み込もうとしたタイプ番号が存在しません "),
             FormatText(TranslateTextUtf8(kLines[static_cast<std::size_t>(f.code)]), {type}));
      return;
    }
    // For system types 1 to 3, the entry count leaves out kSpareSoundEntries.
    if (Arg(c, 2) == -1 && f.code == kDatabaseNumberSystem && type >= 1 && type <= 3) {
      count -= kSpareSoundEntries;
    }
    // A count is stored only into a number target; a text target is left alone.
    if (!targetIsText) StoreThroughOperator(in, target, f.op, count);
    return;
  }
  if (ReportNegatives(type, data, &field)) return;
  DbCell cell(f.code, type, data, field);
  // An invalid cell reads nothing and reports nothing.
  if (!cell.Valid()) return;
  if (!cell.IsText()) {
    if (targetIsText) {
      Report(
          TranslateTextUtf8(u"DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました"),
          FormatText(TranslateTextUtf8(u"代入先 %d 代入元 %d"), {target, cell.Id()}));
      return;
    }
    StoreThroughOperator(in, target, f.op, cell.ReadInt());
    return;
  }
  if (!targetIsText) {
    Report(FormatText(
        TranslateTextUtf8(
            u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (%dを%dに)"),
        {cell.Id(), target}));
    return;
  }
  StoreTextThroughOperator(in, target, f.op, cell.ReadText());
}

// A refused path is reported along with the path text, and the caller then does nothing.
bool PathAllowed(const std::string& path) {
  if (IsSafeRelativePath(1, path)) return true;
  Report(TranslateTextUtf8(
             u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
         path);
  return false;
}

}  // namespace

// Direction values other than read and write do nothing. The loop goes on either way.
bool CmdDbOperation(EventInterpreter& in) {
  const EventCommand& c = *in.currentCommand;
  const DbFlags f = DecodeFlags(Arg(c, 4));
  if (f.direction == kWrite) WriteCell(in, c, f);
  if (f.direction == kRead) ReadCell(in, c, f);
  return true;
}

// Direction 0 imports and 1 exports the entries of type from first onward, at most n of them.
// Field names play no part.
bool CmdDbCsv(EventInterpreter& in) {
  const EventCommand& c = *in.currentCommand;
  const DbFlags f = DecodeFlags(Arg(c, 4));
  Database* database = db_commands::DatabaseByNumber(f.code);
  if (database == nullptr) {
    Report(TranslateTextUtf8(u"DB操作：CSV読み書き　データベース指定がおかしいです"));
    return true;
  }
  std::int32_t type = OperandValue(in, Arg(c, 1));
  std::int32_t first = OperandValue(in, Arg(c, 2));
  DbFlags names = f;
  names.fieldByName = false;
  if (!ResolveNames(c, names, type, first, nullptr)) return true;
  // Negative numbers are reported now, but they stop the command only after the path check, so a
  // bad path is reported too.
  const bool negative = ReportNegatives(type, first, nullptr);
  std::int32_t n = OperandValue(in, Arg(c, 5));
  if (n <= 0) return true;
  // The file name is the command's first text, compiled and turned back to source form.
  const std::string path = TextCodesToSource(CompileMessageText(
      in.mapEventId, in.commonEventId, in.startMap, 1, 0, nullptr, nullptr, 0, Text(c, 0)));
  if (!PathAllowed(path)) return true;
  // The database operations refuse negative numbers; nothing to hand them.
  if (negative) return true;
  // -1 for a type that does not exist: the import's growth reports it, the
  // export writes its (empty) header.
  const std::int64_t count = database->GetDatabaseDataCount(type);
  if (f.direction == 0) {
    // Growth is needed only when the range reaches the type's end. The first call, with false,
    // only counts rows; for example, count 10, first 8 and 4 rows give grown 12, and the type is
    // grown to 12 entries.
    if (std::int64_t{first} + n >= count) {
      const std::int32_t rows = database->ImportDatabaseCsv(path, type, first, n, false);
      const std::int64_t grown = std::int64_t{first} + rows;
      // Every row of the file gets its entry, but a first entry far past
      // the type's end grows nothing: it would claim memory for millions of
      // empty entries. (The rows are bounded by the file.)
      const bool nearEnd = first <= std::max<std::int64_t>(count, kVariableDatabaseMaxData);
      if (grown >= count && nearEnd && grown <= std::numeric_limits<std::int32_t>::max()) {
        database->EnsureDatabaseData(type, static_cast<std::int32_t>(grown));
      }
    }
    // This call, with true, is made whether or not the type grew.
    database->ImportDatabaseCsv(path, type, first, n, true);
  } else if (f.direction == 1) {
    // From the type's end on only the header is written, over any older
    // file, as for no entries.
    n = static_cast<std::int32_t>(std::clamp<std::int64_t>(count - first, 0, n));
    CreateSubfolders(path, gGameFolder);
    database->ExportDatabaseCsv(path, type, first, n);
  }
  return true;
}

// Only the variable database accepts these operations; any other is reported and skipped.
bool CmdDbInsertRemove(EventInterpreter& in) {
  const EventCommand& c = *in.currentCommand;
  const DbFlags f = DecodeFlags(Arg(c, 4));
  if (f.code != kDatabaseNumberVariable) {
    Report(
        TranslateTextUtf8(u"DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません"));
    return true;
  }
  std::int32_t type = OperandValue(in, Arg(c, 1));
  std::int32_t data = OperandValue(in, Arg(c, 2));
  DbFlags names = f;
  names.fieldByName = false;
  if (!ResolveNames(c, names, type, data, nullptr)) return true;
  const bool negative = ReportNegatives(type, data, nullptr);
  std::int32_t n = OperandValue(in, Arg(c, 5));
  const std::int64_t count = gVariableDatabase.GetDatabaseDataCount(type);
  if (f.direction == 0) {
    if (n < 1 || negative) return true;
    // Insert: n is cut so that count + n stays within kVariableDatabaseMaxData.
    n = static_cast<std::int32_t>(std::min<std::int64_t>(n, kVariableDatabaseMaxData - count));
    if (n < 1) return true;
    if (gVariableDatabase.InsertDatabaseData(type, data, n)) {
      // The indices past data shift by n only when the insert succeeded.
      ShiftDatabaseIndices(kDatabaseNumberVariable, type, data, n);
    }
  } else if (f.direction == 1) {
    if (n < 1 || negative) return true;
    // Remove: n is cut to the entries from data to the end. For example, count 10, data 8 and n 5
    // remove 2; a data number at or past the end removes nothing.
    n = static_cast<std::int32_t>(std::min<std::int64_t>(n, count - data));
    if (n < 1) return true;
    if (gVariableDatabase.RemoveDatabaseData(type, data, n)) {
      ShiftDatabaseIndices(kDatabaseNumberVariable, type, data, -n);
    }
  } else if (f.direction == 2) {
    // Copy: a negative n reads as 0, and negative type or data numbers do not stop it here.
    n = std::max(n, 0);
    if (!gVariableDatabase.CopyDatabaseData(type, n, data)) {
      Report(TranslateTextUtf8(u"「このイベント」のID番号のイベントが見つかりません。"));
    }
  }
  return true;
}

namespace {

// The least count is 1 because every argument is read through Arg, where a missing one reads as 0.
constexpr std::array kRows = {
    CommandRow{250, CmdDbOperation, CommandKind::kContinue, 1, "database"},
    CommandRow{251, CmdDbCsv, CommandKind::kContinue, 1, "database"},
    CommandRow{252, CmdDbInsertRemove, CommandKind::kContinue, 1, "database"},
};

}  // namespace

std::span<const CommandRow> DatabaseCommandRows() { return kRows; }
