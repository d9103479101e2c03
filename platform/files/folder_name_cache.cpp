#include "platform/files/folder_name_cache.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/text/code_page.h"
#include "platform/text/utf8_step.h"

namespace {

// Upper-cased name -> the name on disk.
using FolderNames = std::unordered_map<std::string, std::string>;

// Which folder a path named, and when its entries last changed. Creating,
// removing or renaming an entry moves the change time, which no program can
// set back, so equal stamps mean the same entries.
struct FolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};

  bool operator==(const FolderStamp& other) const {
    return device == other.device && inode == other.inode &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

struct Folder {
  FolderNames names;
  FolderStamp stamp;
  // The stamp vouches for the names: the folder had not changed for a while
  // when it was read, so a change made after the reading has a later stamp
  // even where the file system keeps coarse times.
  bool settled = false;
};

// How long a folder must have stood unchanged before its reading: file
// systems keep change times in steps of up to two seconds.
timespec gSettleTime{2, 0};

std::optional<FolderStamp> StampOf(const std::string& folder) {
  struct stat info {};
  if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return std::nullopt;
  return FolderStamp{info.st_dev, info.st_ino, info.st_ctim};
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Whether a folder changed at `changed` had stood still for gSettleTime
// when it was read at `read`.
bool SettledBefore(const timespec& changed, const timespec& read) {
  timespec limit = read;
  limit.tv_sec -= gSettleTime.tv_sec;
  limit.tv_nsec -= gSettleTime.tv_nsec;
  if (limit.tv_nsec < 0) {
    limit.tv_nsec += 1000000000;
    --limit.tv_sec;
  }
  return Before(changed, limit);
}

// Enough for the folders of a game; past it the memory is simply started over.
constexpr std::size_t kMaxFolders = 256;

std::mutex gCacheMutex;
std::unordered_map<std::string, Folder> gFolderNames;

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

std::atomic<int> gEntryNameCodePage{932};

bool IsUtf8(std::string_view name) {
  while (!name.empty()) {
    const Utf8Step step = DecodeUtf8Step(name);
    if (!step.valid) return false;
    name.remove_prefix(static_cast<std::size_t>(step.length));
  }
  return true;
}

std::optional<FolderNames> ReadFolderNames(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  FolderNames names;
  std::vector<std::string> otherCodePage;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    auto [it, inserted] = names.try_emplace(UpperAscii(name), name);
    if (!inserted && name < it->second) it->second = name;
    if (!IsUtf8(name)) otherCodePage.emplace_back(name);
  }
  closedir(dir);
  // After every UTF-8 name, so that a name as it reads wins over a
  // converted one.
  const int codePage = gEntryNameCodePage.load();
  for (const std::string& name : otherCodePage) {
    const std::string converted = WideToMultiByte(kCodePageUtf8, MultiByteToWide(codePage, name));
    names.try_emplace(UpperAscii(converted), name);
  }
  return names;
}

}  // namespace

std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, std::string_view name) {
  const std::string upper = UpperAscii(name);
  std::optional<std::string> remembered;
  std::optional<FolderStamp> missingSince;  // the stamp that vouches for a miss
  {
    std::lock_guard lock(gCacheMutex);
    const auto folderIt = gFolderNames.find(folder);
    if (folderIt != gFolderNames.end()) {
      const Folder& known = folderIt->second;
      const auto nameIt = known.names.find(upper);
      if (nameIt != known.names.end()) {
        remembered = nameIt->second;
      } else if (known.settled) {
        missingSince = known.stamp;
      }
    }
  }
  if (remembered && access(Join(folder, *remembered).c_str(), F_OK) == 0) return remembered;

  // Taken before the folder is read: what changes after it moves the stamp.
  const std::optional<FolderStamp> stamp = StampOf(folder);
  if (missingSince && stamp && *stamp == *missingSince) return std::nullopt;

  timespec readAt{};
  clock_gettime(CLOCK_REALTIME, &readAt);
  std::optional<FolderNames> names = ReadFolderNames(folder);
  if (!names) return std::nullopt;
  std::optional<std::string> found;
  if (const auto it = names->find(upper); it != names->end()) found = it->second;
  std::lock_guard lock(gCacheMutex);
  if (gFolderNames.size() >= kMaxFolders && gFolderNames.find(folder) == gFolderNames.end()) {
    gFolderNames.clear();
  }
  Folder& known = gFolderNames[folder];
  known.names = std::move(*names);
  known.stamp = stamp.value_or(FolderStamp{});
  known.settled = stamp && SettledBefore(stamp->changed, readAt);
  return found;
}

std::u16string EntryNameAsGameNamesIt(std::string_view name) {
  return MultiByteToWide(IsUtf8(name) ? kCodePageUtf8 : gEntryNameCodePage.load(), name);
}

void SetEntryNameCodePage(int codePage) {
  if (gEntryNameCodePage.exchange(codePage) != codePage) ForgetFolderNames();
}

void ForgetFolderNames() {
  std::lock_guard lock(gCacheMutex);
  gFolderNames.clear();
}

void SetFolderSettleTimeForTests(timespec settle) {
  std::lock_guard lock(gCacheMutex);
  gSettleTime = settle;
}
