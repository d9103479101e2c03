/*
 * Walks a Windows relative path below a folder one entry at a time. lstat shows each link without
 * following it, realpath tells where the link ends, and the windows_paths.h lookups find entries
 * spelt in another case.
 */
#include "platform/files/symbolic_links.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/folder_name_cache.h"
#include "platform/files/windows_paths.h"

namespace {

// realpath with a null buffer returns a malloc'd string, hence the free. It fails on a missing,
// dangling or looping path.
std::optional<std::string> RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// Prefixes match only at a component boundary: root "/g/a" contains "/g/a" and "/g/a/x" but not
// "/g/ab".
bool IsInside(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

std::string Join(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  if (joined.empty() || joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

}  // namespace

bool HasLinkLeadingOutside(std::string_view folderUtf8, std::string_view relativeUtf8) {
  const std::optional<std::string> folder = ResolveExistingPath(folderUtf8);
  if (!folder) return true;
  const std::optional<std::string> root = RealPath(*folder);
  if (!root) return true;

  // The walk runs over real paths, so the prefix test against the real root compares like with
  // like.
  std::string current = *root;
  for (const std::string_view component : SplitComponents(relativeUtf8)) {
    if (component == ".") continue;
    if (component == "..") {
      const std::size_t slash = current.rfind('/');
      // ".." drops the last component of the path so far; from "/x" it gives "/", never an empty
      // string.
      current = slash == 0 || slash == std::string::npos ? "/" : current.substr(0, slash);
      continue;
    }
    std::string entry = Join(current, component);
    struct stat info {};
    if (lstat(entry.c_str(), &info) != 0) {
      const std::optional<std::string> other = FindEntryIgnoringCase(current, component);
      if (!other) return false;
      entry = Join(current, *other);
      if (lstat(entry.c_str(), &info) != 0) return false;
    }
    if (S_ISLNK(info.st_mode)) {
      const std::optional<std::string> target = RealPath(entry);
      if (!target || !IsInside(*target, *root)) return true;
      // Later components are looked up from the link's final target, where the link really leads.
      current = *target;
    } else {
      current = std::move(entry);
    }
  }
  return false;
}

bool IsSymbolicLink(std::string_view utf8Path) {
  std::string path = ToSlashSeparators(utf8Path);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    const std::optional<std::string> resolved = ResolvePathForCreation(path);
    if (!resolved || lstat(resolved->c_str(), &info) != 0) return false;
  }
  return S_ISLNK(info.st_mode);
}
