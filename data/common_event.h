// One common event: a shared event script with its start trigger and
// condition, and the further data the file keeps with it.
//
// Stored form: start byte (not 0), id, trigger (byte), condition variable,
// compare value, two option bytes, name, the command list (32-bit count, at
// least 1), a 32-bit byte count m and m bytes, the note text when m >= 1, then
// the marker chain: each marker byte either ends the record or introduces the
// next extension block (A to D).
//   marker 1: 0x8E ends; 0x8F or 0x90 block A; 0 fails; else warning, block A
//   marker 2: 0x8F ends; 0x90 block B; 0 fails; else warning, end
//   marker 3: 0x90 ends; 0x91 block C; 0 fails; else warning, end
//   marker 4: 0x91 ends; 0x92 block D; 0 fails; else warning, end
//   marker 5: 0x92 ends; anything else warning, end
// Block A: count and texts (text list); count and bytes (kind bytes); count
// and, per list, a count and texts (text lists); count and, per list, a count
// and 32-bit numbers (number lists); count and 32-bit numbers (numbers).
// Block B: the extra number, then exactly 100 texts (slot texts).
// Block C: extra text 1. Block D: extra text 2, then the return slot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/compact_text.h"
#include "data/data_file_cursor.h"
#include "data/event_command.h"

// Text buffers of a record, terminating zero included.
inline constexpr std::int32_t kCommonEventTextLimit = 512;
inline constexpr std::int32_t kCommonEventSlotTextLimit = 260;
inline constexpr std::int32_t kCommonEventExtraTextLimit = 2048;

inline constexpr int kCommonEventSlotTextCount = 100;

// The trigger's low nibble.
inline constexpr std::uint8_t kCommonEventCalledOnly = 0;
inline constexpr std::uint8_t kCommonEventAutoRun = 1;
inline constexpr std::uint8_t kCommonEventParallelWhileCondition = 2;
inline constexpr std::uint8_t kCommonEventParallelAlways = 3;

struct CommonEvent {
  // What the running game uses.
  std::int32_t id = 0;  // the record's index in its list
  std::string name;
  // Low nibble the start (kCommonEvent...), high nibble the compare kind.
  std::uint8_t trigger = 0x20;
  std::int32_t conditionVariable = 2000000;  // a VariableId
  std::int32_t compareValue = 0;
  // The last has the end code after reading; a new record's one command is
  // made in place.
  std::vector<EventCommand> commands = std::vector<EventCommand>(1);
  // The self variable (0 to 99) whose value a call hands back; -1 none.
  std::int32_t returnSlot = -1;

  // Kept and copied with the record; no effect on play.
  std::uint8_t optionByte1 = 0;
  std::uint8_t optionByte2 = 0;
  std::vector<std::uint8_t> bytes{0};
  std::string noteText;  // stored only when the byte list is not empty
  // Extension block A.
  std::vector<std::string> textList = std::vector<std::string>(11);
  std::vector<std::uint8_t> kindBytes = std::vector<std::uint8_t>(10);
  std::vector<std::vector<std::string>> textLists = std::vector<std::vector<std::string>>(10);
  std::vector<std::vector<std::int32_t>> numberLists = std::vector<std::vector<std::int32_t>>(10);
  std::vector<std::int32_t> numbers = std::vector<std::int32_t>(5);
  // Extension block B.
  std::int32_t extraNumber = 0;
  // Mostly empty: a slot takes one pointer until it holds a text.
  std::array<CompactText, kCommonEventSlotTextCount> slotTexts;
  // Extension blocks C and D.
  std::string extraText1;
  std::string extraText2;

  bool operator==(const CommonEvent&) const = default;
};

// The fewest bytes a stored record takes: empty name, one command of one
// argument, no bytes, one marker.
inline constexpr std::int32_t kStoredCommonEventMinSize = 37;

// Reads one stored record at the cursor into `record`. The block-A fields
// are first reset to their new values; every other field keeps its value
// unless the record stores it, so blocks a record lacks leave the fields as
// they were. A marker of an unknown value shows the warning box (OK, no
// owner) and the reading goes on as the marker chain says.
//
// False when the record fails: a start byte or marker 1 to 4 of 0, a command
// list of no commands, a count that is negative or more than the remaining
// bytes can hold, a text over its limit, data ending early. The cursor is
// then failed and stands where the failure was found; no message is shown.
bool ReadCommonEvent(DataFileCursor& cursor, CommonEvent& record);
