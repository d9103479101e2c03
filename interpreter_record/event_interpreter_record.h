// The event interpreter's record: the running state of one event's command
// list. It sits below the map and its characters, which hold interpreters by
// value (parallel map pages and common events); what a record needs of the
// interpreter's operations (its command list, ending a text entry) comes
// through hooks the interpreter installs.
//
// An interpreter is a value: it is copied into snapshots and held in
// vectors. Its command list is therefore a tagged reference, never a
// pointer into another object, and its children's parent links are set
// again by every copy and move. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/common_event.h"
#include "data/event_command.h"

inline constexpr int kBranchMarkCount = 500;
// Levels the start and reset of a run clear.
inline constexpr int kBranchMarksCleared = 50;
inline constexpr std::int32_t kNoAwaitedCharacter = -1000;
// Branch mark of a branch taken or to be skipped.
inline constexpr std::int32_t kBranchDone = -100;

// Which list an interpreter runs.
enum class CommandListKind : std::uint8_t {
  kNone,
  // The interpreter's own copy (ownCommands).
  kOwn,
  // The list of common event `index` in gCommonEvents, looked up whenever
  // the loop starts, so appends to the list leave it valid.
  kCommonEvent,
  // The list of page `page` of map event `index` on the current map.
  kMapEventPage,
};

struct CommandListRef {
  CommandListKind kind = CommandListKind::kNone;
  std::int32_t index = -1;
  std::int32_t page = -1;

  static CommandListRef Own() { return {CommandListKind::kOwn, -1, -1}; }
  static CommandListRef Common(std::int32_t n) { return {CommandListKind::kCommonEvent, n, -1}; }
  static CommandListRef MapEventPage(std::int32_t eventId, std::int32_t page) {
    return {CommandListKind::kMapEventPage, eventId, page};
  }
  bool operator==(const CommandListRef&) const = default;
};

struct EventInterpreter;

// The interpreter's fields, copied member by member; EventInterpreter adds
// what a copy or move must set again.
struct EventInterpreterFields {
  // 1 for the main interpreter and its children.
  std::uint8_t mainFlag = 0;
  std::int32_t callDepth = 0;
  // The current command; -1 while idle.
  std::int32_t pc = -1;
  // Waits for a message or choice window it showed.
  std::uint8_t waitWindow = 0;
  // Waits for every forced move route to end.
  std::uint8_t waitMoves = 0;
  // A key-input command waits.
  std::uint8_t keyWait = 0;
  // The map current when the run started (its map self variables).
  std::int32_t startMap = 0;
  std::int32_t mapEventId = -1;
  std::int32_t commonEventId = -1;
  std::int32_t waitFrames = 0;
  // Event calls; only the first runs, the caller waits while any is left.
  std::vector<EventInterpreter> children;
  EventInterpreter* parent = nullptr;
  // Per indent level: 0 none, n > 0 the case that holds, -100 done.
  std::array<std::int32_t, kBranchMarkCount> branchMarks{};
  CommandListRef commands;
  std::vector<EventCommand> ownCommands;
  // The main interpreter's auto-run common events, in list order.
  std::vector<CommonEvent> autoRunEvents;
  std::vector<std::int32_t> loopIndents;
  std::vector<std::int32_t> loopCounters;
  // 0 after a message was shown: the next free frame only steps past it.
  std::uint8_t advancePending = 1;
  std::int32_t savedKeyState1 = 0;
  std::int32_t savedKeyState2 = 0;
  // The open text entry's key input, 0 none.
  std::int32_t textInputHandle = 0;
  std::int32_t textInputTarget = 0;
  std::string textInputBase;
  std::int32_t textInputNoCancel = 0;
  std::int32_t keyInputCode = 0;
  std::int32_t waitDownload = 0;
  std::int32_t awaitedCharacter = kNoAwaitedCharacter;
  std::int32_t parallelFlag = 0;
  // The command at pc, set before each handler; null while idle.
  const EventCommand* currentCommand = nullptr;
  std::int32_t returnTarget = 0;
  std::int32_t returnSource = 0;
  std::uint8_t waitScroll = 0;
  // Whether this record opened the text entry (a copy in a snapshot does
  // not end it when destroyed).
  bool ownsTextEntry = false;
};

struct EventInterpreter : EventInterpreterFields {
  EventInterpreter() = default;
  // Copies own no text entry; moves take it over. Children are re-linked to
  // the new record and the current command to its list.
  EventInterpreter(const EventInterpreter& other);
  EventInterpreter(EventInterpreter&& other) noexcept;
  EventInterpreter& operator=(const EventInterpreter& other);
  EventInterpreter& operator=(EventInterpreter&& other) noexcept;
  // Ends a text entry this record owns and drops its download link, then
  // releases the children.
  ~EventInterpreter();

 private:
  void Relink();
};

// What the record needs of the interpreter above it.
struct InterpreterRecordHooks {
  // The list the interpreter runs; null while idle or when the list is gone.
  const std::vector<EventCommand>* (*resolveCommands)(const EventInterpreter&) = nullptr;
  // Ends an open text entry without the typed text.
  void (*dropTextEntry)(EventInterpreter&) = nullptr;
  // A running download holds the address of its waiting interpreter's
  // waitDownload: a record that goes away drops that link, one that moves
  // takes it along.
  void (*dropWaitLink)(const std::int32_t* waitFlag) = nullptr;
  void (*moveWaitLink)(const std::int32_t* from, std::int32_t* to) = nullptr;
};
extern InterpreterRecordHooks gInterpreterRecordHooks;
