#include "data/event_command.h"

#include "common/variable_ids.h"
#include "data/record_text.h"
#include "platform/text/format.h"

std::vector<std::vector<std::int32_t>>* gCellVariableGroups = nullptr;
std::vector<std::array<std::int32_t, 100>>* gCellCommonSelfValues = nullptr;
std::int32_t* (*gCellResolver)(std::int32_t id, std::int32_t commonEventId) = nullptr;

CellRef CellRef::Variable(std::int32_t id, std::int32_t commonEventId) {
  CellRef ref;
  ref.value_ = id;
  ref.owner_ = commonEventId;
  ref.kind_ = Kind::kOther;
  // The normal and spare variables, 2000000 + group * 100000 + index.
  if (id >= kIntegerVariableFirst && id < kStringVariableFirst && gCellVariableGroups != nullptr) {
    ref.kind_ = Kind::kGroup;
    ref.first_ = static_cast<std::size_t>((id - kIntegerVariableFirst) / 100000);
    ref.second_ = static_cast<std::size_t>(id % 100000);
  }
  // The running common event's integer self variables 1600000 + slot
  // (slots 5 to 9 hold strings).
  const std::int32_t slot = id - kRelativeCommonSelfFirst;
  if (slot >= 0 && slot < 100 && (slot < 5 || slot > 9) && commonEventId >= 0 &&
      gCellCommonSelfValues != nullptr) {
    ref.kind_ = Kind::kCommonSelf;
    ref.first_ = static_cast<std::size_t>(commonEventId);
    ref.second_ = static_cast<std::size_t>(slot);
  }
  return ref;
}

std::int32_t& CellRef::operator*() const {
  if (std::int32_t* cell = Get()) return *cell;
  // Read as 0; a write lands here and is dropped at the next use.
  static std::int32_t scratch = 0;
  scratch = 0;
  return scratch;
}

namespace {

// The failure of a count byte: data ending early, or a negative count.
[[gnu::noinline]] std::int32_t FailByteCount(DataFileCursor& cursor, std::int8_t count,
                                             std::string_view what) {
  if (cursor.Failed()) return 0;
  cursor.Fail(FormatText("a command's %s count of %d is negative", {what, count}));
  return 0;
}

// A count stored as a signed byte: 128 and above read as negative, which no
// list can be sized to. Read twice for every command: the failures are kept
// out of line.
inline std::int32_t ReadByteCount(DataFileCursor& cursor, std::string_view what) {
  const auto count = static_cast<std::int8_t>(cursor.ReadByte());
  if (count >= 0 && !cursor.Failed()) return count;
  return FailByteCount(cursor, count, what);
}

}  // namespace

bool ReadEventCommand(DataFileCursor& cursor, EventCommand& command) {
  const std::int32_t argumentCount = ReadByteCount(cursor, "argument");
  if (cursor.Failed()) return false;
  if (argumentCount == 0) {
    cursor.Fail("a command has no arguments, so no code");
    return false;
  }
  if (argumentCount * 4 > cursor.Remaining()) {
    cursor.Fail("a command's arguments run past the end of the data");
    return false;
  }
  command.arguments.resize(static_cast<std::size_t>(argumentCount));
  cursor.ReadInt32s(command.arguments);

  command.indent = cursor.ReadByte();
  const std::int32_t textCount = ReadByteCount(cursor, "text");
  if (cursor.Failed()) return false;
  if (textCount * 4 > cursor.Remaining()) {
    cursor.Fail("a command's texts run past the end of the data");
    return false;
  }
  // Most commands have no text: a new one then needs no resize.
  if (command.texts.size() != static_cast<std::size_t>(textCount)) {
    command.texts.resize(static_cast<std::size_t>(textCount));
  }
  for (std::string& text : command.texts) text = ReadRecordText(cursor, kUnlimitedText);

  const auto routeIndicator = static_cast<std::int8_t>(cursor.ReadByte());
  if (cursor.Failed()) return false;
  if (routeIndicator >= 1) {
    command.route.emplace();
    return ReadMoveRoute(cursor, *command.route);
  }
  command.route.reset();
  return true;
}

bool ReadEventCommandList(DataFileCursor& cursor, std::vector<EventCommand>& commands) {
  const std::int32_t count = cursor.ReadCount(kStoredEventCommandMinSize);
  if (cursor.Failed()) return false;
  if (count < 1) {
    // The list's last command gets the end code; an empty list has none.
    cursor.Fail("a command list holds no commands");
    return false;
  }
  cursor.PrepareRecordRoom();
  commands.clear();
  commands.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    commands.emplace_back();
    if (!ReadEventCommand(cursor, commands.back())) {
      // Keep only whole commands, and at least one, so that every command
      // of a list that a failed load leaves behind still has its code.
      commands.pop_back();
      if (commands.empty()) commands.emplace_back();
      return false;
    }
  }
  commands.back().arguments[0] = kEndOfCommandsCode;
  return true;
}
