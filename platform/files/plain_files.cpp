/*
 * Serves game files read-only from disk through the file stream function table: each open file
 * descriptor sits in a slot table under a numeric handle, and every stream call finds it there
 * under gFilesMutex. Reads use pread at a position kept per handle, so the descriptor's own offset
 * is never used. A find takes a whole sorted listing at FindFirst and hands out one stored record
 * per FindNext until CloseFind drops it. The current directory and full path helpers serve the
 * table's directory slots and callers that build absolute paths.
 */
#include "platform/files/plain_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/files/folder_listing.h"
#include "platform/files/seek_position.h"
#include "platform/files/windows_paths.h"
#include "platform/system/slot_table.h"
#include "platform/text/utf.h"

namespace {

struct PlainFile {
  int fd = -1;
  // The stream position; ReadPlainFile advances it, SeekPlainFile sets it, and ReadPlainFileAt
  // leaves it alone.
  std::int64_t position = 0;
  // Set when a read reaches the end of the file; only a seek clears it.
  bool atEnd = false;
};

struct PlainFind {
  std::vector<FindRecord> records;
  // Index of the record FindNextPlainFile returns next; FindFirst has already handed out record 0,
  // so it starts at 1.
  std::size_t next = 0;
};

std::mutex gFilesMutex;
// Add returns 0 when it cannot store an entry, which is why 0 stands for a failed open or find.
SlotTable<PlainFile, 20, 32> gFiles;

std::mutex gFindsMutex;
SlotTable<PlainFind, 20, 32> gFinds;

// Runs `action` on the stream under the lock; `failure` for a bad handle.
template <typename Result, typename Action>
Result WithFile(FileStreamHandle stream, Result failure, Action action) {
  std::lock_guard lock(gFilesMutex);
  PlainFile* file = gFiles.Find(stream);
  // The action runs under the lock, so a close on another thread cannot remove the file while it
  // is in use.
  return file != nullptr ? action(*file) : failure;
}

// Tests replace this to make reads fail or come back short; null brings pread back.
PlainFileSystemRead gSystemRead = &pread;

// Reads until `count` bytes are in or the file ends. Bytes read, or -1 when
// the system reports an error, also after some bytes came: a read cut short
// by a failing disk must not pass for the end of a shorter file, which the
// readers of saves and data files would take for damage.
std::int64_t ReadAt(int fd, std::uint8_t* buffer, std::int64_t count, std::int64_t offset,
                    bool* hitEnd) {
  // Caps each system read at 1 GiB: a 3 GiB request takes three calls.
  constexpr std::int64_t kChunk = std::int64_t{1} << 30;
  std::int64_t done = 0;
  *hitEnd = false;
  while (done < count) {
    const ssize_t got =
        gSystemRead(fd, buffer + done, static_cast<std::size_t>(std::min(count - done, kChunk)),
                    static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // Zero bytes means end of file, so the loop stops with fewer bytes than asked.
    if (got == 0) {
      *hitEnd = true;
      break;
    }
    done += got;
  }
  return done;
}

std::int64_t SizeOf(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

int SetDirectorySlot(std::u16string_view path) { return ChangeCurrentDirectory(path); }

int GetDirectorySlot(std::u16string* folder) { return QueryCurrentDirectory(folder); }

// capacity counts a terminator: a 10-character folder needs 11, so a capacity of 10 clears it and
// fails.
int GetDirectoryBoundedSlot(std::u16string* folder, std::size_t capacity) {
  if (QueryCurrentDirectory(folder) != 0) return -1;
  if (folder->size() + 1 > capacity) {
    folder->clear();
    return -1;
  }
  return 0;
}

int IsPlainFileInArchive(FileStreamHandle stream) {
  // Every valid plain handle reports 0 (a file on disk), and an unknown handle reports -1.
  return WithFile(stream, -1, [](PlainFile&) { return 0; });
}

int CloseSlot(FileStreamHandle stream) { return ClosePlainFile(stream); }

// The third argument is not used here.
FileStreamHandle OpenSlot(std::u16string_view path, int mode, int, int async) {
  return OpenPlainFile(path, mode, async);
}

constexpr FileStreamFunctions kPlainFileStreamFunctions{
    &OpenSlot,          &CloseSlot,          &TellPlainFile,           &SeekPlainFile,
    &ReadPlainFile,     &CheckPlainFileEnd,  &CheckPlainFileIdle,      &IsPlainFileInArchive,
    &SetDirectorySlot,  &GetDirectorySlot,   &GetDirectoryBoundedSlot, &FindFirstPlainFile,
    &FindNextPlainFile, &CloseFindPlainFile,
};

}  // namespace

void SetPlainFileSystemReadForTests(PlainFileSystemRead read) {
  gSystemRead = read != nullptr ? read : &pread;
}

const FileStreamFunctions& GetPlainFileStreamFunctions() { return kPlainFileStreamFunctions; }

// Opens read-only whatever the mode, refuses folders, and returns 0 on any failure.
FileStreamHandle OpenPlainFile(std::u16string_view path, int /*mode*/, int /*async*/) {
  const std::optional<std::string> resolved = ResolveExistingPath(Utf16ToUtf8(path));
  if (!resolved) return 0;
  const int fd = open(resolved->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return 0;
  }
  std::lock_guard lock(gFilesMutex);
  const std::uint64_t key = gFiles.Add(PlainFile{fd, 0, false});
  // If the table is full the descriptor is closed, so none is left without a handle.
  if (key == 0) close(fd);
  return static_cast<FileStreamHandle>(key);
}

std::int64_t ReadPlainFile(void* buffer, std::int64_t itemSize, std::int64_t itemCount,
                           FileStreamHandle stream) {
  return WithFile(stream, std::int64_t{-1}, [&](PlainFile& file) -> std::int64_t {
    if (itemSize < 0 || itemCount < 0) return -1;
    if (itemSize == 0 || itemCount == 0) return 0;
    // Rejects a product that would overflow int64.
    if (itemCount > std::numeric_limits<std::int64_t>::max() / itemSize) return -1;
    if (buffer == nullptr) return -1;
    bool hitEnd = false;
    const std::int64_t got = ReadAt(file.fd, static_cast<std::uint8_t*>(buffer),
                                    itemSize * itemCount, file.position, &hitEnd);
    if (got < 0) return -1;
    file.position += got;
    if (hitEnd) file.atEnd = true;
    // Returns whole items only: with itemSize 4, itemCount 10 and 6 bytes left, it returns 1, yet
    // the position still advances 6 and atEnd is set.
    return got / itemSize;
  });
}

std::int64_t ReadPlainFileAt(FileStreamHandle stream, void* buffer, std::int64_t count,
                             std::int64_t offset) {
  if (count < 0 || offset < 0 || (buffer == nullptr && count > 0)) return -1;
  return WithFile(stream, std::int64_t{-1}, [&](PlainFile& file) -> std::int64_t {
    if (count == 0) return 0;
    // Keeps offset plus count inside int64 before ReadAt adds them.
    if (offset > std::numeric_limits<std::int64_t>::max() - count) return -1;
    bool hitEnd = false;
    // Neither the position nor atEnd changes, so a positional read does not disturb sequential
    // reads.
    return ReadAt(file.fd, static_cast<std::uint8_t*>(buffer), count, offset, &hitEnd);
  });
}

int SeekPlainFile(FileStreamHandle stream, std::int64_t offset, int origin) {
  return WithFile(stream, -1, [&](PlainFile& file) {
    // The size is read again on every seek, so a file that grew or shrank since it was opened is
    // clamped to its current size.
    const std::int64_t size = SizeOf(file.fd);
    if (size < 0) return -1;
    // Positions are never negative: a seek holds them to 0..size.
    std::uint64_t landed = 0;
    if (!ClampedSeekPosition(static_cast<std::uint64_t>(file.position),
                             static_cast<std::uint64_t>(size), offset, origin, landed)) {
      return -1;
    }
    file.position = static_cast<std::int64_t>(landed);
    // A successful seek always clears the end mark, even when it lands at the end.
    file.atEnd = false;
    return 0;
  });
}

std::int64_t TellPlainFile(FileStreamHandle stream) {
  return WithFile(stream, std::int64_t{-1}, [](PlainFile& file) { return file.position; });
}

int CheckPlainFileEnd(FileStreamHandle stream) {
  return WithFile(stream, -1, [](PlainFile& file) { return file.atEnd ? -1 : 0; });
}

// Reads are synchronous, so a valid handle is always idle.
int CheckPlainFileIdle(FileStreamHandle stream) {
  return WithFile(stream, -1, [](PlainFile&) { return 1; });
}

int ClosePlainFile(FileStreamHandle stream) {
  std::optional<PlainFile> file;
  {
    std::lock_guard lock(gFilesMutex);
    // The slot is freed under the lock, but the descriptor is closed outside it.
    file = gFiles.Remove(stream);
  }
  if (!file) return -1;
  close(file->fd);
  return 0;
}

FileFindHandle FindFirstPlainFile(std::u16string_view pattern, FindRecord* record) {
  std::optional<std::vector<FindRecord>> records = ListFolder(Utf16ToUtf8(pattern));
  // An unreadable folder and a pattern that matches nothing both fail the same way.
  if (!records || records->empty()) return kFailedFileFind;
  if (record != nullptr) *record = (*records)[0];
  std::lock_guard lock(gFindsMutex);
  // The whole listing is stored, so later changes on disk do not show up in this find.
  const std::uint64_t key = gFinds.Add(PlainFind{std::move(*records), 1});
  return key != 0 ? static_cast<FileFindHandle>(key) : kFailedFileFind;
}

int FindNextPlainFile(FileFindHandle find, FindRecord* record) {
  std::lock_guard lock(gFindsMutex);
  PlainFind* listing = gFinds.Find(find);
  // Past the last record it keeps returning -1 until the handle is closed.
  if (listing == nullptr || listing->next >= listing->records.size()) return -1;
  if (record != nullptr) *record = listing->records[listing->next];
  ++listing->next;
  return 0;
}

int CloseFindPlainFile(FileFindHandle find) {
  std::lock_guard lock(gFindsMutex);
  return gFinds.Remove(find).has_value() ? 0 : -1;
}

int ChangeCurrentDirectory(std::u16string_view path) {
  const std::optional<std::string> resolved = ResolveExistingPath(Utf16ToUtf8(path));
  if (!resolved) return -1;
  // The path is resolved whatever its letter case before chdir.
  return chdir(resolved->c_str()) == 0 ? 0 : -1;
}

int QueryCurrentDirectory(std::u16string* folder) {
  if (folder == nullptr) return -1;
  folder->clear();
  // Nearly every folder fits the first buffer, which is not filled first.
  // The archive layer asks on every open; the conversion of an unchanged
  // folder is kept.
  char first[4096];
  if (getcwd(first, sizeof first) != nullptr) {
    // thread_local caches, one per thread, need no lock and keep the last converted folder.
    thread_local std::string lastUtf8;
    thread_local std::u16string lastWide;
    if (lastUtf8 != first) {
      lastWide = Utf8ToUtf16(first);
      lastUtf8 = first;
    }
    *folder = lastWide;
    return 0;
  }
  if (errno != ERANGE) return -1;
  // Doubles from 8 KiB and gives up once the buffer has reached 1 MiB.
  std::vector<char> buffer(sizeof first * 2);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() >= (std::size_t{1} << 20)) return -1;
    buffer.resize(buffer.size() * 2);
  }
  *folder = Utf8ToUtf16(buffer.data());
  return 0;
}

