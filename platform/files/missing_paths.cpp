#include "platform/files/missing_paths.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/windows_paths.h"
#include "platform/text/utf.h"

namespace {

// A name appearing (created or moved in) and the folder itself going away
// or being replaced are the changes that can make a path appear. Attribute
// changes are not asked for: a watch for them makes the kernel mark every
// entry it holds in memory under the folder, which in a busy folder such as
// /tmp takes milliseconds; and the way to a remembered path is open (every
// folder reached can be read and searched), so none could matter.
constexpr std::uint32_t kWatchMask =
    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Far more than the folders of a game and their archive names; past it the
// memory simply starts over.
constexpr std::size_t kMaxRemembered = 4096;

// One folder on the way to a remembered path and the name (upper case) taken
// from it.
struct Link {
  int watch = -1;
  std::string upperName;
};

// Lookups by a view, without building a string.
struct PathHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view path) const {
    return std::hash<std::u16string_view>{}(path);
  }
};

struct State {
  std::mutex mutex;
  bool started = false;
  int fd = -1;  // -1: watching is not possible, nothing is remembered
  std::unordered_map<std::u16string, std::vector<Link>, PathHash, std::equal_to<>> missing;
  std::uint64_t forgettings = 0;
};

State& Missing() {
  static State* state = new State;  // outlives every static caller
  return *state;
}

std::string UpperAsciiText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper;
}

void ForgetAll(State& state) {
  state.missing.clear();
  ++state.forgettings;
}

void ForgetWhere(State& state, int watch, const std::string* upperName) {
  const std::size_t erased = std::erase_if(state.missing, [&](const auto& entry) {
    return std::any_of(entry.second.begin(), entry.second.end(), [&](const Link& link) {
      return link.watch == watch && (upperName == nullptr || link.upperName == *upperName);
    });
  });
  if (erased > 0) ++state.forgettings;
}

void TakeEvent(State& state, const inotify_event& event) {
  if ((event.mask & IN_Q_OVERFLOW) != 0) {
    ForgetAll(state);
    return;
  }
  if (event.len > 0) {
    const std::string upper =
        UpperAsciiText(std::string_view(event.name, strnlen(event.name, event.len)));
    ForgetWhere(state, event.wd, &upper);
  } else {
    ForgetWhere(state, event.wd, nullptr);
  }
}

// The caller holds the mutex.
void Drain(State& state) {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = read(state.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;  // nothing more has happened
    if (got <= 0) {
      // Changes can no longer be seen: remember nothing from now on.
      ForgetAll(state);
      close(state.fd);
      state.fd = -1;
      return;
    }
    // The kernel pads each event so that the next one stays aligned.
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      TakeEvent(state, *event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

// Watches the folders on the way to `path` as far as they exist: the links,
// or nothing when a folder that exists cannot be watched, or the deepest one
// cannot be read or searched.
std::optional<std::vector<Link>> WatchTheWay(int fd, const std::string& path) {
  const std::vector<std::string_view> components = SplitComponents(path);
  std::vector<Link> links;
  std::string folder = "/";
  std::string deepest;  // the last folder watched
  std::string given;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const int watch = inotify_add_watch(fd, folder.c_str(), kWatchMask);
    if (watch < 0) {
      // A file where a folder should be holds nothing; its replacement shows
      // in the folder above.
      if (errno == ENOTDIR && i > 0) break;
      return std::nullopt;
    }
    links.push_back({watch, UpperAsciiText(components[i])});
    deepest = folder;
    given += '/';
    given += components[i];
    if (i + 1 == components.size()) break;
    const std::optional<std::string> next = ResolveExistingPath(given);
    if (!next) break;
    folder = *next;
  }
  // A folder that cannot be read or searched may hide the name, and only a
  // change of its attributes would show it: such a path is not remembered.
  if (!links.empty() && access(deepest.c_str(), R_OK | X_OK) != 0) return std::nullopt;
  return links;
}

}  // namespace

std::uint64_t RefreshMissingPaths() {
  State& state = Missing();
  std::lock_guard lock(state.mutex);
  // Without remembered paths the events change nothing; they wait.
  if (state.fd >= 0 && !state.missing.empty()) Drain(state);
  return state.forgettings;
}

bool IsKnownMissingPath(std::u16string_view fullPath) {
  State& state = Missing();
  std::lock_guard lock(state.mutex);
  return !state.missing.empty() && state.missing.contains(fullPath);
}

void RememberMissingPath(std::u16string_view fullPath) {
  const std::string path = ToSlashSeparators(Utf16ToUtf8(fullPath));
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return;
  State& state = Missing();
  std::lock_guard lock(state.mutex);
  if (!state.started) {
    state.started = true;
    state.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  if (state.fd < 0) return;
  // Older events must not forget the path remembered now.
  Drain(state);
  std::optional<std::vector<Link>> links = WatchTheWay(state.fd, path);
  if (!links || links->empty()) return;
  if (ResolveExistingPath(path)) return;
  if (state.missing.size() >= kMaxRemembered) ForgetAll(state);
  state.missing.insert_or_assign(std::u16string(fullPath), std::move(*links));
}

void ForgetMissingPaths() {
  State& state = Missing();
  std::lock_guard lock(state.mutex);
  ForgetAll(state);
}
