// What the program asks of the system about itself and its host: the
// language, free memory, its own version, the system's family and the local
// time.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

// The program's own file version in the form major * 100 + minor / 10 (3.310
// is 331). Game data records the version of the tool that saved it in the
// same form, and start-up warns that the program may be too old when that
// value is greater than this one. Data saved by any 3.x tool holds 300..399,
// so 399 (the largest 3.x value) keeps every current game from warning, while
// events that read the program version still see a 3.x program.
inline constexpr int kProgramFileVersion = 399;

// The system family id of the version record: 2 is the NT family. A value
// below 2 sends the font-size rule down its branch for older systems.
inline constexpr int kOsPlatformId = 2;

// True when the locale names Japanese. As POSIX chooses the message locale,
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides;
// it is Japanese when it starts with "ja" ("ja_JP.UTF-8", "ja"). False when
// none is set.
bool IsSystemLanguageJapanese();

// Available physical memory in bytes: MemAvailable of /proc/meminfo, else the
// free and buffer memory that sysinfo reports, else 0.
std::uint64_t GetAvailablePhysicalMemory();

// MemAvailable of a /proc/meminfo text, in bytes (the file gives kB).
// Nothing when the line is missing or malformed or the value would not fit.
std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo);

// The program's resident memory in bytes: the resident page count of
// /proc/self/statm times the page size; 0 when it cannot be read.
std::uint64_t GetProcessResidentSize();

struct LocalTime {
  int year = 0;   // four digits
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;  // 60 only in a leap second
};

// The current local time, in the time zone of the environment (TZ).
LocalTime GetLocalTime();
// `time` in local time; all zeros when it cannot be represented.
LocalTime ToLocalTime(std::time_t time);