std::u16string ConvertToFullPath(std::u16string_view path) {
  std::u16string whole;
  // Only "/" or "\" at the front counts as absolute; anything else is joined to the current
  // directory.
  const bool absolute = !path.empty() && (path[0] == u'/' || path[0] == u'\\');
  if (!absolute) {
    if (QueryCurrentDirectory(&whole) != 0) return {};
    whole.push_back(u'/');
  }
  whole.append(path);

  // Each component is written after a "/"; ".." takes back the last one.
  std::u16string full;
  full.reserve(whole.size() + 1);
  const std::u16string_view view(whole);
  std::size_t start = 0;
  // Using <= lets the last component be read even when it is empty after a trailing separator.
  while (start <= view.size()) {
    std::size_t end = view.find_first_of(u"/\\", start);
    if (end == std::u16string_view::npos) end = view.size();
    const std::u16string_view component = view.substr(start, end - start);
    if (component == u"..") {
      // A non-empty full always begins with "/", so rfind finds one; ".." at the root leaves it
      // empty.
      if (!full.empty()) full.resize(full.rfind(u'/'));
    } else if (!component.empty() && component != u".") {
      full.push_back(u'/');
      full.append(component);
    }
    start = end + 1;
  }
  const bool trailing = !path.empty() && (path.back() == u'/' || path.back() == u'\\');
  // Example: current directory "/home/a" and "..\b\.\c\" give "/home/b/c/"; a path that walks up
  // to the root gives "/".
  if (full.empty() || trailing) full.push_back(u'/');
  return full;
}
