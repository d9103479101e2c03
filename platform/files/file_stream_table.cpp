/*
 * Keeps two atomic table pointers: the table in force and the table that counts as the default. In
 * both, nullptr means the plain-file table. Installing, choosing the default and comparing all
 * resolve nullptr first, so CurrentFileStreamFunctions always returns a real table. The file also
 * turns FILETIME stamps into local dates.
 */
#include "platform/files/file_stream_table.h"

#include <atomic>
#include <ctime>

namespace {

// nullptr stands for the plain-file table in both.
std::atomic<const FileStreamFunctions*> gInstalledTable{nullptr};
std::atomic<const FileStreamFunctions*> gDefaultTable{nullptr};

const FileStreamFunctions* Resolve(const FileStreamFunctions* table) {
  return table != nullptr ? table : &GetPlainFileStreamFunctions();
}

// All fourteen slots must be set. A table missing any of them is refused whole, so callers of
// CurrentFileStreamFunctions can call any slot without checking it.
bool HasEverySlot(const FileStreamFunctions& t) {
  return t.open && t.close && t.tell && t.seek && t.read && t.checkEnd && t.checkIdle &&
         t.isInArchive && t.setDirectory && t.getDirectory && t.getDirectoryBounded &&
         t.findFirst && t.findNext && t.findClose;
}

}  // namespace

bool SetFileStreamFunctions(const FileStreamFunctions* table) {
  if (table == nullptr) {
    gInstalledTable.store(gDefaultTable.load());
    return true;
  }
  if (!HasEverySlot(*table)) return false;
  gInstalledTable.store(table);
  return true;
}

bool IsDefaultFileStreamFunctions() {
  // Both sides are resolved before comparing, so a nullptr default and an explicitly installed
  // plain-file table count as the same.
  return Resolve(gInstalledTable.load()) == Resolve(gDefaultTable.load());
}

bool SetDefaultFileStreamFunctions(const FileStreamFunctions* table) {
  if (table != nullptr && !HasEverySlot(*table)) return false;
  gDefaultTable.store(table);
  return true;
}

const FileStreamFunctions& CurrentFileStreamFunctions() { return *Resolve(gInstalledTable.load()); }

LocalDate ConvertFileTimeToLocalDate(std::uint64_t fileTime) {
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  // Seconds from 1601-01-01 to 1970-01-01.
  constexpr std::int64_t kEpochOffset = 11'644'473'600;
  // Integer division drops the sub-second ticks. For example, 116444736000000000 ticks give
  // 11644473600 seconds, which less the offset is 0: the start of 1970 in UTC, then expressed in
  // local time.
  const std::time_t seconds = static_cast<std::time_t>(
      static_cast<std::int64_t>(fileTime / kTicksPerSecond) - kEpochOffset);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return LocalDate{};
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}
