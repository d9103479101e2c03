// Loading the three databases together, and what is kept about the variable
// database as its files hold it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/database.h"
#include "data/database_files.h"

// The base names below the data folder.
inline constexpr std::string_view kSystemDatabaseBaseName = "BasicData/SysDataBase";
inline constexpr std::string_view kUserDatabaseBaseName = "BasicData/DataBase";
inline constexpr std::string_view kVariableDatabaseBaseName = "BasicData/CDataBase";

// Spare entries appended to each of the system database's sound lists
// (types 1, 2 and 3: background music, background sound, sound effects),
// which playing a sound by file name uses as a ring.
inline constexpr std::int32_t kSpareSoundEntries = 10;

// The variable database as its files hold it, rebuilt whenever
// LoadAllDatabases loads it: per type, per field, the field's kind
// (code / 1000) and default value, and per type its entry count.
extern std::vector<std::vector<std::int32_t>> gVariableDatabaseFieldKinds;
extern std::vector<std::vector<std::int32_t>> gVariableDatabaseFieldDefaults;
extern std::vector<std::int32_t> gVariableDatabaseDataCounts;
// How the variable database's ".dat" file was stored, so that its ".project"
// file can be read again when a save is loaded.
extern DatabaseFileForm gVariableDatabaseFileForm;

// The project seed of the user database as loaded.
extern std::uint8_t gDatabaseProjectSeed;

// Reloads the system and user databases (appending the spare sound entries)
// and, unless `keepVariableDatabase`, the variable database and its tables.
// The loads' results are not tested: a damaged file leaves its database
// partly read and the sequence goes on; a missing one ends the program.
void LoadAllDatabases(bool keepVariableDatabase);

// Per sound channel (0 background music, 1 background sound, 2 sound
// effects): the data number of the first spare entry of the channel's list,
// and the ring position, set back to 0.
void ResetSystemSoundCounts(std::array<std::int32_t, 3>& byNameSoundBase,
                            std::array<std::int32_t, 3>& byNameSoundCounter);
