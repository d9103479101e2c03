/*
 * Rebuilds the global databases from their files: each is first replaced by a default-constructed
 * database of its kind, then read by LoadDatabase. After loading, the system database's three
 * sound lists get spare entries. When the variable database is reloaded, its stored form and its
 * per-type field tables are recorded from what was read. ResetSystemSoundCounts depends on those
 * spares having been appended.
 */
#include "data/database_loading.h"

#include <cstddef>

std::vector<std::vector<std::int32_t>> gVariableDatabaseFieldKinds;
std::vector<std::vector<std::int32_t>> gVariableDatabaseFieldDefaults;
std::vector<std::int32_t> gVariableDatabaseDataCounts;
DatabaseFileForm gVariableDatabaseFileForm;
std::uint8_t gDatabaseProjectSeed = 0;

namespace {

// Replaces the global by a freshly built database of that kind.
void ResetDatabase(Database& database, std::int32_t kind) {
  const Database fresh;
  database = fresh;
  // The copy discards everything the database held, the kind included, so the kind is set again
  // afterwards.
  database.kind = kind;
}

void RecordVariableDatabaseTables() {
  // Sized by the ".dat" types, so a type the ".project" file lacks still gets its rows.
  gVariableDatabaseFieldKinds.assign(gVariableDatabase.types.size(), {});
  gVariableDatabaseFieldDefaults.assign(gVariableDatabase.types.size(), {});
  gVariableDatabaseDataCounts.clear();
  for (std::size_t t = 0; t < gVariableDatabase.types.size(); ++t) {
    const DatabaseTypeData& type = gVariableDatabase.types[t];
    gVariableDatabaseDataCounts.push_back(static_cast<std::int32_t>(type.records.size()));
    // A ".project" file with fewer types or defaults than the ".dat" file
    // gives the missing fields the default 0.
    const std::vector<std::int32_t>* defaults =
        t < gVariableDatabase.definitions.size() ? &gVariableDatabase.definitions[t].fieldDefaults
                                                 : nullptr;
    for (std::size_t f = 0; f < type.fieldCodes.size(); ++f) {
      // Field codes count from 1000 for numbers and 2000 for texts, so code 1003 gives kind 1 and
      // 2001 gives kind 2.
      gVariableDatabaseFieldKinds[t].push_back(type.fieldCodes[f] / 1000);
      gVariableDatabaseFieldDefaults[t].push_back(
          defaults != nullptr && f < defaults->size() ? (*defaults)[f] : 0);
    }
  }
}

}  // namespace

void LoadAllDatabases(bool keepVariableDatabase) {
  ResetDatabase(gSystemDatabase, kDatabaseKindSystem);
  ResetDatabase(gUserDatabase, kDatabaseKindUser);
  (void)LoadDatabase(gSystemDatabase, kSystemDatabaseBaseName);
  (void)LoadDatabase(gUserDatabase, kUserDatabaseBaseName);
  gDatabaseProjectSeed = gUserDatabase.projectSeed;
  // Because the database was just reset, the spares do not pile up over repeated calls: a list of
  // 25 entries becomes 35.
  for (std::int32_t t = 1; t <= 3; ++t) {
    gSystemDatabase.EnsureDatabaseData(
        t, gSystemDatabase.GetDatabaseDataCount(t) + kSpareSoundEntries);
  }
  if (keepVariableDatabase) return;

  ResetDatabase(gVariableDatabase, kDatabaseKindVariable);
  (void)LoadDatabase(gVariableDatabase, kVariableDatabaseBaseName, &gVariableDatabaseFileForm);
  RecordVariableDatabaseTables();
}

void ResetSystemSoundCounts(std::array<std::int32_t, 3>& byNameSoundBase,
                            std::array<std::int32_t, 3>& byNameSoundCounter) {
  for (std::int32_t channel = 0; channel < 3; ++channel) {
    // With 35 entries after the ten spares, the base is 25, the first spare.
    byNameSoundBase[static_cast<std::size_t>(channel)] =
        gSystemDatabase.GetDatabaseDataCount(channel + 1) - kSpareSoundEntries;
    byNameSoundCounter[static_cast<std::size_t>(channel)] = 0;
  }
}
