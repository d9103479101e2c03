// The variable store and the integer reads and writes of variable ids.
#include "interpreter/variable_store.h"

#include <cstring>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_random.h"
#include "common/int_range.h"
#include "common/string_utils.h"
#include "data/basic_info.h"
#include "data/common_events.h"
#include "data/database.h"
#include "interpreter/character_properties.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_detail.h"
#include "platform/text/format.h"
#include "world/map_state.h"

VariableStore gVariableStore;

namespace {

// The data version from which a read of a variable-database cell beyond the
// type's entries no longer grows the type.
constexpr int kNoGrowOnReadVersion = 319;

}  // namespace

// The store is sized by Init at construction, from the common events and system database present
// at that moment.
VariableStore::VariableStore() { Init(); }

// All sizes follow gCommonEvents and gSystemDatabase as they are when this runs. A store
// initialised before they are filled has empty common-self areas and empty groups.
void VariableStore::Init() {
  // -1 means no override, so TakeMap falls back to the current map.
  mapOverride = -1;
  mapSelfValues.Clear();
  stringVariables.clear();
  const std::size_t commonCount = gCommonEvents.size();
  // Zeroed in one sweep: assigned a zero entry, each of thousands of
  // entries was a copy of its own.
  commonSelfValues.resize(commonCount);
  if (commonCount > 0) {
    std::memset(commonSelfValues.data(), 0, commonCount * sizeof(commonSelfValues[0]));
  }
  // Each entry emptied where it stands (a store made fresh over the room of
  // a dropped one keeps its entries' room), not assigned a copy of new ones.
  commonSelfStrings.resize(commonCount);
  for (std::vector<std::string>& strings : commonSelfStrings) {
    strings.resize(kCommonSelfStringCount);
    for (std::string& text : strings) text.clear();
  }
  // Every group starts empty. A group is filled only when the system database has more than 15
  // types and a positive count for that group.
  variableGroups.assign(kIntegerGroupCount, {});
  if (gSystemDatabase.GetDatabaseTypeCount() > 15) {
    for (int g = 0; g < kIntegerGroupCount; ++g) {
      // Group g takes its size from the data count of type kIntegerGroupSizeType + g. Writes past
      // that size are reported, not grown.
      const std::int32_t count = gSystemDatabase.GetDatabaseDataCount(kIntegerGroupSizeType + g);
      if (count > 0) variableGroups[g].assign(static_cast<std::size_t>(count), 0);
    }
  }
}

namespace variable_detail {

void Report(const std::string& line1, const std::string& line2, const std::string& line3) {
  ReportError(line1, line2, line3, true);
}

int DataVersion() { return gBasicInfo.values[kValueDataVersion]; }

// The id's range picks the user, variable or system database; any other id returns a cell with a
// null database. When base is a multiple of 1000000, an offset of 2034567 gives type 2, data 345
// and field 67.
DatabaseCell DecodeDatabaseCell(std::int32_t id, Database* variableDatabase) {
  DatabaseCell cell;
  std::int32_t base = 0;
  if (InRangeFirstLast(id, kUserDatabaseFirst, kVariableDatabaseFirst - 1)) {
    cell.database = &gUserDatabase;
    cell.kind = kDatabaseKindUser;
    base = kUserDatabaseFirst;
  } else if (InRangeFirstLast(id, kVariableDatabaseFirst, kVariableDatabaseFirst + 99999999)) {
    // A supplied variable database replaces the global one and is marked as a snapshot, so
    // GrowForRead leaves it unchanged.
    cell.database = variableDatabase != nullptr ? variableDatabase : &gVariableDatabase;
    cell.kind = kDatabaseKindVariable;
    cell.snapshot = variableDatabase != nullptr;
    base = kVariableDatabaseFirst;
  } else if (InRangeFirstLast(id, kSystemDatabaseFirst, kSystemDatabaseFirst + 99999999)) {
    cell.database = &gSystemDatabase;
    cell.kind = kDatabaseKindSystem;
    base = kSystemDatabaseFirst;
  } else {
    return cell;
  }
  cell.type = (id - base) / 1000000;
  cell.data = (id % 1000000) / 100;
  cell.field = id % 100;
  return cell;
}

void GrowForRead(const DatabaseCell& cell) {
  if (cell.kind != kDatabaseKindVariable || cell.snapshot) return;
  if (DataVersion() >= kNoGrowOnReadVersion) return;
  // The type grows to data + 1 entries so the cell exists: data 7 with 5 entries grows to 8.
  if (cell.data >= cell.database->GetDatabaseDataCount(cell.type)) {
    cell.database->EnsureDatabaseData(cell.type, cell.data + 1);
  }
}

void GrowForWrite(const DatabaseCell& cell) {
  if (cell.data >= cell.database->GetDatabaseDataCount(cell.type)) {
    cell.database->EnsureDatabaseData(cell.type, cell.data + 1);
  }
}

// The override is consumed by one call. ReadVariable and AssignVariable take it for every id below
// the user-database range, even ids that are not map-self ids.
std::int32_t TakeMap(VariableStore& store) {
  const std::int32_t map = store.mapOverride >= 0 ? store.mapOverride : gMapState.mapId;
  store.mapOverride = -1;
  return map;
}

}  // namespace variable_detail

