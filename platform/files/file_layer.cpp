/*
 * Gives out integer handles for open files and file searches, each opened through the stream
 * function table current at the time of the open. Each record is kept in a slot table under its
 * own mutex, together with the table that opened it, so every later call on that handle goes
 * through that same table. A lookup copies the record out under the lock and calls the stream
 * function after the lock is released. A close removes the record before closing the stream, so a
 * second close of one handle returns -1. Whole-file reads size the stream by seeking to its end,
 * seek back to the start and read; a per-thread buffer lets a caller hand back read room for the
 * next read.
 */
#include "platform/files/file_layer.h"

#include <limits>
#include <mutex>
#include <new>
#include <utility>

#include "platform/system/handles.h"
#include "platform/system/heap_room.h"
#include "platform/system/slot_table.h"
#include "platform/text/utf.h"

namespace {

// The table is kept with the stream so the stream is read, sought and closed by the functions that
// opened it.
struct OpenFile {
  const FileStreamFunctions* table;
  FileStreamHandle stream;
};

struct OpenFind {
  const FileStreamFunctions* table;
  FileFindHandle find;
};

// 16 bits of slot and 8 of generation fill a handle's 24 index bits.
std::mutex gFilesMutex;
// Add returns key 0 when it cannot store a record, and the callers below treat that as failure.
SlotTable<OpenFile, 16, 8> gFiles;

std::mutex gFindsMutex;
SlotTable<OpenFind, 16, 8> gFinds;

// The room of a file read before, kept for the next: at most this much.
constexpr std::size_t kKeptReadRoom = std::size_t{8} << 20;

// One per thread, so a kept buffer never passes between threads and needs no lock.
std::vector<std::uint8_t>& KeptReadRoom() {
  thread_local std::vector<std::uint8_t> room;
  return room;
}

std::optional<OpenFile> FindOpenFile(int handle) {
  if (KindOfHandle(handle) != HandleKind::kFile) return std::nullopt;
  std::lock_guard lock(gFilesMutex);
  const OpenFile* file = gFiles.Find(static_cast<std::uint64_t>(IndexOfHandle(handle)));
  return file != nullptr ? std::optional<OpenFile>(*file) : std::nullopt;
}

std::optional<OpenFind> FindOpenFind(int handle) {
  if (KindOfHandle(handle) != HandleKind::kFind) return std::nullopt;
  std::lock_guard lock(gFindsMutex);
  const OpenFind* find = gFinds.Find(static_cast<std::uint64_t>(IndexOfHandle(handle)));
  return find != nullptr ? std::optional<OpenFind>(*find) : std::nullopt;
}

// Opens through whatever table is in force, as one record of this layer.
std::optional<OpenFile> OpenStream(std::string_view utf8Path, int async) {
  const FileStreamFunctions& table = CurrentFileStreamFunctions();
  const FileStreamHandle stream = table.open(Utf8ToUtf16(utf8Path), 0, 0, async);
  // A stream value of 0 means the open failed.
  if (stream == 0) return std::nullopt;
  return OpenFile{&table, stream};
}

std::int64_t SizeOfStream(const OpenFile& file) {
  // Seeks to the end (origin 2) and leaves the stream there; callers either seek back or close it.
  if (file.table->seek(file.stream, 0, 2) != 0) return -1;
  return file.table->tell(file.stream);
}

}  // namespace

int OpenFileForRead(std::string_view utf8Path, int async) {
  // A file handle exists only after an open, so registering here is early
  // enough for CloseLibraryHandle.
  static const bool registered = (RegisterHandleCloser(HandleKind::kFile, &CloseFile), true);
  (void)registered;

  const std::optional<OpenFile> file = OpenStream(utf8Path, async);
  if (!file) return 0;
  std::uint64_t key;
  {
    std::lock_guard lock(gFilesMutex);
    key = gFiles.Add(*file);
  }
  // No slot was free: the stream is closed so it is not left open without a handle.
  if (key == 0) {
    file->table->close(file->stream);
    return 0;
  }
  return MakeHandle(HandleKind::kFile, static_cast<int>(key));
}

std::int64_t ReadFromFile(void* buffer, std::int64_t size, int handle) {
  const std::optional<OpenFile> file = FindOpenFile(handle);
  // A null buffer is accepted only together with a size of 0.
  if (!file || size < 0 || (buffer == nullptr && size > 0)) return -1;
  return file->table->read(buffer, 1, size, file->stream);
}

int SeekFile(int handle, std::int64_t offset, int origin) {
  const std::optional<OpenFile> file = FindOpenFile(handle);
  return file ? file->table->seek(file->stream, offset, origin) : -1;
}

std::int64_t TellFile(int handle) {
  const std::optional<OpenFile> file = FindOpenFile(handle);
  return file ? file->table->tell(file->stream) : -1;
}

int CheckFileEnd(int handle) {
  const std::optional<OpenFile> file = FindOpenFile(handle);
  return file ? file->table->checkEnd(file->stream) : -1;
}

