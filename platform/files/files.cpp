/*
 * Carries out file and folder operations on the disk: existence checks, creating and removing
 * folders, copying, deleting, renaming, opening stdio streams and asking for free space. Each call
 * maps its UTF-8 Windows path to a real path first. Names that must already be there use the
 * existing-path lookup, and names about to be made use the creation lookup. An overwriting copy
 * goes through StagedFile, so the old file is replaced in one step. A rename never replaces: it
 * uses renameat2 and falls back to a hard link. No state is kept between calls.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files/file_replace.h"
#include "platform/files/windows_paths.h"

namespace {

// Keeps writing after short writes and retries on EINTR. Any other error gives false, and some
// bytes may already have been written.
bool WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool CopyContents(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    // Copies in 64 KB pieces until read returns 0 at the end of the source. A read or write error
    // fails the copy.
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    if (!WriteAll(to, buffer, static_cast<std::size_t>(got))) return false;
  }
}

// Without renameat2 support in the file system: a hard link fails on an
// existing name just as atomically. Folders cannot be linked; for them only
// the check before the rename remains.
bool RenameByLink(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) {
    // When the old name cannot be removed, the new link is taken away again, so the file stays
    // under its original name only.
    if (unlink(from.c_str()) == 0) return true;
    unlink(to.c_str());
    return false;
  }
  // Only these errors mean linking is refused or unsupported for this entry. For them a plain file
  // gives false; only a folder goes on to the rename below.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return false;
  struct stat info {};
  if (stat(from.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // Any answer from access other than "no such entry", including another error, refuses the
  // rename.
  if (access(to.c_str(), F_OK) == 0 || errno != ENOENT) return false;
  return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool FileOrFolderExists(std::string_view utf8Path) {
  return ResolveExistingPath(utf8Path).has_value();
}

bool FileExists(std::string_view utf8Path) {
  const std::optional<std::string> path = ResolveExistingPath(utf8Path);
  struct stat info {};
  // stat follows symbolic links, so a link that leads to a plain file counts, while a folder does
  // not.
  return path && stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CreateFolder(std::string_view utf8Path) {
  const std::optional<std::string> target = ResolvePathForCreation(utf8Path);
  if (!target) return false;
  if (mkdir(target->c_str(), 0777) == 0) return true;
  struct stat info {};
  // A folder already there counts as made. A file of that name, or any other mkdir error, gives
  // false.
  return errno == EEXIST && stat(target->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CopyFile(std::string_view fromUtf8, std::string_view toUtf8, bool overwrite) {
  const std::optional<std::string> from = ResolveExistingPath(fromUtf8);
  const std::optional<std::string> to = ResolvePathForCreation(toUtf8);
  if (!from || !to) return false;
  const int source = open(from->c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  struct stat sourceInfo {};
  if (fstat(source, &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode)) {
    close(source);
    return false;
  }
  struct stat targetInfo {};
  // A target that is the source itself is refused even with overwrite. This is checked by device
  // and inode after following links, so it also catches a hard link or another spelling of the
  // same file. A folder target is refused too.
  if (stat(to->c_str(), &targetInfo) == 0) {
    const bool same =
        targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino;
    if (!overwrite || same || S_ISDIR(targetInfo.st_mode)) {
      close(source);
      return false;
    }
  }
  if (overwrite) {
    // Written beside the old file and renamed over it: a hard link there
    // keeps its shared contents, a link is replaced rather than followed,
    // and a failed copy leaves the old file.
    StagedFile staged;
    bool copied = staged.Begin(toUtf8);
    char buffer[1 << 16];
    while (copied) {
      const ssize_t got = read(source, buffer, sizeof buffer);
      // A read cut short by a signal is retried. A result of 0 marks a complete copy. A negative
      // result fails the copy, and StagedFile's destructor then drops the temporary file.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        copied = got == 0;
        break;
      }
      copied = staged.Write(buffer, static_cast<std::size_t>(got));
    }
    close(source);
    return copied && staged.Commit(false);
  }
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  // The file is created exclusively, so a name that appeared since the check above fails here. The
  // new file takes the source's permission bits, subject to the umask.
  const int target = open(to->c_str(), flags, sourceInfo.st_mode & 0777);
  if (target < 0) {
    close(source);
    return false;
  }
  bool copied = CopyContents(source, target);
  close(source);
  if (close(target) != 0) copied = false;
  // A failed copy leaves no partial file under the target name.
  if (!copied) unlink(to->c_str());
  return copied;
}

bool DeleteFile(std::string_view utf8Path) {
  const std::optional<std::string> path = ResolveExistingPath(utf8Path);
  if (!path) return false;
  // A read-only file stays, as the system calls the games were made for
  // refuse it; unlinking would pass over the file's own permission.
  struct stat status {};
  // lstat looks at the entry itself, so a symbolic link is removed even when the file it leads to
  // is read-only.
  if (lstat(path->c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      (status.st_mode & 0222) == 0) {
    return false;
  }
  return unlink(path->c_str()) == 0;
}

bool RemoveFolder(std::string_view utf8Path) {
  const std::optional<std::string> path = ResolveExistingPath(utf8Path);
  // rmdir removes only an empty folder.
  return path && rmdir(path->c_str()) == 0;
}

bool RenameFile(std::string_view fromUtf8, std::string_view toUtf8) {
  const std::optional<std::string> from = ResolveExistingPath(fromUtf8);
  if (!from || FileOrFolderExists(toUtf8)) return false;
  const std::optional<std::string> to = ResolvePathForCreation(toUtf8);
  if (!to) return false;
  // The check above sees other letter cases; this refuses, without a race, a
  // name that appeared since.
  if (renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // Only these errors mean renameat2 or its flag is unsupported. Any other refusal, such as EEXIST
  // for a target that exists, ends the call here.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  return RenameByLink(*from, *to);
}

StdioFile OpenStdioFile(std::string_view utf8Path, const char* mode) {
  if (mode == nullptr || mode[0] == '\0') return nullptr;
  // A mode starting with 'r' needs the file to exist already. Writing and appending modes resolve
  // the name for creation instead.
  const std::optional<std::string> path =
      mode[0] == 'r' ? ResolveExistingPath(utf8Path) : ResolvePathForCreation(utf8Path);
  if (!path) return nullptr;
  return StdioFile(std::fopen(path->c_str(), mode));
}

std::optional<std::uint64_t> FreeDiskSpace(std::string_view utf8Path) {
  if (const char* injected = std::getenv("ZARK_FREE_DISK_SPACE");
      injected != nullptr && *injected != '\0') {
    char* end = nullptr;
    const unsigned long long bytes = std::strtoull(injected, &end, 10);
    // An environment value that begins with a number is returned instead of asking the file
    // system; for example, "5000" gives 5000 bytes.
    if (end != injected) return bytes;
  }
  // Falls back to the path exactly as given when it cannot be resolved for creation.
  std::string folder = ResolvePathForCreation(utf8Path).value_or(std::string(utf8Path));
  for (;;) {
    const std::size_t slash = folder.rfind('/');
    // Moves up one folder on each pass until statvfs succeeds. For example, "a/b/c.txt" tries
    // "a/b", then "a", then "."; a name without a slash tries "." only.
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
    struct statvfs disk {};
    if (statvfs(folder.c_str(), &disk) == 0) {
      // Multiplies the blocks free to an unprivileged process by the fragment size; for example,
      // 1000 × 4096 gives 4,096,000 bytes.
      return static_cast<std::uint64_t>(disk.f_bavail) * static_cast<std::uint64_t>(disk.f_frsize);
    }
    if (folder == "." || folder == "/") return std::nullopt;
  }
}
