// The compiled form of common events: the commonest commands get a fast
// code (103000 and up) that the command loop runs inline, and loops,
// branches and variable operations get their jump targets and value cells
// attached. Map-event pages are never compiled. Main thread only.
#pragma once

#include <cstdint>

struct EventCommand;
struct EventInterpreter;
struct VariableStore;

// Fast codes.
inline constexpr std::int32_t kFastCommentRun = 103000;
inline constexpr std::int32_t kFastNumberCondition = 111000;  // + comparison kind 0-6
inline constexpr std::int32_t kFastBreak = 171000;
inline constexpr std::int32_t kFastContinue = 176000;
inline constexpr std::int32_t kFastEmptyCountedLoop = 179000;
inline constexpr std::int32_t kFastVariableOperation = 210000;  // + 10 X + Y
// Database operation 250 on an integer field: a write and a read.
inline constexpr std::int32_t kFastDatabaseWrite = 250100;
inline constexpr std::int32_t kFastDatabaseRead = 250101;
inline constexpr std::int32_t kFastOtherwise = 420000;
inline constexpr std::int32_t kFastLoopEnd = 498000;
inline constexpr std::int32_t kFastCountedLoopEnd = 498001;
inline constexpr std::int32_t kFirstFastCode = kFastCommentRun;
inline constexpr std::int32_t kLastFastCode = kFastCountedLoopEnd;

// Compiles every list of gCommonEvents in place, checking variable cells
// against `store` with each common event as the running one. In test play
// a debug text starting "ValWatch:" leaves every list uncompiled.
void PreprocessCommonEvents(VariableStore& store);

// How the command loop fares with a fast code.
enum class FastResult : std::uint8_t {
  // Done: the loop goes on with pc + 1.
  kDone,
  // Not runnable here (a cell that no longer resolves, a code without a
  // fast meaning): run the command's slow handler instead.
  kRunSlow,
};
FastResult RunFastCommand(EventInterpreter& interpreter, const EventCommand& command);
// The slow code behind a fast one.
std::int32_t SlowCode(std::int32_t fastCode);