int CloseFile(int handle) {
  if (KindOfHandle(handle) != HandleKind::kFile) return -1;
  std::optional<OpenFile> file;
  {
    std::lock_guard lock(gFilesMutex);
    // Removed while the lock is held, so a concurrent lookup either gets the record or misses it,
    // and only one close reaches the stream.
    file = gFiles.Remove(static_cast<std::uint64_t>(IndexOfHandle(handle)));
  }
  return file ? file->table->close(file->stream) : -1;
}

std::int64_t GetFileSizeByPath(std::string_view utf8Path) {
  const std::optional<OpenFile> file = OpenStream(utf8Path, 0);
  if (!file) return -1;
  const std::int64_t size = SizeOfStream(*file);
  file->table->close(file->stream);
  return size;
}

// Leaves the kept buffer empty, so a second take before a keep gets nothing.
std::vector<std::uint8_t> TakeReadRoom() { return std::exchange(KeptReadRoom(), {}); }

void KeepReadRoom(std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t>& kept = KeptReadRoom();
  // Keeps only a buffer of at most 8 MiB that is larger than the one already kept. For example,
  // with 1 MiB kept, a 4 MiB buffer replaces it, the old 1 MiB buffer is freed, and the caller's
  // vector ends up with no capacity.
  if (bytes.capacity() > kKeptReadRoom || bytes.capacity() <= kept.capacity()) return;
  kept.swap(bytes);
  std::vector<std::uint8_t>().swap(bytes);
}

bool IsFileServedFromArchive(std::string_view utf8Path) {
  const std::optional<OpenFile> file = OpenStream(utf8Path, 0);
  if (!file) return false;
  // Only a result of exactly 1 counts as served from an archive.
  const bool inArchive = file->table->isInArchive(file->stream) == 1;
  (void)file->table->close(file->stream);
  return inArchive;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFileToMemory(std::string_view utf8Path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFileInto(utf8Path, bytes)) return std::nullopt;
  return bytes;
}

bool ReadWholeFileInto(std::string_view utf8Path, std::vector<std::uint8_t>& bytes) {
  const std::optional<OpenFile> file = OpenStream(utf8Path, 0);
  if (!file) {
    bytes.clear();
    return false;
  }
  bool read = false;
  const std::int64_t size = SizeOfStream(*file);
  // A size that cannot be held in size_t, or a failed seek back to the start, counts as a failed
  // read.
  if (size >= 0 && static_cast<std::uint64_t>(size) <= std::numeric_limits<std::size_t>::max() &&
      file->table->seek(file->stream, 0, 0) == 0) {
    try {
      // The bytes held now are read over: only room added is zeroed. Room
      // taken anew for a large file is marked for huge pages before that.
      const std::size_t held = bytes.size();
      // Room is reserved only when the file outgrows the capacity, and only the part past the
      // bytes already held is prepared.
      if (static_cast<std::size_t>(size) > bytes.capacity()) {
        bytes.reserve(static_cast<std::size_t>(size));
        PrepareHugeBlock(bytes.data() + held, static_cast<std::size_t>(size) - held);
      }
      bytes.resize(static_cast<std::size_t>(size));
      const std::int64_t got = file->table->read(bytes.data(), 1, size, file->stream);
      if (got >= 0) {
        // A file that shrank since it was sized gives what it still holds.
        bytes.resize(static_cast<std::size_t>(got));
        read = true;
      }
    } catch (const std::bad_alloc&) {
      // A size no memory can hold counts as unreadable.
    }
  }
  file->table->close(file->stream);
  // On any failure the caller's vector is emptied, so it never holds a partial read.
  if (!read) bytes.clear();
  return read;
}

int FindFirstFileEntry(std::string_view utf8Pattern, FindRecord* record) {
  const FileStreamFunctions& table = CurrentFileStreamFunctions();
  FindRecord first;
  const FileFindHandle find = table.findFirst(Utf8ToUtf16(utf8Pattern), &first);
  if (find == kFailedFileFind) return -1;
  std::uint64_t key;
  {
    std::lock_guard lock(gFindsMutex);
    key = gFinds.Add(OpenFind{&table, find});
  }
  // The search is closed here and the caller's record is left untouched.
  if (key == 0) {
    table.findClose(find);
    return -1;
  }
  if (record != nullptr) *record = std::move(first);
  return MakeHandle(HandleKind::kFind, static_cast<int>(key));
}

int FindNextFileEntry(int findHandle, FindRecord* record) {
  const std::optional<OpenFind> find = FindOpenFind(findHandle);
  if (!find) return -1;
  FindRecord next;
  // A nonzero result ends the search as -1 and leaves the record as it was; the handle stays open
  // until CloseFileFind.
  if (find->table->findNext(find->find, &next) != 0) return -1;
  if (record != nullptr) *record = std::move(next);
  return 0;
}

int CloseFileFind(int findHandle) {
  if (KindOfHandle(findHandle) != HandleKind::kFind) return -1;
  std::optional<OpenFind> find;
  {
    std::lock_guard lock(gFindsMutex);
    find = gFinds.Remove(static_cast<std::uint64_t>(IndexOfHandle(findHandle)));
  }
  return find ? find->table->findClose(find->find) : -1;
}
