// The name index: types, entries and fields of the three databases by name,
// for the event commands that name them. Database numbers here (and in the
// event commands) are 0 variable, 1 system, 2 user.
//
// The maps are keyed by the exact bytes of the name; a name that several
// types, entries or fields share maps to the lowest number. The index
// describes the databases as they were when it was last built; only
// ShiftDatabaseIndices changes it between builds.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr std::int32_t kDatabaseNumberVariable = 0;
inline constexpr std::int32_t kDatabaseNumberSystem = 1;
inline constexpr std::int32_t kDatabaseNumberUser = 2;

using DatabaseNameMap = std::map<std::string, std::int32_t, std::less<>>;

extern std::array<DatabaseNameMap, 3> gDatabaseTypeNameIndex;
// Per database, one map per type. A data number of -1 marks a removed entry.
extern std::array<std::vector<DatabaseNameMap>, 3> gDatabaseDataNameIndex;
extern std::array<std::vector<DatabaseNameMap>, 3> gDatabaseFieldNameIndex;

// Links the three global databases to each other, for the cross-database
// data-name modes. A database made afresh has no links.
void LinkDatabases();

// Links the three global databases (LinkDatabases) and rebuilds the index. Placeholder names
// ("×NoData", "×LoopError", the empty text) enter the maps like any other name.
void BuildDatabaseNameIndex();

// After `delta` entries were inserted (delta > 0) or removed (delta < 0) at
// position p of type t of database number s: names of entries at or after p
// move by delta, names of removed entries map to -1. Numbers below p never
// change; a database number or type the index lacks changes nothing.
void ShiftDatabaseIndices(std::int32_t s, std::int32_t t, std::int32_t p, std::int32_t delta);