using namespace variable_detail;

namespace {

void ReportOldCommonSelfRead() {
  Report(TranslateTextUtf8(u"読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"),
         ProcessingLocationText(), "");
}

std::int32_t ReadMapSelf(const VariableStore& store, std::int32_t map, std::int32_t id) {
  // An id whose value modulo 100000 is 45673 gives event 4567 and slot 3. A negative map reads 0.
  const std::int32_t e = (id % 100000) / 10;
  const std::int32_t s = id % 10;
  if (map < 0) return 0;
  return store.mapSelfValues.Read(static_cast<std::size_t>(map), static_cast<std::size_t>(e),
                                  static_cast<std::size_t>(s));
}

void WriteMapSelf(VariableStore& store, std::int32_t map, std::int32_t id, std::int32_t value) {
  // Writes to maps outside the limit are dropped without a report.
  if (map < 0 || map >= kMapSelfMapLimit) return;
  const auto e = static_cast<std::size_t>((id % 100000) / 10);
  const auto s = static_cast<std::size_t>(id % 10);
  store.mapSelfValues.Write(static_cast<std::size_t>(map), e, s, value);
}

std::int32_t ReadDatabaseCellInt(std::int32_t id, Database* variableDatabase) {
  const DatabaseCell cell = DecodeDatabaseCell(id, variableDatabase);
  // Ids that decode to no database read 0.
  if (cell.database == nullptr) return 0;
  GrowForRead(cell);
  return cell.database->ReadDatabaseInt(cell.type, cell.data, cell.field);
}

void AssignDatabaseCellInt(std::int32_t id, std::int32_t value, Database* variableDatabase) {
  const DatabaseCell cell = DecodeDatabaseCell(id, variableDatabase);
  if (cell.database == nullptr) {
    Report(FormatText(TranslateTextUtf8(u"格納先 %d 代入値 %d  変数処理:エラー、代入できません"),
                      {id, value}),
           ProcessingLocationText(), "");
    return;
  }
  GrowForWrite(cell);
  // A false return reports an error naming the variable, user or system database and the id.
  if (cell.database->WriteDatabaseInt(cell.type, cell.data, cell.field, value)) return;
  const char16_t* message =
      cell.kind == kDatabaseKindVariable
          ? u"可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました"
      : cell.kind == kDatabaseKindUser
          ? u"ユーザDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました"
          : u"システムDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
  Report(TranslateTextUtf8(message), ProcessingLocationText(),
         FormatText(TranslateTextUtf8(u"格納先 %d"), {id}));
}

// The message asks for i + 1 entries, so index 120 needs 121. Group 0 and the other groups use
// different wording.
void ReportGroupSize(std::int32_t id, std::int32_t g, std::int32_t i) {
  const std::string message =
      g == 0 ? FormatText(TranslateTextUtf8(u"エラー：以下の変数の保存領域が確保されていません、"
                                            u"通常変数のサイズを%d個に増やしてください"),
                          {i + 1})
             : FormatText(TranslateTextUtf8(u"エラー：以下の変数の保存領域が確保されていません、"
                                            u"予備変数%dのサイズを%d個に増やしてください"),
                          {g, i + 1});
  Report(ProcessingLocationText(), message, IntToText(id));
}

}  // namespace

