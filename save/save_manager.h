// The save cache: one snapshot per save-file path, so that events read and
// write single variables of save files without loading them into the running
// game, and the writes those make are written once at the frame's end.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "save/snapshot.h"

struct SaveManager {
  SaveManager() = default;
  SaveManager(const SaveManager&) = default;
  SaveManager(SaveManager&&) = default;
  SaveManager& operator=(const SaveManager&) = default;
  // A manager replaced (at a title build) hands the room of its snapshots to
  // their parts (DropSnapshot), for the loads that follow.
  SaveManager& operator=(SaveManager&& other) noexcept;
  ~SaveManager() = default;

  // The cached snapshot of each save file, by full path.
  std::map<std::string, GameSnapshot> snapshots;
  // True when the cached snapshot holds the file's current content (read
  // completely, or just written).
  std::map<std::string, bool> cachedValid;
  // True when the last attempt to open the file failed.
  std::map<std::string, bool> fileMissing;
  // The path of the file being read (a foreign or damaged file is renamed).
  std::string currentPath;
  // 1 when the cached snapshot has changes not yet written to its file.
  std::map<std::string, std::int32_t> pendingWrites;

  // Empties the snapshots (their room handed on) and their flags; pending
  // writes and the current path stay.
  void Clear();
  // The path's snapshot, a fresh one made when there is none.
  GameSnapshot& SnapshotFor(const std::string& path);
  // The path's snapshot replaced by a fresh one; the one it replaces hands
  // its room on first, so the fresh one and the next read may use it.
  GameSnapshot& FreshSnapshotFor(const std::string& path);
  bool IsCachedValid(const std::string& path) const;
  bool IsMissing(const std::string& path) const;
};

// Replaced by a fresh manager at every title build.
extern SaveManager gSaveManager;

void MarkSaveFilePending(const std::string& path);
void ClearSaveFilePending(const std::string& path);
// Writes the cached snapshot of every pending path, in path order, without
// reports; then forgets every pending entry, also those whose write failed
// (the cache keeps their changes for the next save or write). True.
bool FlushSaveFiles();

// Single variables of save files (the save-data commands). A slot below 0
// names no file: reads give 0 (a text read the catalogue's error text) and
// writes do nothing. The running event's self variables (1100000 to
// 1199999 and 1600000 to 1699999 for numbers, 1600000 to 1699999 for texts)
// belong to no save: reads give 0 or the empty text, writes do nothing.
// A file that cannot be loaded reads as 0 or the empty text.
std::int32_t ReadSavedVariable(int slot, std::int32_t id, const std::string& name);
std::string ReadSavedString(int slot, std::int32_t id, const std::string& name);
// A write to a file that cannot be loaded starts from a fresh game's values;
// where no file stands it creates the file empty at once (so that the slot
// is taken) and the whole save is written at the frame's end. Where a file
// stands that could not be read (another game's or a damaged file whose
// renaming failed), the write stays in the cache and is never written over it.
void WriteSavedVariable(int slot, std::int32_t id, std::int32_t value, const std::string& name);
void WriteSavedString(int slot, std::int32_t id, const std::string& text, const std::string& name);
