#include "shell/run_control.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/messages.h"
#include "shell/common/app_state.h"

namespace {

std::atomic<int> gStopSignal{0};
long gFramesLeft = -1;
long gFramesToRestart = -1;
bool gStopForwarded = false;

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnStopSignal(int signal) { gStopSignal.store(signal, std::memory_order_relaxed); }

long FramesFromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return -1;
  char* end = nullptr;
  const long frames = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && frames >= 0 ? frames : -1;
}

}  // namespace

void InstallRunControl() {
  gFramesLeft = FramesFromEnvironment("ZARK_EXIT_AFTER_FRAMES");
  gFramesToRestart = FramesFromEnvironment("ZARK_TITLE_RESTART_AFTER_FRAMES");
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // The first signal asks for the orderly end; the handler then falls back to
  // the default, so a second one ends the process.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void ForwardStopRequests() {
  if (gStopForwarded || gStopSignal.load(std::memory_order_relaxed) == 0) return;
  gStopForwarded = true;
  RequestWindowClose();
}

void NoteGameFrameDone() {
  if (gFramesToRestart > 0 && --gFramesToRestart == 0) {
    gFramesToRestart = -1;
    gSceneNumber = 0;
  }
  if (gFramesLeft < 0) return;
  if (gFramesLeft > 0) --gFramesLeft;
  if (gFramesLeft == 0) {
    gFramesLeft = -1;
    RequestWindowClose();
  }
}
