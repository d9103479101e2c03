// Makes the plain-file layer's reads fail while the object lives, as a disk
// with bad sectors would: every file gives its bytes before `from`, and a
// read at or past it fails with EIO (a read that spans `from` first gives the
// bytes before it, as the system does).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/plain_files.h"

namespace zark::test {

class ScopedFailingDisk {
 public:
  explicit ScopedFailingDisk(off_t from) {
    from_ = from;
    SetPlainFileSystemReadForTests(&Read);
  }
  ~ScopedFailingDisk() { SetPlainFileSystemReadForTests(nullptr); }
  ScopedFailingDisk(const ScopedFailingDisk&) = delete;
  ScopedFailingDisk& operator=(const ScopedFailingDisk&) = delete;

 private:
  static ssize_t Read(int fd, void* buffer, size_t count, off_t offset) {
    if (offset >= from_) {
      errno = EIO;
      return -1;
    }
    return pread(fd, buffer, std::min(count, static_cast<size_t>(from_ - offset)), offset);
  }
  static inline off_t from_ = 0;
};

}  // namespace zark::test
