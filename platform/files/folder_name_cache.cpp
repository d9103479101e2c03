#include "platform/files/folder_name_cache.h"

#include <dirent.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>

namespace {

// Upper-cased name -> the name on disk.
using FolderNames = std::unordered_map<std::string, std::string>;

// Enough for the folders of a game; past it the memory is simply started over.
constexpr std::size_t kMaxFolders = 256;

std::mutex gCacheMutex;
std::unordered_map<std::string, FolderNames> gFolderNames;

std::string UpperAscii(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

std::string Join(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  if (!joined.empty() && joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

std::optional<FolderNames> ReadFolderNames(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  FolderNames names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    auto [it, inserted] = names.try_emplace(UpperAscii(name), name);
    if (!inserted && name < it->second) it->second = name;
  }
  closedir(dir);
  return names;
}

}  // namespace

std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, std::string_view name) {
  const std::string upper = UpperAscii(name);
  std::optional<std::string> remembered;
  {
    std::lock_guard lock(gCacheMutex);
    const auto folderIt = gFolderNames.find(folder);
    if (folderIt != gFolderNames.end()) {
      const auto nameIt = folderIt->second.find(upper);
      if (nameIt != folderIt->second.end()) remembered = nameIt->second;
    }
  }
  if (remembered && access(Join(folder, *remembered).c_str(), F_OK) == 0) return remembered;

  std::optional<FolderNames> names = ReadFolderNames(folder);
  if (!names) return std::nullopt;
  std::optional<std::string> found;
  if (const auto it = names->find(upper); it != names->end()) found = it->second;
  std::lock_guard lock(gCacheMutex);
  if (gFolderNames.size() >= kMaxFolders && gFolderNames.find(folder) == gFolderNames.end()) {
    gFolderNames.clear();
  }
  gFolderNames[folder] = std::move(*names);
  return found;
}

void ForgetFolderNames() {
  std::lock_guard lock(gCacheMutex);
  gFolderNames.clear();
}
