// One page of a map event: its look, its start condition, its movement and
// its commands. A map event turns to a page whenever that page's conditions
// hold.
//
// Stored form: start byte (not tested), graphic id, graphic file (text),
// direction, pattern, opacity, blend mode (bytes), trigger kind (byte), the
// four compare bytes, the four variables, the four values (32-bit), the
// stored MoveRoute, the command list (32-bit count, at least 1), a 32-bit
// byte count m and m page bytes, end byte (not tested).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_file_cursor.h"
#include "data/event_command.h"
#include "data/move_route.h"
#include "data/small_vector.h"

// The buffer of a page's graphic file, terminating zero included.
inline constexpr std::int32_t kEventPageTextLimit = 512;

struct EventPageGraphic {
  std::int32_t graphicId = -1;  // -1 the character sheet below, else a chip of the tileset
  std::string graphicFile;      // the character sheet's file name
  std::uint8_t direction = 2;   // 1 to 9 as on a numeric keypad
  std::uint8_t pattern = 1;
  std::uint8_t opacity = 255;
  std::uint8_t blendMode = 0;

  bool operator==(const EventPageGraphic&) const = default;
};

// EventTriggerKind: how a page starts.
inline constexpr std::uint8_t kTriggerConfirmKey = 0;
inline constexpr std::uint8_t kTriggerAutoRun = 1;
inline constexpr std::uint8_t kTriggerParallel = 2;
inline constexpr std::uint8_t kTriggerPlayerTouch = 3;
inline constexpr std::uint8_t kTriggerEventTouch = 4;

inline constexpr int kEventPageConditionCount = 4;

struct EventPageCondition {
  std::uint8_t triggerKind = kTriggerConfirmKey;
  // Per condition: bit 0 set means in use; the high nibble is the compare
  // kind (0 >, 1 >=, 2 ==, 3 <=, 4 <, 5 !=, 6 all bits of the value set).
  std::array<std::uint8_t, kEventPageConditionCount> compareBytes{0x20, 0x20, 0x20, 0x20};
  std::array<std::int32_t, kEventPageConditionCount> variables{};  // VariableIds
  std::array<std::int32_t, kEventPageConditionCount> values{};     // each read as a VariableId

  bool operator==(const EventPageCondition&) const = default;
};

struct EventPage {
  EventPageGraphic graphic;
  EventPageCondition condition;
  MoveRoute route;
  std::int32_t commandCount = 0;  // as stored
  // A new page holds one command of code 0; after reading the last command
  // has the end code. (Made in place: a list from braces copies the command.)
  std::vector<EventCommand> commands = std::vector<EventCommand>(1);
  // Copied to the character when the page becomes active; the first is its
  // shadow number. Pages keep a few, inside the record.
  SmallVector<std::uint8_t, 8> pageBytes = SmallVector<std::uint8_t, 8>(3, 0);

  bool operator==(const EventPage&) const = default;
};

// The fewest bytes a stored page takes: empty graphic file, an empty route,
// one command of one argument, no page bytes.
inline constexpr std::int32_t kStoredEventPageMinSize = 77;

// Each reads its stored form at the cursor into the record; false (and the
// cursor failed) when the data are malformed.
bool ReadEventPageGraphic(DataFileCursor& cursor, EventPageGraphic& graphic);
bool ReadEventPageCondition(DataFileCursor& cursor, EventPageCondition& condition);
// The page bytes grow to the stored count when shorter, never shrink. A
// command count below 1, a malformed route or command, or data ending early
// fail the page.
bool ReadEventPage(DataFileCursor& cursor, EventPage& page);
