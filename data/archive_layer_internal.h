// The archive layer's state and the operations its stream functions share.
// Only data/archive_layer*.cpp include this.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/archive.h"
#include "data/archive_entry.h"
#include "data/archive_find.h"
#include "data/archive_layer.h"

struct ArchiveSettings {
  std::u16string extension;  // empty: kDefaultArchiveExtension
  std::optional<std::string> keyText;
  int priority = 0;
  bool useArchive = false;
};

struct ArchiveSlot {
  int referenceCount = 0;
  std::unique_ptr<DataArchive> archive;
  std::u16string path;  // the archive file's full path as it was opened
};

struct DataArchiveFile {
  bool inArchive = false;
  FileStreamHandle plainFile = 0;
  int slot = -1;
  ArchiveEntryStream stream;
};

struct ArchiveLayerFind {
  bool inArchive = false;
  int slot = -1;
  std::unique_ptr<ArchiveFind> archiveFind;
  FileFindHandle plainFind = kFailedFileFind;
};

struct ArchiveLayerState {
  std::recursive_mutex lock;
  bool initialized = false;
  ArchiveSettings settings;
  std::array<std::unique_ptr<ArchiveSlot>, kArchiveSlotCount> slots;
  int liveSlots = 0;
  // The live slots by their path in upper case (paths match ASCII case aside).
  std::unordered_map<std::u16string, int> slotByUpperPath;
  std::vector<std::unique_ptr<DataArchiveFile>> files;  // kArchiveLayerFileCount entries
  int openFiles = 0;
  std::size_t lowestFreeFile = 0;  // no entry below it is empty
  // The last archive found by scanning a path: its full path, the length of
  // its folder prefix (the path without dot and extension), its slot.
  std::u16string cachePath;
  std::size_t cachePrefixLength = 0;
  int cacheSlot = -1;
  // Whether the remembered missing paths took in the changes on disk since
  // the current resolution began (once per resolution: it is a system call),
  // and their count of forgettings then.
  bool missingPathsFresh = false;
  std::uint64_t missingPathsForgettings = 0;
  // Whether the last OpenArchiveByPath failed on a path known missing.
  bool lastOpenKnownMissing = false;
  // Counts every slot filled or freed.
  std::uint64_t slotChanges = 0;
  // The folder (full path without its last component) of the last scan that
  // found no archive because every candidate was known missing, with the
  // extension and the counts it held for. A path in the same folder finds
  // nothing either while they stay the same.
  std::u16string noArchiveFolder;
  std::u16string noArchiveExtension;
  std::uint64_t noArchiveForgettings = 0;
  std::uint64_t noArchiveSlotChanges = 0;
  std::vector<std::unique_ptr<ArchiveLayerFind>> finds;  // index + 1 is the find handle
};

ArchiveLayerState& ArchiveLayer();

// Initialises the layer when it is not yet. Takes the lock.
void EnsureArchiveLayer();

// The archive that serves `path` and the path inside it (upper case, in the
// archive's name code page): a reference is taken for the caller. 0 / -1.
// The caller holds the lock.
int ResolveArchivePath(std::u16string_view path, int* slot, std::string* innerPath);

// The slot of the open archive with this path (ASCII case aside), with one
// more reference, or a newly opened one with one reference; -1 when it cannot
// be opened. The caller holds the lock.
int OpenArchiveByPath(std::u16string_view archivePath, bool toMemory, int async, int slotHint);

// Drops one reference (never below 0).
void ReleaseArchiveSlot(int slot);

// Closes every archive without references (every one with `all`) and frees
// its slot; the number of live slots looked at. The caller holds the lock.
int CloseIdleArchives(bool all);

// The slot whose path equals `archivePath` (ASCII case aside), or -1.
int FindOpenArchive(std::u16string_view archivePath);
