/*
 * Tests ProcessWindowMessages, which drains SDL's event queue and returns non-zero once the
 * program has been asked to close. It also covers the close flag, focus handling, event observers
 * and the message hook. Pushed events take effect only when ProcessWindowMessages runs. The close
 * flag stays set across calls until ShutDownPlatform clears it. With running while inactive turned
 * off, a lost focus makes the call wait until the focus returns or a close arrives.
 */
#include "platform/window/messages.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/window/sdl_event_observers.h"
#include "platform/window/window.h"
#include "tests/platform/platform_fixture.h"
#include "tests/platform/pushed_events.h"

namespace zark::test {
namespace {

using MessagesTest = PlatformTest;

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushWindowEvent(Uint32 window_id, SDL_WindowEventID kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = window_id;
  event.window.event = static_cast<Uint8>(kind);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST_F(MessagesTest, CloseRequestIsStickyUntilShutdown) {
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_FALSE(WasWindowCloseRequested());
  PushQuit();
  // The second call has no new quit to see and still returns non-zero, because the request stays
  // set.
  EXPECT_NE(ProcessWindowMessages(), 0);
  EXPECT_NE(ProcessWindowMessages(), 0);
  EXPECT_TRUE(WasWindowCloseRequested());

  ShutDownPlatform();
  // A fresh start after shutdown begins with the close flag clear.
  ASSERT_EQ(InitializePlatform(), 0);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_FALSE(WasWindowCloseRequested());
}

TEST_F(MessagesTest, OnlyTheMainWindowsCloseButtonEndsTheProgram) {
  // An id that is not the main window's is ignored, so another window's close button does not end
  // the program.
  PushWindowEvent(MainWindowId() + 100, SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  PushWindowEvent(MainWindowId(), SDL_WINDOWEVENT_CLOSE);
  EXPECT_NE(ProcessWindowMessages(), 0);
}

// Observers are plain function pointers with no user data, so the seen types are kept in a global
// that each test clears first.
std::vector<Uint32> gObservedTypes;
void ObserveType(const SDL_Event& event) { gObservedTypes.push_back(event.type); }

TEST_F(MessagesTest, RequestedCloseTakesTheWindowsPathAndObserversSeeIt) {
  gObservedTypes.clear();
  AddSdlEventObserver(ObserveType);
  // A count of exactly one quit shows that adding the same function twice does not make it run
  // twice.
  AddSdlEventObserver(ObserveType);
  RequestWindowClose();
  // The request travels through the event queue like a real quit, so the flag stays clear until
  // the events are processed.
  EXPECT_FALSE(WasWindowCloseRequested());  // not before the events are processed
  EXPECT_NE(ProcessWindowMessages(), 0);
  RemoveSdlEventObserver(ObserveType);
  EXPECT_EQ(std::count(gObservedTypes.begin(), gObservedTypes.end(), SDL_QUIT), 1);
}

TEST(MessagesBeforeInit, ReportOnlyTheFlag) {
  // With the platform not running, RequestWindowClose sets the flag directly,
  // ProcessWindowMessages reports it, and ShutDownPlatform clears it.
  ShutDownPlatform();
  EXPECT_EQ(ProcessWindowMessages(), 0);
  RequestWindowClose();
  EXPECT_TRUE(WasWindowCloseRequested());
  EXPECT_NE(ProcessWindowMessages(), 0);
  ShutDownPlatform();
  EXPECT_FALSE(WasWindowCloseRequested());
}

TEST_F(MessagesTest, InactiveWindowRunsOnlyWhenAllowed) {
  PushWindowEvent(MainWindowId(), SDL_WINDOWEVENT_FOCUS_LOST);
  // By default an inactive window keeps running, so the call returns at once while IsWindowActive
  // reports 0.
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(IsWindowActive(), 0);

  // Not allowed: processing waits until the focus comes back...
  SetRunWhileInactive(0);
  EXPECT_EQ(GetRunWhileInactive(), 0);
  PushWindowEvent(MainWindowId(), SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(MainWindowId(), SDL_WINDOWEVENT_FOCUS_GAINED);
  // Both focus events are queued before the call, so the wait ends on the queued gain.
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_NE(IsWindowActive(), 0);

  // ...or a close arrives, which ends the wait at once.
  PushWindowEvent(MainWindowId(), SDL_WINDOWEVENT_FOCUS_LOST);
  PushQuit();
  // The quit ends the wait while the window is still without focus.
  EXPECT_NE(ProcessWindowMessages(), 0);
  EXPECT_EQ(IsWindowActive(), 0);
}

// A close a signal handler asks for, while the wait for the focus is under
// way with no event coming, ends it as the close button does.
TEST_F(MessagesTest, ASignalledCloseEndsTheWaitForTheFocus) {
  SetRunWhileInactive(0);
  PushWindowEvent(MainWindowId(), SDL_WINDOWEVENT_FOCUS_LOST);
  // After the 100 ms sleep the main thread is already waiting on an empty queue, so only the
  // signal path can end the wait.
  std::thread signal([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RequestWindowCloseFromSignal();
  });
  EXPECT_NE(ProcessWindowMessages(), 0);
  signal.join();
  EXPECT_EQ(IsWindowActive(), 0);
}

// A hook call is compared by window, message and command only; the last hook argument is not
// recorded.
struct HookCall {
  void* window;
  unsigned message;
  std::uintptr_t command;
  friend bool operator==(const HookCall&, const HookCall&) = default;
};
std::vector<HookCall> gMessageHookCalls;

std::intptr_t RecordHook(void* window, unsigned message, std::uintptr_t w, std::intptr_t) {
  gMessageHookCalls.push_back({window, message, w});
  return 0;
}

TEST_F(MessagesTest, HookSeesMaximiseAndRestoreOnceEach) {
  gMessageHookCalls.clear();
  SetWindowMessageHook(RecordHook);
  SetMessageHookHandled(0);
  void* window = GetMainWindow();
  const HookCall maximize{window, kWindowMessageSysCommand, kSysCommandMaximize};
  const HookCall restore{window, kWindowMessageSysCommand, kSysCommandRestore};

  MaximizeMainWindow();
  EXPECT_EQ(gMessageHookCalls, (std::vector<HookCall>{maximize}));
  // The window system's echo of our own request is not a second maximise.
  PushWindowEvent(MainWindowId(), SDL_WINDOWEVENT_MAXIMIZED);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  RestoreMainWindow();
  EXPECT_EQ(gMessageHookCalls, (std::vector<HookCall>{maximize, restore}));

  // The window system's own maximise and restore (the user's clicks).
  PushWindowEvent(MainWindowId(), SDL_WINDOWEVENT_MAXIMIZED);
  PushWindowEvent(MainWindowId(), SDL_WINDOWEVENT_RESTORED);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(gMessageHookCalls, (std::vector<HookCall>{maximize, restore, maximize, restore}));

  // With the hook cleared, a maximise adds no call, so the count stays at 4.
  SetWindowMessageHook(nullptr);
  MaximizeMainWindow();
  EXPECT_EQ(gMessageHookCalls.size(), 4u);
}

}  // namespace
}  // namespace zark::test
