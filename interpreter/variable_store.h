// The game's own variables and the one way every event command, condition
// and text code reads and writes a value: the variable id. A variable id is
// a signed 32-bit number whose decimal range says what it names: a literal,
// a self variable of a map event or a common event, a normal or spare
// variable, a string variable, a random number, a system value or string, a
// property of a character, or a cell of one of the three databases.
//
// Reads and writes never fail outwardly: a refused read answers 0, -1, ""
// or "<<ERROR>>", a refused write stores nothing, and the reports go through
// ReportError. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/variable_ids.h"
#include "interpreter/map_self_values.h"

struct GameSystemState;
class Database;
class Game_Character;

inline constexpr int kIntegerGroupCount = 10;
inline constexpr int kCommonSelfSlots = 100;
// Common self slots 5 to 9 hold strings.
inline constexpr int kCommonSelfStringFirst = 5;
inline constexpr int kCommonSelfStringCount = 5;
// System-database type of the size of integer group 0 (groups 1-9 follow).
inline constexpr int kIntegerGroupSizeType = 14;
// Map ids whose self variables the store keeps: a map id at or beyond it
// stores nothing and reads 0, so a stray id cannot claim a huge table.
inline constexpr std::int32_t kMapSelfMapLimit = 100000;

struct VariableStore {
  // Sized from gCommonEvents and the system database (Init).
  VariableStore();

  // The game-system state the system values belong to: the live one, or a
  // snapshot's own.
  GameSystemState* systemState = nullptr;
  // The map of the next map-event self-variable access; -1 the current map.
  std::int32_t mapOverride = -1;
  // By map id, event number, slot (at most 10); grown by writes.
  MapSelfValues mapSelfValues;
  // Group 0 the normal variables, 1-9 the spare ones; sizes fixed by Init.
  std::vector<std::vector<std::int32_t>> variableGroups;
  // Grown by writes.
  std::vector<std::string> stringVariables;
  // Per common event, slots 0-99 (5-9 unused as integers).
  std::vector<std::array<std::int32_t, kCommonSelfSlots>> commonSelfValues;
  // Per common event, entry k is slot 5 + k; grown by writes.
  std::vector<std::vector<std::string>> commonSelfStrings;

  // Empties every table and sizes it again from the common events and the
  // system database (types 14 to 23 give the group sizes when the database
  // has more than 15 types).
  void Init();
  void MoveAssign(VariableStore&& other) { *this = std::move(other); }
};

// The live store; replaced by a fresh one at every title build.
extern VariableStore gVariableStore;

// `variableDatabase`, when given, stands in for gVariableDatabase (the
// save-data commands pass a snapshot's) and is never grown by a read.
std::int32_t ReadVariable(VariableStore& store, std::int32_t id,
                          Database* variableDatabase = nullptr);
std::string ReadStringVariable(VariableStore& store, std::int32_t id,
                               Database* variableDatabase = nullptr);
void AssignVariable(VariableStore& store, std::int32_t id, std::int32_t value,
                    Database* variableDatabase = nullptr);
void AssignStringVariable(VariableStore& store, std::int32_t id, const std::string& text,
                          Database* variableDatabase = nullptr);

// Lets the text compiler read and write gVariableStore (start-up).
void InstallTextCompilerVariables();

// True when the id names a string (database cells by their field's kind).
bool IsStringVariableId(std::int32_t id);

// The fixed cell of an integer id for the compiled form of common events:
// database cells, normal and spare variables of this store, and the
// relative common self variables 1600000-1600099 of `commonEventId` in
// gVariableStore. Null for everything else. Valid until its table is
// resized or replaced.
std::int32_t* VariableCellPointer(VariableStore& store, std::int32_t id,
                                  std::int32_t commonEventId);

// The character a map-event (9100000 + e * 10) or party-member
// (9180000 + m * 10) property id names; null when it is not there.
Game_Character* PropertyCharacter(std::int32_t id);
