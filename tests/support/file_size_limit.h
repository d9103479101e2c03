// Makes every write past `bytes` into a file fail while the object lives, as
// a full disk would: the process's file-size limit is lowered and the signal
// the kernel would send for it ignored, so write() reports EFBIG instead.
// With `ignoreSignal` false the signal keeps its default action (it would end
// this process): a player started meanwhile inherits the limit and must
// ignore the signal itself.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace zark::test {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes, bool ignoreSignal = true) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
    rlimit lowered = previous_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

}  // namespace zark::test
