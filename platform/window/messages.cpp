#include "platform/window/messages.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/platform.h"
#include "platform/window/messages_internal.h"
#include "platform/window/sdl_event_observers.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace {

// The wait sleeps in steps of 1 ms until this much is left, then spins, so
// that it ends on time although a sleep may overshoot.
constexpr std::int64_t kSpinMicroseconds = 4000;
constexpr std::int64_t kSleepStepMicroseconds = 1000;

bool gCloseRequested = false;
// Set from a signal handler: only a lock-free atomic store is safe there.
std::atomic<bool> gCloseSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");
// How long the wait for the focus blocks before it looks at that flag again.
constexpr int kInactiveWaitStepMilliseconds = 50;
int gRunWhileInactive = 1;
WindowMessageHook gHook = nullptr;
InactiveWaitHook gInactiveWaitHook = nullptr;
// How often the wait for the focus calls its test hook.
constexpr int kInactiveHookStepMilliseconds = 16;
int gHookHandled = 0;
void* gDialog = nullptr;
std::vector<SdlEventObserver> gObservers;

void HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    gCloseRequested = true;
  } else if (event.type == SDL_WINDOWEVENT) {
    SDL_Window* main = MainSdlWindow();
    if (main != nullptr && event.window.windowID == SDL_GetWindowID(main)) {
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        gCloseRequested = true;
      } else {
        HandleMainWindowEvent(event.window);
      }
    }
  }
  // Copy: an observer may remove itself.
  const std::vector<SdlEventObserver> observers = gObservers;
  for (SdlEventObserver observer : observers) observer(event);
  // A long composition's text is the receiver's to free, once every
  // observer has seen it.
  if (event.type == SDL_TEXTEDITING_EXT) SDL_free(event.editExt.text);
}

// A close a signal handler asked for becomes a close request.
void TakeSignalledClose() {
  if (gCloseSignalled.exchange(false, std::memory_order_relaxed)) gCloseRequested = true;
}

void DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

}  // namespace

int ProcessWindowMessages() {
  TakeSignalledClose();
  if (IsPlatformInitialized()) {
    DrainEvents();
    // The game does not run while inactive: wait here for the focus or a
    // close, a signalled one too (a signal does not end the event wait).
    bool waitBegins = true;
    while (!gCloseRequested && gRunWhileInactive == 0 && IsWindowActive() == 0) {
      if (gInactiveWaitHook != nullptr) {
        gInactiveWaitHook(waitBegins);
        waitBegins = false;
      }
      SDL_Event event;
      const int step = gInactiveWaitHook != nullptr ? kInactiveHookStepMilliseconds
                                                    : kInactiveWaitStepMilliseconds;
      if (SDL_WaitEventTimeout(&event, step) != 0) {
        HandleEvent(event);
        DrainEvents();
      }
      TakeSignalledClose();
    }
  }
  return gCloseRequested ? -1 : 0;
}

bool WasWindowCloseRequested() { return gCloseRequested; }

void RequestWindowClose() {
  if (IsPlatformInitialized()) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    quit.quit.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&quit) == 1) return;
  }
  gCloseRequested = true;
}

void RequestWindowCloseFromSignal() { gCloseSignalled.store(true, std::memory_order_relaxed); }

void SetRunWhileInactive(int flag) { gRunWhileInactive = flag != 0 ? 1 : 0; }
int GetRunWhileInactive() { return gRunWhileInactive; }

void WaitMilliseconds(int milliseconds) {
  PlatformClock& clock = CurrentPlatformClock();
  const std::int64_t end = clock.NowMicroseconds() + std::int64_t{milliseconds} * 1000;
  for (;;) {
    if (ProcessWindowMessages() != 0) return;
    const std::int64_t remaining = end - clock.NowMicroseconds();
    if (remaining <= 0) return;
    clock.SleepMicroseconds(remaining > kSpinMicroseconds ? kSleepStepMicroseconds : 0);
  }
}

void SetWindowMessageHook(WindowMessageHook hook) { gHook = hook; }
void SetInactiveWaitHook(InactiveWaitHook hook) { gInactiveWaitHook = hook; }
void SetMessageHookHandled(int flag) { gHookHandled = flag; }
int GetMessageHookHandled() { return gHookHandled; }
void SetDialogForMessages(void* dialog) { gDialog = dialog; }
void* GetDialogForMessages() { return gDialog; }

void ResetWindowMessageState() { gCloseRequested = false; }

void CallWindowMessageHook(std::uintptr_t system_command) {
  if (gHook != nullptr) gHook(GetMainWindow(), kWindowMessageSysCommand, system_command, 0);
}

void AddSdlEventObserver(SdlEventObserver observer) {
  if (observer == nullptr) return;
  if (std::find(gObservers.begin(), gObservers.end(), observer) == gObservers.end()) {
    gObservers.push_back(observer);
  }
}

void RemoveSdlEventObserver(SdlEventObserver observer) {
  gObservers.erase(std::remove(gObservers.begin(), gObservers.end(), observer), gObservers.end());
}
