/*
 * Builds name-to-number maps for the types, entries and fields of the three global databases, each
 * database filling the slot of its number in the three index arrays. Building first links the
 * databases, then rebuilds each database's maps from scratch. ShiftDatabaseIndices patches the
 * entry maps after insertions or removals, so lookups need no full rebuild.
 */
#include "data/database_name_index.h"

#include <algorithm>
#include <cstdint>

#include "common/int_range.h"
#include "data/database.h"

std::array<DatabaseNameMap, 3> gDatabaseTypeNameIndex;
std::array<std::vector<DatabaseNameMap>, 3> gDatabaseDataNameIndex;
std::array<std::vector<DatabaseNameMap>, 3> gDatabaseFieldNameIndex;

namespace {

void IndexDatabase(std::size_t number, const Database& database) {
  const std::int32_t typeCount = database.GetDatabaseTypeCount();
  DatabaseNameMap& typeMap = gDatabaseTypeNameIndex[number];
  std::vector<DatabaseNameMap>& dataMaps = gDatabaseDataNameIndex[number];
  std::vector<DatabaseNameMap>& fieldMaps = gDatabaseFieldNameIndex[number];
  typeMap.clear();
  // Each rebuild drops all old maps and makes one empty map per current type.
  dataMaps.assign(static_cast<std::size_t>(typeCount), {});
  fieldMaps.assign(static_cast<std::size_t>(typeCount), {});
  // From the highest number down, so that the lowest wins a shared name.
  for (std::int32_t t = typeCount - 1; t >= 0; --t) {
    typeMap[database.GetDatabaseTypeName(t)] = t;
    DatabaseNameMap& dataMap = dataMaps[static_cast<std::size_t>(t)];
    for (std::int32_t d = database.GetDatabaseDataCount(t) - 1; d >= 0; --d) {
      dataMap[database.GetDatabaseDataName(t, d, 0)] = d;
    }
    DatabaseNameMap& fieldMap = fieldMaps[static_cast<std::size_t>(t)];
    for (std::int32_t f = database.GetDatabaseFieldCount(t) - 1; f >= 0; --f) {
      fieldMap[database.GetDatabaseFieldName(t, f)] = f;
    }
  }
}

}  // namespace

void LinkDatabases() {
  for (Database* database : {&gSystemDatabase, &gUserDatabase, &gVariableDatabase}) {
    database->systemDatabase = &gSystemDatabase;
    database->userDatabase = &gUserDatabase;
    database->variableDatabase = &gVariableDatabase;
  }
}

void BuildDatabaseNameIndex() {
  LinkDatabases();
  IndexDatabase(kDatabaseNumberVariable, gVariableDatabase);
  IndexDatabase(kDatabaseNumberSystem, gSystemDatabase);
  IndexDatabase(kDatabaseNumberUser, gUserDatabase);
}

void ShiftDatabaseIndices(std::int32_t s, std::int32_t t, std::int32_t p, std::int32_t delta) {
  if (s < 0 || s > 2 || delta == 0) return;
  std::vector<DatabaseNameMap>& maps = gDatabaseDataNameIndex[static_cast<std::size_t>(s)];
  if (t < 0 || t >= static_cast<std::int32_t>(maps.size())) return;
  for (auto& [name, number] : maps[static_cast<std::size_t>(t)]) {
    if (number < p) continue;
    // Computed in 64 bits and clamped, so a shift past the int32 range saturates.
    const std::int64_t moved = static_cast<std::int64_t>(number) + delta;
    // Removing 2 at p = 5 turns numbers 5 and 6 into -1 and moves 7 to 5; inserting 3 at 5 moves 5
    // to 8.
    if (delta < 0 && number < static_cast<std::int64_t>(p) - delta) {
      number = -1;
    } else {
      number = ClampToInt32(moved);
    }
  }
}
