// One cell of a database as the database commands reach it: through its
// variable id (so the variable store's rules and traces apply) when the
// type, entry and field numbers fit the id scheme, else straight through
// the database, which reports a missing type, entry or field itself. An id
// is never formed from numbers that would land on another entry's cell.
#pragma once

#include <cstdint>
#include <string>

class Database;
struct EventInterpreter;

namespace db_commands {

// 0 the variable, 1 the system, 2 the user database; null for other codes.
Database* DatabaseByNumber(std::int32_t code);

// cell ⊕ source for operators 0 to 7 (=, +, -, ×, ÷, mod, larger, smaller)
// in 32-bit wraparound; a source of 0 divides as 1. False for other operators.
bool ApplyIntOperator(std::int32_t op, std::int32_t cell, std::int32_t source,
                      std::int32_t& result);

class DbCell {
 public:
  DbCell(std::int32_t code, std::int32_t type, std::int32_t data, std::int32_t field);
  // False when neither a database nor an id names the cell.
  bool Valid() const { return database_ != nullptr || hasId_; }
  // A field that is not an integer field counts as text.
  bool IsText() const;
  // The cell's variable id, or the id the numbers would form (reports).
  std::int32_t Id() const { return id_; }
  std::int32_t ReadInt() const;
  std::string ReadText() const;
  void WriteInt(EventInterpreter& in, std::int32_t value);
  void WriteText(EventInterpreter& in, const std::string& text);

 private:
  Database* database_ = nullptr;
  bool hasId_ = false;
  std::int32_t id_ = 0;
  std::int32_t type_;
  std::int32_t data_;
  std::int32_t field_;
};

}  // namespace db_commands
