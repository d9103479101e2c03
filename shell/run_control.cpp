#include "shell/run_control.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/messages.h"

namespace {

std::atomic<int> gStopSignal{0};
long gFramesLeft = -1;
bool gStopForwarded = false;

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

void OnStopSignal(int signal) { gStopSignal.store(signal, std::memory_order_relaxed); }

}  // namespace

void InstallRunControl() {
  if (const char* text = std::getenv("ZARK_EXIT_AFTER_FRAMES")) {
    char* end = nullptr;
    const long frames = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && frames >= 0) gFramesLeft = frames;
  }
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
  if (gFramesLeft < 0) return;
  if (gFramesLeft > 0) --gFramesLeft;
  if (gFramesLeft == 0) {
    gFramesLeft = -1;
    RequestWindowClose();
  }
}
