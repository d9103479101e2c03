/*
 * Maps Windows paths onto a case-sensitive disk. An access call tries the spelling as given. Only
 * when that misses are components matched one by one through FindEntryIgnoringCase, starting from
 * the deepest prefix that exists. The path for a new entry resolves its parent that way and keeps
 * the new name's case. Name ordering and wildcard matching for listings upper-case ASCII only.
 */
#include "platform/files/windows_paths.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files/folder_name_cache.h"

namespace {

// UTF-8 sequence bytes are 0x80 or above and pass through unchanged.
char UpperAsciiByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// On failure access leaves errno set, and ResolveExistingPath reads it.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string Join(const std::string& folder, std::string_view name) {
  // An empty folder stands for the start of a relative path, so the name comes back bare.
  if (folder.empty()) return std::string(name);
  std::string joined = folder;
  if (joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

// The entry of `folder` that `component` names, whatever its ASCII case and,
// for the name a path ends in, the dots and spaces that end it (Windows
// drops those only there).
std::optional<std::string> FindEntryAsWindows(const std::string& folder, std::string_view component,
                                              bool last) {
  if (std::optional<std::string> entry = FindEntryIgnoringCase(folder, component)) return entry;
  if (!last) return std::nullopt;
  const std::string_view trimmed = WithoutTrailingDotsAndSpaces(component);
  // Nothing was trimmed, so nothing else is left to try. Otherwise "notes.txt. " is tried as
  // "notes.txt", first exactly and then in any case.
  if (trimmed.size() == component.size()) return std::nullopt;
  if (Exists(Join(folder, trimmed))) return std::string(trimmed);
  return FindEntryIgnoringCase(folder, trimmed);
}

std::optional<std::string> ResolveByComponents(const std::string& path) {
  const std::string root = path.front() == '/' ? "/" : "";
  const std::vector<std::string_view> components = SplitComponents(path);
  // Join drops a trailing separator, so it is put back at the end, but only for a path that has
  // components.
  const bool trailingSeparator = path.back() == '/' && !components.empty();

  // Most wrong-case paths go wrong near their end: start from the deepest
  // prefix that exists as written.
  std::size_t first = 0;
  std::string resolved = root;
  // Tries prefixes of size-1 down to 1 components, since the caller already tried the whole path.
  // For "a/B/c" with only "a/b" on disk, "a/B" fails and "a" exists, so the walk starts at "B".
  for (std::size_t count = components.size(); count-- > 1;) {
    std::string prefix = root;
    for (std::size_t i = 0; i < count; ++i) prefix = Join(prefix, components[i]);
    if (Exists(prefix)) {
      first = count;
      resolved = std::move(prefix);
      break;
    }
  }
  for (std::size_t i = first; i < components.size(); ++i) {
    const std::string_view component = components[i];
    std::string exact = Join(resolved, component);
    if (component == "." || component == ".." || Exists(exact)) {
      resolved = std::move(exact);
      continue;
    }
    const std::optional<std::string> entry =
        FindEntryAsWindows(resolved, component, i + 1 == components.size() && !trailingSeparator);
    if (!entry) return std::nullopt;
    resolved = Join(resolved, *entry);
  }
  if (resolved.empty()) return std::nullopt;
  if (trailingSeparator && resolved.back() != '/') resolved.push_back('/');
  return resolved;
}

}  // namespace

std::string_view WithoutTrailingDotsAndSpaces(std::string_view name) {
  // A name of only dots and spaces (npos) stays whole; "a. ." becomes "a".
  if (name == "." || name == "..") return name;
  const std::size_t last = name.find_last_not_of(". ");
  return last == std::string_view::npos ? name : name.substr(0, last + 1);
}

std::string ToSlashSeparators(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

char16_t UpperAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAsciiByte(a[i]) != UpperAsciiByte(b[i])) return false;
  }
  return true;
}

bool IsListedBefore(std::u16string_view a, std::u16string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char16_t ua = UpperAscii(a[i]);
    const char16_t ub = UpperAscii(b[i]);
    if (ua != ub) return ua < ub;
  }
  // Names equal after upper-casing up to the shorter length put the shorter first, then compare
  // exact code units, so "AB" comes before "ab". "a", upper-cased to 0x41, comes before "_"
  // (0x5F).
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  // starAt is the last "*" seen, and resumeAt is where in the name it began absorbing; only that
  // star backtracks.
  std::size_t starAt = std::u16string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() &&
               (pattern[p] == u'?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++n;
      ++p;
    } else if (starAt != std::u16string_view::npos) {
      // Let the last "*" take one more character and try again from there.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Example: "ab.txt" against "*.txt" slides the star over "a" and "b", then matches ".txt". "?"
  // counts code units, so a surrogate pair needs two.
  return p == pattern.size();
}

std::optional<std::string> ResolveExistingPath(std::string_view path) {
  std::string slashed = ToSlashSeparators(path);
  // An embedded NUL would cut the path short in the system calls.
  if (slashed.empty() || slashed.find('\0') != std::string::npos) return std::nullopt;
  if (Exists(slashed)) return slashed;
  // Only a missing entry or a non-folder on the way can mean another spelling exists; permission,
  // loop or length errors end the search.
  if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
  return ResolveByComponents(slashed);
}

std::optional<std::string> ResolvePathForCreation(std::string_view path) {
  std::string slashed = ToSlashSeparators(path);
  while (slashed.size() > 1 && slashed.back() == '/') slashed.pop_back();
  if (slashed.empty() || slashed.find('\0') != std::string::npos) return std::nullopt;
  if (std::optional<std::string> existing = ResolveExistingPath(slashed)) return existing;
  const std::size_t slash = slashed.rfind('/');
  // A bare name lies in the current folder and is only trimmed, e.g. "log. " becomes "log".
  if (slash == std::string::npos) return std::string(WithoutTrailingDotsAndSpaces(slashed));
  const std::string_view name =
      WithoutTrailingDotsAndSpaces(std::string_view(slashed).substr(slash + 1));
  const std::string parent = slash == 0 ? "/" : slashed.substr(0, slash);
  const std::optional<std::string> resolvedParent = ResolveExistingPath(parent);
  if (!resolvedParent) return std::nullopt;
  return Join(*resolvedParent, name);
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    // Empty runs are skipped: "/a//b\" gives "a" and "b". The views point into `path`, which must
    // outlive them.
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}
