#include "platform/files/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/windows_paths.h"

namespace {

std::atomic<unsigned> gTemporaryCounter{0};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A fresh name beside the target; O_EXCL below makes a clash (another
// process writing the same file) fail instead of sharing the file.
std::string TemporaryNameFor(const std::string& target) {
  return target + ".tmp-" + std::to_string(getpid()) + "-" +
         std::to_string(gTemporaryCounter.fetch_add(1));
}

// The temporary files of `target` that writes killed part way through left
// behind: names TemporaryNameFor makes for it, of processes that no longer
// run, untouched for a minute (so that a write in progress elsewhere, even
// of a process this one cannot see, is left alone). Each would otherwise
// stay beside the file for good, as large as the file.
void SweepAbandonedTemporaries(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string prefix =
      (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp-";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (!name.starts_with(prefix)) continue;
    // "<process>-<counter>", both in digits.
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    const auto digits = [](std::string_view text) {
      return !text.empty() && text.size() <= 10 &&
             text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) ||
        !digits(rest.substr(dash + 1))) {
      continue;
    }
    const long long process = std::stoll(std::string(rest.substr(0, dash)));
    if (process <= 0 || process > std::numeric_limits<pid_t>::max() || process == getpid()) {
      continue;
    }
    if (kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || now - info.st_mtime < 60) {
      continue;
    }
    (void)unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// Makes the rename itself durable; a failure here leaves a complete file
// under one of the two names, so it is not reported.
void SyncParentFolder(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A file made read-only keeps its contents, as writing it in place would be
// refused: the rename would pass over the file's own permission.
bool KeptFromWriting(const std::string& path, const struct stat& existing) {
  return (existing.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

}  // namespace

bool ReplaceFileContents(std::string_view utf8Path, std::string_view bytes) {
  std::optional<std::string> target = ResolvePathForCreation(utf8Path);
  if (!target) return false;
  // A link is written through: the file it leads to takes the contents and
  // the link stays a link.
  if (char* real = realpath(target->c_str(), nullptr); real != nullptr) {
    target = std::string(real);
    std::free(real);
  }
  struct stat existing {};
  const bool replacing = stat(target->c_str(), &existing) == 0;
  if (replacing && (S_ISDIR(existing.st_mode) || KeptFromWriting(*target, existing))) {
    return false;
  }

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = TemporaryNameFor(*target);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool written = WriteAll(fd, bytes);
  if (written && replacing) written = fchmod(fd, existing.st_mode & 07777) == 0;
  if (written) written = fsync(fd) == 0;
  if (close(fd) != 0) written = false;
  if (!written || std::rename(temporary.c_str(), target->c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  SyncParentFolder(*target);
  SweepAbandonedTemporaries(*target);
  return true;
}

bool StagedFile::Begin(std::string_view utf8Path) {
  Abandon();
  const std::optional<std::string> target = ResolvePathForCreation(utf8Path);
  if (!target) return false;
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    temporary_ = TemporaryNameFor(*target);
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    return false;
  }
  target_ = *target;
  return true;
}

bool StagedFile::Write(const void* bytes, std::size_t size) {
  if (fd_ < 0) return false;
  return WriteAll(fd_, std::string_view(static_cast<const char*>(bytes), size));
}

bool StagedFile::Commit(bool durable) {
  if (fd_ < 0) return false;
  struct stat existing {};
  const bool replacing = lstat(target_.c_str(), &existing) == 0;
  bool written =
      !(replacing && (S_ISDIR(existing.st_mode) ||
                      (S_ISREG(existing.st_mode) && KeptFromWriting(target_, existing))));
  if (written && replacing && S_ISREG(existing.st_mode)) {
    written = fchmod(fd_, existing.st_mode & 07777) == 0;
  }
  if (written && durable) written = fsync(fd_) == 0;
  if (close(fd_) != 0) written = false;
  fd_ = -1;
  if (!written || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  if (durable) SyncParentFolder(target_);
  SweepAbandonedTemporaries(target_);
  return true;
}

void StagedFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool WriteFileStaged(std::string_view utf8Path, std::string_view bytes) {
  StagedFile file;
  return file.Begin(utf8Path) && file.Write(bytes.data(), bytes.size()) && file.Commit(false);
}

int CreateNewFileNoFollow(std::string_view utf8Path) {
  const std::optional<std::string> target = ResolvePathForCreation(utf8Path);
  if (!target) return -1;
  return open(target->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int HoldWrittenFile(int fd) {
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) return -1;
  return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

bool RemoveLeftoverFile(std::string_view utf8Path, int minimumAgeSeconds) {
  const std::optional<std::string> target = ResolvePathForCreation(utf8Path);
  if (!target) return false;
  const int fd = open(target->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat held {};
  struct stat named {};
  const bool removed = fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                       std::time(nullptr) - held.st_mtime >= minimumAgeSeconds &&
                       flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(target->c_str(), &named) == 0 &&
                       named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
                       unlink(target->c_str()) == 0;
  close(fd);
  return removed;
}

bool WriteToFile(int fd, const void* bytes, std::size_t size) {
  return fd >= 0 && WriteAll(fd, std::string_view(static_cast<const char*>(bytes), size));
}

bool CloseFileDescriptor(int fd) { return fd >= 0 && close(fd) == 0; }
