// The archive layer's 14 stream functions, in the platform's table order.
#include <algorithm>
#include <limits>
#include <new>

#include "data/archive_layer_internal.h"
#include "platform/files/plain_files.h"
#include "platform/system/platform_log.h"

namespace {

// These log texts are written when every file entry is in use and when an entry cannot be
// allocated; both are written after the lock is released.
constexpr std::u16string_view kTooManyFilesLog = u"同時に開けるファイルの数が限界を超えました\n";
constexpr std::u16string_view kNoMemoryLog =
    u"ファイルの情報を格納するメモリの確保に失敗しました\n";

// The entry of a handle; null for a handle that names no open file.
DataArchiveFile* EntryOf(FileStreamHandle handle) {
  // A handle must carry all four top bits, so 0 never names a file. Index 5 is handle 0xF0000005,
  // and an index past the table or an empty entry gives null.
  if ((handle & kArchiveLayerHandleBits) != kArchiveLayerHandleBits) return nullptr;
  const FileStreamHandle index = handle & ~kArchiveLayerHandleBits;
  ArchiveLayerState& layer = ArchiveLayer();
  if (index >= layer.files.size()) return nullptr;
  return layer.files[index].get();
}

// Serves the file from the archive that stands in for one of its folders.
bool OpenFromArchive(DataArchiveFile& file, std::u16string_view path) {
  int slot = -1;
  std::string inner;
  // ResolveArchivePath takes a slot reference for this file. It is handed back when the entry is
  // absent and otherwise kept until CloseFileViaArchive.
  if (ResolveArchivePath(path, &slot, &inner) != 0) return false;
  DataArchive& archive = *ArchiveLayer().slots[slot]->archive;
  if (OpenArchiveEntry(file.stream, archive, inner, 0) != 0) {
    ReleaseArchiveSlot(slot);
    return false;
  }
  file.inArchive = true;
  file.slot = slot;
  return true;
}

bool OpenFromDisk(DataArchiveFile& file, std::u16string_view path, int mode, int async) {
  file.plainFile = OpenPlainFile(path, mode, async);
  file.inArchive = false;
  // A plain handle of 0 counts as a failed open.
  return file.plainFile != 0;
}

FileStreamHandle OpenFileViaArchive(std::u16string_view path, int mode, int /*unusedFlag*/,
                                    int async) {
  EnsureArchiveLayer();
  ArchiveLayerState& layer = ArchiveLayer();
  std::unique_lock guard(layer.lock);
  if (layer.openFiles >= kArchiveLayerFileCount) {
    guard.unlock();
    WriteLogTextWide(kTooManyFilesLog);
    return 0;
  }
  std::size_t index = layer.lowestFreeFile;
  while (index < layer.files.size() && layer.files[index]) ++index;
  if (index >= layer.files.size()) return 0;
  layer.lowestFreeFile = index;
  try {
    layer.files[index] = std::make_unique<DataArchiveFile>();
  } catch (const std::bad_alloc&) {
    guard.unlock();
    WriteLogTextWide(kNoMemoryLog);
    return 0;
  }
  DataArchiveFile& file = *layer.files[index];
  // Priority 0 tries the archive first. The || runs the other source only when the first one
  // fails, and OpenFromDisk sets inArchive to false.
  const bool opened = layer.settings.priority == 0
                          ? OpenFromArchive(file, path) || OpenFromDisk(file, path, mode, async)
                          : OpenFromDisk(file, path, mode, async) || OpenFromArchive(file, path);
  if (!opened) {
    // The entry is freed. lowestFreeFile still points at it, which keeps its rule because the
    // entry is empty again.
    layer.files[index].reset();
    return 0;
  }
  ++layer.openFiles;
  return static_cast<FileStreamHandle>(index) | kArchiveLayerHandleBits;
}

int CloseFileViaArchive(FileStreamHandle handle) {
  ArchiveLayerState& layer = ArchiveLayer();
  std::lock_guard guard(layer.lock);
  DataArchiveFile* file = EntryOf(handle);
  if (file == nullptr) return -1;
  if (file->inArchive) {
    ReleaseArchiveSlot(file->slot);
    CloseArchiveEntry(file->stream);
  } else {
    ClosePlainFile(file->plainFile);
  }
  // The index is taken from the handle again, and lowering lowestFreeFile lets the next open reuse
  // this entry.
  const std::size_t index = handle & ~kArchiveLayerHandleBits;
  layer.files[index].reset();
  layer.lowestFreeFile = std::min(layer.lowestFreeFile, index);
  --layer.openFiles;
  return 0;
}

std::int64_t TellFileViaArchive(FileStreamHandle handle) {
  DataArchiveFile* file = EntryOf(handle);
  if (file == nullptr) return -1;
  if (!file->inArchive) return TellPlainFile(file->plainFile);
  return static_cast<std::int64_t>(TellArchiveEntry(file->stream));
}

int SeekFileViaArchive(FileStreamHandle handle, std::int64_t offset, int origin) {
  DataArchiveFile* file = EntryOf(handle);
  if (file == nullptr) return -1;
  if (!file->inArchive) return SeekPlainFile(file->plainFile, offset, origin);
  return SeekArchiveEntry(file->stream, offset, origin);
}

std::int64_t ReadFileViaArchive(void* buffer, std::int64_t itemSize, std::int64_t itemCount,
                                FileStreamHandle handle) {
  DataArchiveFile* file = EntryOf(handle);
  if (file == nullptr) return -1;
  // Plain files get the arguments unchecked. Archive reads reject negative sizes, return 0 for
  // empty requests and return -1 when the byte count would overflow int64.
  if (!file->inArchive) return ReadPlainFile(buffer, itemSize, itemCount, file->plainFile);
  if (itemSize < 0 || itemCount < 0) return -1;
  if (itemSize == 0 || itemCount == 0) return 0;
  if (buffer == nullptr || itemCount > std::numeric_limits<std::int64_t>::max() / itemSize) {
    return -1;
  }
  const std::int64_t read = ReadArchiveEntry(
      file->stream, buffer,
      static_cast<std::uint64_t>(itemSize) * static_cast<std::uint64_t>(itemCount));
  // Bytes read are turned back into whole items: if 10 items of 4 bytes are asked for and 38 bytes
  // are read, 9 is returned.
  return read < 0 ? -1 : read / itemSize;
}

int CheckFileEndViaArchive(FileStreamHandle handle) {
  DataArchiveFile* file = EntryOf(handle);
  if (file == nullptr) return -1;
  if (!file->inArchive) return CheckPlainFileEnd(file->plainFile);
  return CheckArchiveEntryEnd(file->stream);
}

int CheckFileIdleViaArchive(FileStreamHandle handle) {
  DataArchiveFile* file = EntryOf(handle);
  if (file == nullptr) return -1;
  if (!file->inArchive) return CheckPlainFileIdle(file->plainFile);
  return CheckArchiveEntryIdle(file->stream);
}

int IsFileInArchive(FileStreamHandle handle) {
  DataArchiveFile* file = EntryOf(handle);
  if (file == nullptr) return -1;
  // Returns 1 for an archive entry, 0 for a plain file and -1 for an unknown handle.
  return file->inArchive ? 1 : 0;
}

// Directory calls go straight to the disk; archives take no part in the current directory.
int SetDirectoryViaArchive(std::u16string_view path) { return ChangeCurrentDirectory(path); }

int GetDirectoryViaArchive(std::u16string* folder) { return QueryCurrentDirectory(folder); }

int GetDirectoryBoundedViaArchive(std::u16string* folder, std::size_t capacity) {
  if (QueryCurrentDirectory(folder) != 0) return -1;
  // The capacity counts a terminator, so a 10-unit folder needs 11; when it does not fit, the
  // folder is cleared and -1 is returned.
  if (folder->size() + 1 > capacity) {
    folder->clear();
    return -1;
  }
  return 0;
}

void FillRecord(const ArchiveFindRecord& from, FindRecord* record) {
  if (record == nullptr) return;
  record->name = from.name;
  record->isFolder = from.isFolder;
  record->size = from.size;
  // A zero file time stands for none and gives an empty LocalDate instead of a converted one.
  record->creationTime =
      from.creationTime != 0 ? ConvertFileTimeToLocalDate(from.creationTime) : LocalDate{};
  record->lastWriteTime =
      from.lastWriteTime != 0 ? ConvertFileTimeToLocalDate(from.lastWriteTime) : LocalDate{};
}

ArchiveLayerFind* FindOf(FileFindHandle handle) {
  ArchiveLayerState& layer = ArchiveLayer();
  // Find handles are the vector index plus one, so 0 and handles past the end give null, as does
  // the emptied entry of a closed find.
  if (handle == 0 || handle > layer.finds.size()) return nullptr;
  return layer.finds[handle - 1].get();
}

FileFindHandle FindFirstViaArchive(std::u16string_view pattern, FindRecord* record) {
  EnsureArchiveLayer();
  ArchiveLayerState& layer = ArchiveLayer();
  std::lock_guard guard(layer.lock);
  auto find = std::make_unique<ArchiveLayerFind>();
  int slot = -1;
  std::string inner;
  // When no archive serves the pattern, the disk is listed and fills the record itself. Otherwise
  // the archive find keeps the slot reference until FindCloseViaArchive.
  if (ResolveArchivePath(pattern, &slot, &inner) != 0) {
    find->plainFind = FindFirstPlainFile(pattern, record);
    if (find->plainFind == kFailedFileFind) return kFailedFileFind;
  } else {
    // The archive alone is listed; the disk is not looked at.
    ArchiveFindRecord first;
    find->archiveFind = FindFirstInArchive(*layer.slots[slot]->archive, inner, first);
    if (!find->archiveFind) {
      // With no match, the reference taken by ResolveArchivePath goes back.
      ReleaseArchiveSlot(slot);
      return kFailedFileFind;
    }
    find->inArchive = true;
    find->slot = slot;
    FillRecord(first, record);
  }
  std::size_t index = 0;
  while (index < layer.finds.size() && layer.finds[index]) ++index;
  // The first empty entry is reused, or else one is appended. Entries are only emptied and never
  // removed, so open handles keep their index.
  if (index == layer.finds.size()) layer.finds.emplace_back();
  layer.finds[index] = std::move(find);
  return static_cast<FileFindHandle>(index + 1);
}

int FindNextViaArchive(FileFindHandle handle, FindRecord* record) {
  std::lock_guard guard(ArchiveLayer().lock);
  ArchiveLayerFind* find = FindOf(handle);
  if (find == nullptr) return -1;
  if (!find->inArchive) return FindNextPlainFile(find->plainFind, record);
  ArchiveFindRecord next;
  if (FindNextInArchive(*find->archiveFind, next) != 0) return -1;
  FillRecord(next, record);
  return 0;
}

int FindCloseViaArchive(FileFindHandle handle) {
  std::lock_guard guard(ArchiveLayer().lock);
  ArchiveLayerFind* find = FindOf(handle);
  if (find == nullptr) return -1;
  if (find->inArchive) {
    ReleaseArchiveSlot(find->slot);
  } else {
    CloseFindPlainFile(find->plainFind);
  }
  // The entry is emptied in place, and FindFirstViaArchive may hand out its index again.
  ArchiveLayer().finds[handle - 1].reset();
  return 0;
}

// This is positional aggregate initialisation, so the order must match the members of
// FileStreamFunctions.
constexpr FileStreamFunctions kArchiveFileStreamFunctions{
    &OpenFileViaArchive,
    &CloseFileViaArchive,
    &TellFileViaArchive,
    &SeekFileViaArchive,
    &ReadFileViaArchive,
    &CheckFileEndViaArchive,
    &CheckFileIdleViaArchive,
    &IsFileInArchive,
    &SetDirectoryViaArchive,
    &GetDirectoryViaArchive,
    &GetDirectoryBoundedViaArchive,
    &FindFirstViaArchive,
    &FindNextViaArchive,
    &FindCloseViaArchive,
};

}  // namespace

// The table is a namespace-scope constant, so the returned reference stays valid for the whole
// program.
const FileStreamFunctions& GetArchiveFileStreamFunctions() { return kArchiveFileStreamFunctions; }
