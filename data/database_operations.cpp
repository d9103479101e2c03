// Resetting, inserting, removing and copying entries of a type.
#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "data/database.h"
#include "platform/text/format.h"

// Resets an existing entry: every slot is cleared, then each number field among the fields the
// record has slots for takes its field default through WriteDatabaseInt. Out of range, only a
// missing type or a negative entry number is reported; an entry at or past an existing type's
// count is left alone with no report.
void Database::InitDatabaseData(std::int32_t t, std::int32_t d) {
  if (d >= 0 && d < GetDatabaseDataCount(t)) {
    DatabaseTypeData& type = types[static_cast<std::size_t>(t)];
    DatabaseRecord& record = type.records[static_cast<std::size_t>(d)];
    std::fill(record.ints.begin(), record.ints.end(), 0);
    std::fill(record.strings.begin(), record.strings.end(), std::string());
    const auto fields =
        std::min(record.ints.size() + record.strings.size(), type.fieldCodes.size());
    for (std::size_t f = 0; f < fields; ++f) {
      if (IsDatabaseIntCode(type.fieldCodes[f])) {
        const auto field = static_cast<std::int32_t>(f);
        (void)WriteDatabaseInt(t, d, field, FieldDefault(t, field));
      }
    }
    return;
  }
  if (t >= GetDatabaseTypeCount()) {
    ReportError(
        FormatText(TranslateTextUtf8(u"DB初期化:初期化しようとしたタイプ番号%dがありません"), {t}),
        ProcessingLocationText(), "", true);
  }
  if (d < 0) {
    ReportError(
        FormatText(TranslateTextUtf8(u"DB初期化:初期化しようとしたデータ番号 %d はマイナスです"),
                   {d}),
        ProcessingLocationText(), "", true);
  }
}

bool Database::InsertDatabaseData(std::int32_t t, std::int32_t p, std::int32_t n) {
  const std::int32_t count = GetDatabaseDataCount(t);
  if (count < 0 || p < 0 || n < 0 ||
      count + static_cast<std::int64_t>(n) > kVariableDatabaseMaxData) {
    return false;
  }
  // Growing to p entries must stay within the limit too.
  if (static_cast<std::int64_t>(std::max(count, p)) + n > kVariableDatabaseMaxData) return false;
  // An insertion past the end first grows the type to p entries so that position p is its end;
  // with 3 entries and p = 6 the type grows to 6 and the new ones take 6 onward.
  if (count <= p) EnsureDatabaseData(t, p);
  DatabaseTypeData& type = types[static_cast<std::size_t>(t)];
  const DatabaseSlotCounts slots = CountDatabaseSlots(type.fieldCodes);
  DatabaseRecord fresh;
  fresh.ints.assign(static_cast<std::size_t>(slots.ints), 0);
  fresh.strings.assign(static_cast<std::size_t>(slots.texts), std::string());
  // All n records are copies of one fresh record sized by the type's slot counts; their number
  // fields then take the defaults.
  type.records.insert(type.records.begin() + p, static_cast<std::size_t>(n), fresh);
  const std::int32_t fields =
      std::min(slots.ints + slots.texts, static_cast<std::int32_t>(type.fieldCodes.size()));
  for (std::int32_t e = p; e < p + n; ++e) {
    for (std::int32_t f = 0; f < fields; ++f) {
      if (IsDatabaseIntCode(type.fieldCodes[static_cast<std::size_t>(f)])) {
        (void)WriteDatabaseInt(t, e, f, FieldDefault(t, f));
      }
    }
  }
  return true;
}

bool Database::RemoveDatabaseData(std::int32_t t, std::int32_t p, std::int32_t n) {
  const std::int32_t count = GetDatabaseDataCount(t);
  if (count < 0 || p < 0 || n < 0 || p >= count) return false;
  std::vector<DatabaseRecord>& records = types[static_cast<std::size_t>(t)].records;
  // The count is cut at the end: with 10 entries, p = 8 and n = 5, two are removed; n = 0 removes
  // nothing yet succeeds.
  const std::int32_t removed = std::min(n, count - p);
  records.erase(records.begin() + p, records.begin() + p + removed);
  return true;
}

bool Database::CopyDatabaseData(std::int32_t t, std::int32_t target, std::int32_t source) {
  const std::int32_t count = GetDatabaseDataCount(t);
  if (count < 0 || target < 0 || target >= kVariableDatabaseMaxData || source < 0 ||
      source >= count) {
    return false;
  }
  // A target past the end grows the type to target + 1 entries, up to the limit checked above; the
  // source must already exist.
  if (count <= target) EnsureDatabaseData(t, target + 1);
  std::vector<DatabaseRecord>& records = types[static_cast<std::size_t>(t)].records;
  if (target != source)
    records[static_cast<std::size_t>(target)] = records[static_cast<std::size_t>(source)];
  return true;
}