// The range checks rely on their order: each branch assumes the lower ranges were already handled.
// Database ids are handled first and leave the map override in place.
std::int32_t ReadVariable(VariableStore& store, std::int32_t id, Database* variableDatabase) {
  if (id >= kUserDatabaseFirst) return ReadDatabaseCellInt(id, variableDatabase);
  const std::int32_t map = TakeMap(store);
  if (InRangeFirstLast(id, kOldCommonSelfFirst, kRelativeCommonSelfFirst - 1)) {
    ReportOldCommonSelfRead();
    return 0;
  }
  // Ids below the map-self range are literal numbers: reading 42 returns 42.
  if (id < kMapSelfFirst) return id;
  if (id < kOldCommonSelfFirst) return ReadMapSelf(store, map, id);
  if (InRangeFirstLast(id, kCommonSelfFirst, 15999999)) {
    // An id whose value modulo 1000000 is 12345 gives common event 123 and slot 45. String slots
    // and events past the store read 0.
    const std::int32_t c = (id % 1000000) / 100;
    const std::int32_t s = id % 100;
    if (s >= kCommonSelfStringFirst && s < kCommonSelfStringFirst + kCommonSelfStringCount) {
      return 0;
    }
    if (static_cast<std::size_t>(c) >= store.commonSelfValues.size()) return 0;
    return store.commonSelfValues[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)];
  }
  if (id < kIntegerVariableFirst) return 0;
  if (id < kStringVariableFirst) {
    const auto g = static_cast<std::size_t>((id - kIntegerVariableFirst) / 100000);
    const auto i = static_cast<std::size_t>(id % 100000);
    if (g >= store.variableGroups.size()) return 0;
    const std::vector<std::int32_t>& group = store.variableGroups[g];
    // Reads past a group's end return 0, while AssignVariable reports them.
    return i < group.size() ? group[i] : 0;
  }
  // Ids from the string-variable start up to 4000000 are reported and read -1.
  if (id < 4000000) {
    Report(
        FormatText(TranslateTextUtf8(u"「変数」呼び出し時の呼び出しIDが不適切です => ID %d"), {id}),
        ProcessingLocationText(), "");
    return -1;
  }
  if (id < kRandomFirst) return 0;
  if (id < kSystemValueFirst) {
    const std::uint32_t r = GameRandom(kGameRandomAdvance);
    const auto n = static_cast<std::uint32_t>(id - kRandomFirst) + 1;
    // The result runs from 0 to the id's offset inclusive: kRandomFirst + 5 yields 0 to 5.
    return static_cast<std::int32_t>(r % n);
  }
  if (id < kMapEventPropertyFirst) return ReadSystemValue(store, id % 1000000);
  if (id < kRelativePropertyFirst) return ReadCharacterProperty(id);
  return 0;
}

void AssignVariable(VariableStore& store, std::int32_t id, std::int32_t value,
                    Database* variableDatabase) {
  // Database writes are handled first and leave the map override untouched.
  if (id >= kUserDatabaseFirst) {
    AssignDatabaseCellInt(id, value, variableDatabase);
    return;
  }
  const std::int32_t map = TakeMap(store);
  if (InRangeFirstLast(id, kMapSelfFirst, kOldCommonSelfFirst - 1)) {
    WriteMapSelf(store, map, id, value);
  } else if (InRangeFirstLast(id, kCommonSelfFirst, 15999999)) {
    const std::int32_t c = (id % 1000000) / 100;
    const std::int32_t s = id % 100;
    if (s >= kCommonSelfStringFirst && s < kCommonSelfStringFirst + kCommonSelfStringCount) {
      Report(TranslateTextUtf8(u"整数をコモンセルフの文字列域に代入しようとしました"),
             ProcessingLocationText(), IntToText(id));
      return;
    }
    if (static_cast<std::size_t>(c) < store.commonSelfValues.size()) {
      store.commonSelfValues[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] = value;
    }
  } else if (InRangeFirstLast(id, kIntegerVariableFirst, kStringVariableFirst - 1)) {
    const std::int32_t g = (id - kIntegerVariableFirst) / 100000;
    const std::int32_t i = id % 100000;
    if (static_cast<std::size_t>(g) < store.variableGroups.size() &&
        static_cast<std::size_t>(i) < store.variableGroups[static_cast<std::size_t>(g)].size()) {
      store.variableGroups[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)] = value;
    } else {
      // Group writes never grow a group; an index past its size only reports the size needed.
      ReportGroupSize(id, g, i);
    }
  } else if (InRangeFirstLast(id, kSystemValueFirst, kMapEventPropertyFirst - 1)) {
    WriteSystemValue(store, id % 1000000, value);
  } else if (InRangeFirstLast(id, kMapEventPropertyFirst, kRelativePropertyFirst - 1)) {
    // Ids in other ranges, such as literal numbers, string variables or random ids, are ignored on
    // write.
    WriteCharacterProperty(id, value);
  }
}
