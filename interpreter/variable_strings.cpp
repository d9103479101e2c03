// String reads and writes of variable ids, the string test of an id and the
// fixed cells of the compiled form.
#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/int_range.h"
#include "data/database.h"
#include "interpreter/character_properties.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_detail.h"
#include "interpreter/variable_store.h"
#include "platform/text/format.h"

using namespace variable_detail;

namespace {

// Answer of a refused string read; a string slot that was never written reads as an empty string
// instead.
constexpr const char* kErrorText = "<<ERROR>>";

// Common self slots 5 to 9 hold strings: slot 9 passes, slots 4 and 10 do not.
bool IsCommonSelfStringSlot(std::int32_t s) {
  return s >= kCommonSelfStringFirst && s < kCommonSelfStringFirst + kCommonSelfStringCount;
}

}  // namespace

// Tests the id's ranges in a fixed order and answers from the first that holds; an id that no
// range takes, or a database id whose cell does not decode, reads as kErrorText.
std::string ReadStringVariable(VariableStore& store, std::int32_t id, Database* variableDatabase) {
  // The old common self range is refused with a report, unlike the unreported refusal of the low
  // ids just below.
  if (InRangeFirstLast(id, kOldCommonSelfFirst, kRelativeCommonSelfFirst - 1)) {
    Report(TranslateTextUtf8(u"読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"),
           ProcessingLocationText(), "");
    return kErrorText;
  }
  // Ids below the map self variables name no string, so they are refused without a report.
  if (InRangeFirstLast(id, 0, kMapSelfFirst - 1)) return kErrorText;
  if (InRangeFirstLast(id, kCommonSelfFirst, 15999999) && IsCommonSelfStringSlot(id % 100)) {
    // The common event is the id's last six digits divided by 100, and the entry is the slot less
    // 5: last six digits 001207 give common event 12, entry 2.
    const auto c = static_cast<std::size_t>((id % 1000000) / 100);
    const auto k = static_cast<std::size_t>(id % 100 - kCommonSelfStringFirst);
    // A common event or entry that no write has grown reads as empty, not as an error.
    if (c >= store.commonSelfStrings.size() || k >= store.commonSelfStrings[c].size()) return "";
    return store.commonSelfStrings[c][k];
  }
  if (InRangeFirstLast(id, kStringVariableFirst, 3999999)) {
    // The last six digits index the string variables; an index past the grown table reads empty.
    const auto i = static_cast<std::size_t>(id % 1000000);
    return i < store.stringVariables.size() ? store.stringVariables[i] : "";
  }
  if (InRangeFirstLast(id, kSystemStringFirst, 9999999))
    return ReadSystemString(store, id % 100000);
  if (id >= kUserDatabaseFirst) {
    const DatabaseCell cell = DecodeDatabaseCell(id, variableDatabase);
    if (cell.database == nullptr) return kErrorText;
    GrowForRead(cell);
    return cell.database->ReadDatabaseString(cell.type, cell.data, cell.field);
  }
  // A map-event or party-member property reads as a string only in its slot ending in 9.
  if (InRangeFirstLast(id, kMapEventPropertyFirst, kRelativePropertyFirst - 1) && id % 10 == 9) {
    return ReadCharacterGraphic(id);
  }
  return kErrorText;
}

