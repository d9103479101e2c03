// One command of an event's command list, shared by common events and map
// events.
//
// Stored form: argument count n (signed byte), n signed 32-bit arguments
// (argument 0 is the command code), indent (byte), text count m (signed
// byte), m texts (32-bit length counting the terminating zero, the bytes),
// route indicator (signed byte: 1 to 127 means a stored MoveRoute follows).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/boxed_optional.h"
#include "data/compact_list.h"
#include "data/data_file_cursor.h"
#include "data/move_route.h"
#include "data/small_vector.h"

// The code that ends a command list.
inline constexpr std::int32_t kEndOfCommandsCode = -1;

// Most commands have a few arguments: that many are kept inside the command.
inline constexpr std::size_t kInlineCommandArguments = 6;
using CommandArguments = SmallVector<std::int32_t, kInlineCommandArguments>;

// Where CellRef finds the variables (installed by the variable store, whose
// tables stay at these addresses when the store is replaced): the integer
// variable groups, the common events' self values, and every other cell.
extern std::vector<std::vector<std::int32_t>>* gCellVariableGroups;
extern std::vector<std::array<std::int32_t, 100>>* gCellCommonSelfValues;
extern std::int32_t* (*gCellResolver)(std::int32_t id, std::int32_t commonEventId);

// A value cell that the compiled form of a command reads or writes. Commands
// are copied (snapshots, own lists) and the storage of variables and
// databases is replaced or grows, so a variable is kept by its id, decoded
// once, and found again with bounds checks at every use; a literal is held
// by value. A plain pointer stands for a cell the holder keeps alive.
class CellRef {
 public:
  CellRef() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): cells are given as pointers.
  CellRef(std::int32_t* cell)
      : kind_(cell == nullptr ? Kind::kNone : Kind::kPointer), pointer_(cell) {}
  static CellRef Literal(std::int32_t value) {
    CellRef ref;
    ref.kind_ = Kind::kLiteral;
    ref.value_ = value;
    return ref;
  }
  // Variable `id` as the compiled form names it; relative self variables
  // are those of common event `commonEventId`.
  static CellRef Variable(std::int32_t id, std::int32_t commonEventId);

  // The cell now; null when the reference names none (or no longer does).
  std::int32_t* Get() const {
    switch (kind_) {
      case Kind::kGroup: {
        auto& groups = *gCellVariableGroups;
        if (first_ >= groups.size() || second_ >= groups[first_].size()) return nullptr;
        return &groups[first_][second_];
      }
      case Kind::kCommonSelf: {
        auto& values = *gCellCommonSelfValues;
        if (first_ >= values.size()) return nullptr;
        return &values[first_][second_];
      }
      case Kind::kLiteral:
        return &value_;
      case Kind::kPointer:
        return pointer_;
      case Kind::kOther:
        return gCellResolver == nullptr ? nullptr : gCellResolver(value_, owner_);
      case Kind::kNone:
        break;
    }
    return nullptr;
  }
  // The cell; a reference that does not resolve reads 0 and keeps no write.
  std::int32_t& operator*() const;
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const CellRef&) const = default;

  bool IsVariable() const { return kind_ >= Kind::kGroup; }
  bool IsLiteral() const { return kind_ == Kind::kLiteral; }
  // The variable id or the literal.
  std::int32_t Value() const { return value_; }

 private:
  enum class Kind : std::uint8_t { kNone, kPointer, kLiteral, kGroup, kCommonSelf, kOther };
  Kind kind_ = Kind::kNone;
  // The literal (a copy of it may be written through) or the variable id.
  mutable std::int32_t value_ = 0;
  std::int32_t owner_ = -1;
  // The decoded id: group and index, or common event and slot.
  std::size_t first_ = 0;
  std::size_t second_ = 0;
  std::int32_t* pointer_ = nullptr;
};

struct EventCommand {
  // Argument 0 is the command code the interpreter dispatches on.
  CommandArguments arguments{0};
  std::uint8_t indent = 0;  // nesting depth within the list
  // Mostly none or one: one is kept inside the command.
  SmallVector<std::string, 1> texts;
  // The route of a move-route command (few commands have one).
  BoxedOptional<MoveRoute> route;
  // Filled by the common-event preprocessing, empty after reading: jump
  // targets and small parameters, and the value cells. A copy names the
  // same cells. Most commands never fill them, so each takes a pointer
  // until it does.
  CompactList<std::int32_t> fastParameters;
  CompactList<CellRef> resolvedCells;

  std::int32_t Code() const { return arguments.empty() ? 0 : arguments[0]; }

  bool operator==(const EventCommand&) const = default;
};

// The fewest bytes a stored command takes: one argument, no texts, no route.
inline constexpr std::int32_t kStoredEventCommandMinSize = 8;

// Reads one stored command at the cursor into `command`, replacing its
// arguments, indent, texts and route. Texts are converted from the game's
// code page unless the file's texts are UTF-8; they have no fixed length
// limit. False (and the cursor failed) for a count byte of 128 or more, a
// command without arguments (it would have no code), a malformed route, or
// data ending early.
bool ReadEventCommand(DataFileCursor& cursor, EventCommand& command);

// Reads a 32-bit command count and that many commands into `commands`
// (replacing them), then gives the last one the end code. A count below 1 or
// more than the remaining bytes can hold fails before anything is allocated;
// a command that fails leaves the commands read before it (at least one new
// command), each with its code.
bool ReadEventCommandList(DataFileCursor& cursor, std::vector<EventCommand>& commands);
