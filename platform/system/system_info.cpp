/*
 * Answers each system question from the environment, /proc files or libc calls, keeping no state
 * between calls. GetAvailablePhysicalMemory reads /proc/meminfo whole and hands the text to
 * ParseMemAvailable, falling back to sysinfo when the file or its line fails; GetLocalTime passes
 * the current time through ToLocalTime.
 */
#include "platform/system/system_info.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

bool IsSystemLanguageJapanese() {
  // The first variable that is set and not empty decides alone: with LC_ALL=C and LANG=ja_JP.UTF-8
  // the loop returns false at LC_ALL.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') continue;
    return std::string_view(value).starts_with("ja");
  }
  return false;
}

std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  std::size_t start = 0;
  // start moves one past each newline, so a last line without a newline is still read.
  while (start < meminfo.size()) {
    std::size_t end = meminfo.find('\n', start);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(start, end - start);
    start = end + 1;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    std::uint64_t kilobytes = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && line[digits] >= '0' && line[digits] <= '9'; ++digits) {
      const unsigned digit = static_cast<unsigned>(line[digits] - '0');
      // Stops before kilobytes * 10 + digit could exceed the largest value that still survives the
      // final * 1024.
      if (kilobytes > (std::numeric_limits<std::uint64_t>::max() / 1024 - digit) / 10) {
        return std::nullopt;
      }
      kilobytes = kilobytes * 10 + digit;
    }
    if (digits == 0) return std::nullopt;
    line.remove_prefix(digits);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Only the first MemAvailable line counts, and only with the unit kB: "MemAvailable:  8123456
    // kB" gives 8123456 * 1024 = 8318418944 bytes.
    if (line != "kB") return std::nullopt;
    return kilobytes * 1024;
  }
  return std::nullopt;
}

std::uint64_t GetAvailablePhysicalMemory() {
  std::ifstream file("/proc/meminfo", std::ios::binary);
  if (file) {
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (const std::optional<std::uint64_t> bytes = ParseMemAvailable(text)) return *bytes;
  }
  // sysinfo counts memory in units of mem_unit bytes, so the sum is widened to 64 bits before it
  // is scaled.
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
}

std::uint64_t GetProcessResidentSize() {
  std::ifstream file("/proc/self/statm");
  std::uint64_t totalPages = 0;
  std::uint64_t residentPages = 0;
  // statm starts with the total and resident sizes in pages; only the resident count is used.
  if (!(file >> totalPages >> residentPages)) return 0;
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return 0;
  return residentPages * static_cast<std::uint64_t>(pageSize);
}

LocalTime ToLocalTime(std::time_t time) {
  tzset();  // localtime_r alone need not notice a changed TZ
  std::tm parts{};
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets below.
  if (localtime_r(&time, &parts) == nullptr) return {};
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

LocalTime GetLocalTime() { return ToLocalTime(std::time(nullptr)); }