// Every branch either stores the text or sends a report; the caller learns nothing of a refusal.
void AssignStringVariable(VariableStore& store, std::int32_t id, const std::string& text,
                          Database* variableDatabase) {
  // Cleared before any test, so a map override serves at most the access it was set for, even when
  // this write is refused.
  store.mapOverride = -1;
  if (InRangeFirstLast(id, kOldCommonSelfFirst, kRelativeCommonSelfFirst - 1)) {
    Report(
        TranslateTextUtf8(u"格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません"),
        ProcessingLocationText(), "");
    return;
  }
  if (InRangeFirstLast(id, kCommonSelfFirst, 15999999)) {
    if (!IsCommonSelfStringSlot(id % 100)) {
      Report(TranslateTextUtf8(u"文字列をコモンセルフの整数域に代入しようとしました"),
             ProcessingLocationText(), FormatText(TranslateTextUtf8(u"格納先 %d"), {id}));
      return;
    }
    const auto c = static_cast<std::size_t>((id % 1000000) / 100);
    const auto k = static_cast<std::size_t>(id % 100 - kCommonSelfStringFirst);
    // Grows the tables just far enough for common event c and entry k, so a later read of the same
    // id finds the text.
    if (store.commonSelfStrings.size() <= c) store.commonSelfStrings.resize(c + 1);
    auto& strings = store.commonSelfStrings[c];
    if (strings.size() <= k) strings.resize(k + 1);
    strings[k] = text;
    return;
  }
  if (InRangeFirstLast(id, kStringVariableFirst, 3999999)) {
    const auto i = static_cast<std::size_t>(id % 1000000);
    // Writing string variable i grows the table to i + 1 entries; any entries skipped over start
    // empty.
    if (store.stringVariables.size() <= i) store.stringVariables.resize(i + 1);
    store.stringVariables[i] = text;
    return;
  }
  if (InRangeFirstLast(id, kSystemStringFirst, 9999999)) {
    WriteSystemString(store, id % 100000, text);
    return;
  }
  // Every id in this range, whatever its last digit, is handed whole to AssignCharacterGraphic.
  if (InRangeFirstLast(id, kMapEventPropertyFirst, kRelativePropertyFirst - 1)) {
    AssignCharacterGraphic(id, text);
    return;
  }
  // Any id not taken above is tried as a database cell; an id that decodes to no database gets the
  // final report.
  const DatabaseCell cell = DecodeDatabaseCell(id, variableDatabase);
  if (cell.database != nullptr) {
    GrowForWrite(cell);
    // A write the database refuses is reported with a message picked by the cell's database kind,
    // followed by the target id.
    if (cell.database->WriteDatabaseString(cell.type, cell.data, cell.field, text)) return;
    const char16_t* message =
        cell.kind == kDatabaseKindVariable
            ? u"可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました"
        : cell.kind == kDatabaseKindUser
            ? u"ユーザDBの「変数」を格納すべき場所に「文字列」を代入しようとしました"
            : u"システムDBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
    Report(TranslateTextUtf8(message), ProcessingLocationText(),
           FormatText(TranslateTextUtf8(u"格納先 %d"), {id}));
    return;
  }
  Report(FormatText(TranslateTextUtf8(u"格納先 %d 代入値「%s」  文字列操作：「文字列」を格納すべき"
                                      u"場所に「変数」を代入しようとしました"),
                    {id, text}),
         ProcessingLocationText(), "");
}

// Relative common self slots 5 to 9 count as strings, as does every map-event or party-member
// property whose id ends in 9.
bool IsStringVariableId(std::int32_t id) {
  if (InRangeFirstLast(id, kRelativeCommonSelfFirst + 5, kRelativeCommonSelfFirst + 9)) return true;
  if (InRangeFirstLast(id, kStringVariableFirst, 3999999)) return true;
  if (InRangeFirstLast(id, kMapEventPropertyFirst, 9199999)) return id % 10 == 9;
  if (InRangeFirstLast(id, kSystemStringFirst, 9999999)) return true;
  if (InRangeFirstLast(id, kCommonSelfFirst, 15999999)) return IsCommonSelfStringSlot(id % 100);
  if (id >= kUserDatabaseFirst) {
    const DatabaseCell cell = DecodeDatabaseCell(id, nullptr);
    if (cell.database == nullptr) return false;
    // A decoded cell counts as a string for every field kind but 1; a cell that does not decode is
    // not a string.
    return cell.database->GetDatabaseFieldKind(cell.type, cell.field) != 1;
  }
  return false;
}

// Null for any id whose cell is not fixed in a table: string slots, ids above 16000000 but below
// the databases, and entries past a table's current end.
std::int32_t* VariableCellPointer(VariableStore& store, std::int32_t id,
                                  std::int32_t commonEventId) {
  if (id >= kUserDatabaseFirst) {
    const DatabaseCell cell = DecodeDatabaseCell(id, nullptr);
    if (cell.database == nullptr) return nullptr;
    return cell.database->GetDatabaseIntCell(cell.type, cell.data, cell.field);
  }
  if (id > 16000000) return nullptr;
  if (InRangeFirstLast(id, kIntegerVariableFirst, kStringVariableFirst - 1)) {
    // The group is the distance from kIntegerVariableFirst in steps of 100000, and the entry is
    // the id's last five digits; a distance of 212345 gives group 2.
    const auto g = static_cast<std::size_t>((id - kIntegerVariableFirst) / 100000);
    const auto i = static_cast<std::size_t>(id % 100000);
    if (g >= store.variableGroups.size() || i >= store.variableGroups[g].size()) return nullptr;
    return &store.variableGroups[g][i];
  }
  // Relative common self ids need the running common event; with a negative id they have no cell.
  if (commonEventId < 0) return nullptr;
  if (InRangeFirstLast(id, kRelativeCommonSelfFirst + 5, kRelativeCommonSelfFirst + 9))
    return nullptr;
  if (InRangeFirstLast(id, kRelativeCommonSelfFirst, kRelativeCommonSelfFirst + 99)) {
    const auto c = static_cast<std::size_t>(commonEventId);
    if (c >= gVariableStore.commonSelfValues.size()) return nullptr;
    // The slot is the id's last two digits, looked up in gVariableStore whatever store was passed.
    return &gVariableStore.commonSelfValues[c][static_cast<std::size_t>(id % 100)];
  }
  return nullptr;
}
