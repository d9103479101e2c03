// Helpers the variable-store files share.
#pragma once

#include <cstdint>
#include <string>

class Database;
struct VariableStore;

namespace variable_detail {

// A database cell named by an id: null database when the id names none.
struct DatabaseCell {
  Database* database = nullptr;
  std::int32_t kind = 0;
  // The variable database given in place of the global one.
  bool snapshot = false;
  std::int32_t type = 0;
  std::int32_t data = 0;
  std::int32_t field = 0;
};

void Report(const std::string& line1, const std::string& line2, const std::string& line3);
int DataVersion();
DatabaseCell DecodeDatabaseCell(std::int32_t id, Database* variableDatabase);
// A read of a variable-database cell beyond the type's entries grows the
// type (not a given database, not from the newer data versions on).
void GrowForRead(const DatabaseCell& cell);
// A write beyond the type's entries always grows it.
void GrowForWrite(const DatabaseCell& cell);
// The map of a map-event self variable: the override once, else the current.
std::int32_t TakeMap(VariableStore& store);

}  // namespace variable_detail
