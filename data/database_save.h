// The variable database's part of a save: the contents of its types travel
// through the save buffer; names and settings are read again from the
// game's current "BasicData/CDataBase.project", and a saved layout older than
// the game's current one is extended to it.
//
// Layout: marker byte 111, the type count, then per type the ".dat" type
// block with the marker -2, the data-name mode, the field count, the codes,
// the entry count and the entries (integers, then texts).
#pragma once

#include <cstdint>
#include <vector>

#include "data/database.h"
#include "save_buffer/save_buffer.h"

inline constexpr std::uint8_t kDatabaseSaveMarker = 111;

// Writes the save part at the buffer's position (stored unless the buffer
// is in measure-only mode). Always true.
bool SaveDatabase(const Database& database, SaveBuffer& buffer = gSaveBuffer);
void WriteDatabaseTypeData(const DatabaseTypeData& type, SaveBuffer& buffer);
// An entry with fewer integers or texts than its type's slots is written
// with zeros and empty texts for the missing ones.
void WriteDatabaseRecord(const DatabaseRecord& record, std::int32_t ints, std::int32_t texts,
                         SaveBuffer& buffer);

// Reads the part's marker byte (not tested), its type count and its type
// blocks into `types`, with the readers of the ".dat" file, and nothing
// else: names, settings and the current layout stay out. False, with the
// buffer's overrun flag set, when the marker byte or the type count is
// missing. Types the list holds already are read over (their entries' room
// kept) and the list is cut to the blocks read. When the buffer ends inside
// the types (or a type block cannot be right) the overrun flag is set and
// `types` holds the blocks read whole.
bool ReadSavedDatabaseTypes(SaveBuffer& buffer, std::vector<DatabaseTypeData>& types);

// Reads the save part into the database, then its names and settings from
// the ".project" file (in the form gVariableDatabaseFileForm recorded), then
// extends every type to the current layout (gVariableDatabaseFieldKinds and
// gVariableDatabaseFieldDefaults).
//   - False, with the buffer's overrun flag set, when the marker byte or the
//     type count is missing.
//   - When the buffer ends inside the types, the overrun flag is set, the
//     database is left as it was and the result is true: the caller judges
//     the whole load by the flag.
//   - A missing ".project" file shows the missing-file box and ends the
//     program; where no program end is installed the result is false.
// A save without types leaves the database without types.
bool LoadVariableDatabase(Database& database, SaveBuffer& buffer = gSaveBuffer);

// Keeps the room of a database being dropped (its types' entries and its
// definitions, the larger of what is kept and what is given) for the next
// LoadVariableDatabase, which reads over it: nothing of its values reaches
// a loaded database, only fewer allocations.
void KeepDatabaseRoom(Database&& dropped);

// Makes the database hold n types: cuts types and definitions to n, or
// appends types with one text field and one empty entry, and default
// definitions where the definitions are fewer.
void SetDatabaseTypeCount(Database& database, std::int32_t n);

// Extends type t to n fields of the given kinds (1 integer, 2 text),
// renumbering the codes in field order. Every entry is sized to the new
// slots; a new integer slot takes the default of its field. Fields the type
// had keep their values when they are the first fields of the new layout.
void UpgradeDatabaseTypeFields(Database& database, std::int32_t t,
                               const std::vector<std::int32_t>& kinds, std::int32_t n,
                               const std::vector<std::int32_t>& defaults);
