// The ranges of the variable ids: a variable id is a signed 32-bit number
// whose decimal range says what it names. Every layer that reads or rebases
// an id takes its bounds from here.
#pragma once

#include <cstdint>

// Range bounds of the variable ids (first id of each range).
inline constexpr std::int32_t kMapSelfFirst = 1000000;
inline constexpr std::int32_t kRelativeMapSelfFirst = 1100000;
inline constexpr std::int32_t kOldCommonSelfFirst = 1500000;
inline constexpr std::int32_t kRelativeCommonSelfFirst = 1600000;
inline constexpr std::int32_t kIntegerVariableFirst = 2000000;
inline constexpr std::int32_t kStringVariableFirst = 3000000;
inline constexpr std::int32_t kRandomFirst = 8000000;
inline constexpr std::int32_t kSystemValueFirst = 9000000;
inline constexpr std::int32_t kMapEventPropertyFirst = 9100000;
inline constexpr std::int32_t kPartyPropertyFirst = 9180000;
inline constexpr std::int32_t kRelativePropertyFirst = 9190000;
inline constexpr std::int32_t kSystemStringFirst = 9900000;
inline constexpr std::int32_t kCommonSelfFirst = 15000000;
inline constexpr std::int32_t kUserDatabaseFirst = 1000000000;
inline constexpr std::int32_t kVariableDatabaseFirst = 1100000000;
inline constexpr std::int32_t kSystemDatabaseFirst = 1300000000;

// The relative ranges name the running event's own variables by slot; each
// is rebased onto that event before use.
inline constexpr std::int32_t kRelativeMapSelfCount = 100000;     // 1100000-1199999
inline constexpr std::int32_t kRelativeCommonSelfCount = 100000;  // 1600000-1699999
inline constexpr std::int32_t kRelativePropertyCount = 10000;     // 9190000-9199999
