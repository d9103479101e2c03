// Database cells for the database commands.
#include "interpreter/commands/db_cell_access.h"

#include <limits>

#include "common/int_range.h"
#include "data/database.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"

namespace db_commands {

namespace {

// The largest type, entry and field numbers that still get a variable id; beyond them the digits
// would spill into a neighbouring cell's id.
constexpr std::int32_t kMaxIdType = 99;
constexpr std::int32_t kMaxIdData = 9999;
constexpr std::int32_t kMaxIdField = 99;

}  // namespace

Database* DatabaseByNumber(std::int32_t code) {
  switch (code) {
    case 0:
      return &gVariableDatabase;
    case 1:
      return &gSystemDatabase;
    case 2:
      return &gUserDatabase;
    default:
      return nullptr;
  }
}

// Both values are widened to 64 bits so +, -, × and ÷ are exact before WrapToInt32 folds them
// back, e.g. 2147483647 + 1 gives 2147483648, which wraps to -2147483648.
bool ApplyIntOperator(std::int32_t op, std::int32_t cell, std::int32_t source,
                      std::int32_t& result) {
  const std::int64_t a = cell;
  const std::int64_t b = source;
  switch (op) {
    case 0:
      result = source;
      return true;
    case 1:
      result = WrapToInt32(a + b);
      return true;
    case 2:
      result = WrapToInt32(a - b);
      return true;
    case 3:
      result = WrapToInt32(a * b);
      return true;
    case 4:
      // -2147483648 ÷ -1 wraps back to itself instead of trapping.
      result = WrapToInt32(a / (b == 0 ? 1 : b));
      return true;
    case 5:
      // A remainder by 0 becomes a remainder by 1, which is 0; the sign follows the cell's, so -7
      // mod 3 is -1.
      result = WrapToInt32(a % (b == 0 ? 1 : b));
      return true;
    case 6:
      result = cell > source ? cell : source;
      return true;
    case 7:
      result = cell < source ? cell : source;
      return true;
    default:
      return false;
  }
}

DbCell::DbCell(std::int32_t code, std::int32_t type, std::int32_t data, std::int32_t field)
    : database_(DatabaseByNumber(code)), type_(type), data_(data), field_(field) {
  static constexpr std::int64_t kBases[3] = {kVariableDatabaseFirst, kSystemDatabaseFirst,
                                             kUserDatabaseFirst};
  // Worked in 64 bits so large numbers cannot overflow before wrapping: type 3, entry 12, field 5
  // give (30000 + 12) × 100 + 5 = 3001205 past the database's first id.
  const std::int64_t offset = (std::int64_t{type} * 10000 + data) * 100 + field;
  // kBases is indexed only when DatabaseByNumber found a database, which happens for codes 0 to 2
  // alone.
  const std::int64_t base = database_ != nullptr ? kBases[code] : 0;
  id_ = WrapToInt32(base + offset);
  // Numbers outside the limits still form id_ for reports, but hasId_ stays false, so no access
  // goes through it.
  hasId_ = type >= 0 && type <= kMaxIdType && data >= 0 && data <= kMaxIdData && field >= 0 &&
           field <= kMaxIdField;
}

bool DbCell::IsText() const {
  if (hasId_) return IsStringVariableId(id_);
  // With no id and no database, the cell is not text.
  return database_ != nullptr && database_->GetDatabaseFieldKind(type_, field_) != 1;
}

std::int32_t DbCell::ReadInt() const {
  if (hasId_) return ReadVariable(gVariableStore, id_);
  return database_ != nullptr ? database_->ReadDatabaseInt(type_, data_, field_) : 0;
}

std::string DbCell::ReadText() const {
  if (hasId_) return ReadStringVariable(gVariableStore, id_);
  return database_ != nullptr ? database_->ReadDatabaseString(type_, data_, field_) : std::string();
}

// With neither an id nor a database, the write is dropped, and the reads give 0 or an empty
// string.
void DbCell::WriteInt(EventInterpreter& in, std::int32_t value) {
  if (hasId_) {
    StoreVariableTraced(in, id_, value);
  } else if (database_ != nullptr) {
    database_->WriteDatabaseInt(type_, data_, field_, value);
  }
}

void DbCell::WriteText(EventInterpreter& in, const std::string& text) {
  if (hasId_) {
    StoreStringVariableTraced(in, id_, text);
  } else if (database_ != nullptr) {
    database_->WriteDatabaseString(type_, data_, field_, text);
  }
}

}  // namespace db_commands
