#include "save/save_manager.h"

#include <utility>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/int_range.h"
#include "common/paths.h"
#include "common/string_utils.h"
#include "common/variable_ids.h"
#include "data/damaged_data_file.h"
#include "platform/files/file_layer.h"
#include "platform/files/files.h"
#include "save/save_file.h"

SaveManager gSaveManager;

namespace {

// Self variables of whatever event runs name no variable of a saved state.
bool IsRunningSelfVariable(std::int32_t id) {
  return InRangeFirstCount(id, kRelativeCommonSelfFirst, kRelativeCommonSelfCount);
}
bool IsRunningMapSelfVariable(std::int32_t id) {
  return InRangeFirstCount(id, kRelativeMapSelfFirst, kRelativeMapSelfCount);
}

// Makes the path's snapshot ready for a write when the file could not be
// loaded: fresh records, and an empty file where none stands, so that the
// slot is taken at once. A file with contents that could not be read is
// never written over. One the load left without a word (a save cut short)
// is set aside as a damaged one; false, with the report of a save that
// could not be made, when that fails, or when the load refused the file (one
// that cannot be opened, or a folder in its place) and could not set it
// aside.
bool PrepareFreshWrite(const std::string& path) {
  const bool refused = gSaveManager.IsMissing(path);
  (void)gSaveManager.FreshSnapshotFor(path);
  if (FileOrFolderExists(path)) {
    if (GetFileSizeByPath(path) == 0) return true;
    if (refused || RenameDamagedFile(path).empty()) {
      ReportSaveNotWritten(path);
      return false;
    }
    ReportDamagedSave(path);
  }
  const std::string folder = ProgramFolder();
  if (!folder.empty()) (void)CreateSubfolders(ReplaceAll(path, folder, ""), folder);
  if (!OpenStdioFile(path, "wb")) ReportSaveNotWritten(path);
  return true;
}

// Steps 2 to 5 of both writes: the load, the fresh start where it failed,
// the assignment, and the write at the frame's end.
template <typename Assign>
void WriteSaved(int slot, const std::string& name, Assign assign) {
  (void)LoadGame(slot, false, false, name);
  const std::string path = SaveFilePath(slot, name);
  bool writable = true;
  if (!gSaveManager.IsCachedValid(path)) writable = PrepareFreshWrite(path);
  assign(gSaveManager.SnapshotFor(path));
  if (!writable) return;
  MarkSaveFilePending(path);
  gSaveManager.fileMissing[path] = false;
  gSaveManager.cachedValid[path] = true;
}

}  // namespace

SaveManager& SaveManager::operator=(SaveManager&& other) noexcept {
  if (this == &other) return *this;
  for (auto& [path, snapshot] : snapshots) DropSnapshot(snapshot);
  snapshots = std::move(other.snapshots);
  cachedValid = std::move(other.cachedValid);
  fileMissing = std::move(other.fileMissing);
  currentPath = std::move(other.currentPath);
  pendingWrites = std::move(other.pendingWrites);
  return *this;
}

void SaveManager::Clear() {
  for (auto& [path, snapshot] : snapshots) DropSnapshot(snapshot);
  snapshots.clear();
  cachedValid.clear();
  fileMissing.clear();
}

GameSnapshot& SaveManager::FreshSnapshotFor(const std::string& path) {
  GameSnapshot& snapshot = snapshots[path];
  DropSnapshot(snapshot);
  snapshot = MakeFreshSnapshot();
  return snapshot;
}

GameSnapshot& SaveManager::SnapshotFor(const std::string& path) {
  auto found = snapshots.find(path);
  if (found == snapshots.end()) found = snapshots.emplace(path, MakeFreshSnapshot()).first;
  return found->second;
}

bool SaveManager::IsCachedValid(const std::string& path) const {
  const auto found = cachedValid.find(path);
  return found != cachedValid.end() && found->second;
}

bool SaveManager::IsMissing(const std::string& path) const {
  const auto found = fileMissing.find(path);
  return found != fileMissing.end() && found->second;
}

void MarkSaveFilePending(const std::string& path) { gSaveManager.pendingWrites[path] = 1; }

void ClearSaveFilePending(const std::string& path) {
  const auto found = gSaveManager.pendingWrites.find(path);
  if (found != gSaveManager.pendingWrites.end()) found->second = 0;
}

bool FlushSaveFiles() {
  std::vector<std::string> pending;
  for (const auto& [path, value] : gSaveManager.pendingWrites) {
    if (value == 1) pending.push_back(path);
  }
  for (const std::string& path : pending) (void)WriteSaveFile(false, path);
  gSaveManager.pendingWrites.clear();
  return true;
}

std::int32_t ReadSavedVariable(int slot, std::int32_t id, const std::string& name) {
  if (slot < 0 || IsRunningMapSelfVariable(id) || IsRunningSelfVariable(id)) return 0;
  if (!LoadGame(slot, false, false, name)) return 0;
  const SaveStateServices& services = CurrentSaveStateServices();
  if (!services.readVariable) return 0;
  return services.readVariable(gSaveManager.SnapshotFor(SaveFilePath(slot, name)), id);
}

std::string ReadSavedString(int slot, std::int32_t id, const std::string& name) {
  if (slot < 0) return TranslateTextUtf8(u"ERROR -1番目以下のデータを読みに行っています");
  if (IsRunningSelfVariable(id)) return {};
  if (!LoadGame(slot, false, false, name)) return {};
  const SaveStateServices& services = CurrentSaveStateServices();
  if (!services.readString) return {};
  return services.readString(gSaveManager.SnapshotFor(SaveFilePath(slot, name)), id);
}

void WriteSavedVariable(int slot, std::int32_t id, std::int32_t value, const std::string& name) {
  if (slot < 0 || IsRunningMapSelfVariable(id) || IsRunningSelfVariable(id)) return;
  WriteSaved(slot, name, [&](GameSnapshot& snapshot) {
    const SaveStateServices& services = CurrentSaveStateServices();
    if (services.assignVariable) services.assignVariable(snapshot, id, value);
  });
}

void WriteSavedString(int slot, std::int32_t id, const std::string& text, const std::string& name) {
  if (slot < 0 || IsRunningSelfVariable(id)) return;
  WriteSaved(slot, name, [&](GameSnapshot& snapshot) {
    const SaveStateServices& services = CurrentSaveStateServices();
    if (services.assignString) services.assignString(snapshot, id, text);
  });
}
