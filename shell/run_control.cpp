#include "shell/run_control.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "common/app_state.h"
#include "platform/input/injected_events.h"
#include "platform/input/mouse.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace {

std::atomic<int> gStopSignal{0};
long gFramesLeft = -1;
long gFramesToRestart = -1;
bool gPacingOff = false;
bool gConfirmReports = false;
bool gStopForwarded = false;
// Game frames stepped so far.
long gGameFramesDone = 0;
// Frames of time spent waiting for the focus: the script's frames go on
// through them although the game's stand still.
long gFramesWaitedForFocus = 0;
// Keys the script holds down: a real focus loss releases them.
std::set<int> gScriptHeldKeys;
// Scripted key events (key, down) by the game frame whose input poll sees
// them.
using KeyScript = std::multimap<long, std::pair<int, bool>>;
KeyScript gScriptedKeys;
// Key events for a wait outside the frames (a report, a test-play screen),
// by the game frame during or after which the wait begins.
KeyScript gScriptedWaitKeys;
// Scripted text, as an input method commits it, by the game frame.
std::multimap<long, std::string> gScriptedText;

// A scripted mouse or pad event: the pointer moved to window pixel (a, b); a
// mouse button (a kMouseButton* bit) going down (b 1) or up; wheel notches
// a; a pad button a going down or up; a pad axis a set to b.
struct DeviceEvent {
  enum Kind { kMove, kMouseButton, kWheel, kPadButton, kPadAxis, kFocus } kind;
  int a;
  int b;
};
using DeviceScript = std::multimap<long, DeviceEvent>;
DeviceScript gScriptedDevices;
// The same for the waits outside the frames, as gScriptedWaitKeys.
DeviceScript gScriptedWaitDevices;
// Where the scripted pointer is, in window pixels: a button goes down there.
int gPointerX = 0;
int gPointerY = 0;

// Controller buttons and axes by the names a script gives them, numbered as
// InjectPadButtonEvent and InjectPadAxisEvent take them.
constexpr std::string_view kPadButtonNames[] = {"a",     "b",     "x",    "y",    "back",
                                                "guide", "start", "ls",   "rs",   "lb",
                                                "rb",    "up",    "down", "left", "right"};
constexpr std::string_view kPadAxisNames[] = {"leftx",  "lefty",       "rightx",
                                              "righty", "lefttrigger", "righttrigger"};

template <std::size_t N>
int IndexOf(const std::string_view (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The rest of a "mouse" or "pad" line; a malformed one is ignored.
void ReadDeviceLine(long frame, const std::string& device, std::istringstream& words,
                    DeviceScript& into) {
  std::string what;
  if (!(words >> what)) return;
  std::string action;
  if (device == "mouse") {
    const int button = what == "left"     ? kMouseButtonLeft
                       : what == "right"  ? kMouseButtonRight
                       : what == "middle" ? kMouseButtonMiddle
                                          : 0;
    if (button != 0 && words >> action && (action == "down" || action == "up")) {
      into.emplace(frame, DeviceEvent{DeviceEvent::kMouseButton, button, action == "down" ? 1 : 0});
      return;
    }
    int value = 0;
    if (what == "wheel" && words >> value) {
      into.emplace(frame, DeviceEvent{DeviceEvent::kWheel, value, 0});
      return;
    }
    std::istringstream xWord(what);
    int x = 0;
    int y = 0;
    if (xWord >> x && words >> y) {
      into.emplace(frame, DeviceEvent{DeviceEvent::kMove, x, y});
    }
    return;
  }
  if (const int button = IndexOf(kPadButtonNames, what); button >= 0) {
    if (!(words >> action) || (action != "down" && action != "up")) return;
    into.emplace(frame, DeviceEvent{DeviceEvent::kPadButton, button, action == "down" ? 1 : 0});
    return;
  }
  int value = 0;
  if (const int axis = IndexOf(kPadAxisNames, what); axis >= 0 && words >> value) {
    into.emplace(frame, DeviceEvent{DeviceEvent::kPadAxis, axis, value});
  }
}

void InjectDeviceEvent(const DeviceEvent& event) {
  switch (event.kind) {
    case DeviceEvent::kMove:
      gPointerX = event.a;
      gPointerY = event.b;
      (void)InjectMouseMotionEvent(GetMainWindow(), gPointerX, gPointerY);
      break;
    case DeviceEvent::kMouseButton:
      (void)InjectMouseButtonEvent(GetMainWindow(), gPointerX, gPointerY, event.a, event.b != 0);
      break;
    case DeviceEvent::kWheel:
      (void)InjectMouseWheelEvent(GetMainWindow(), event.a);
      break;
    case DeviceEvent::kPadButton:
      (void)InjectPadButtonEvent(event.a, event.b != 0);
      break;
    case DeviceEvent::kPadAxis:
      (void)InjectPadAxisEvent(event.a, event.b);
      break;
    case DeviceEvent::kFocus:
      // The window system lets go of the keys held as the focus goes.
      if (event.a == 0) {
        for (int key : gScriptHeldKeys) (void)InjectKeyEvent(key, false);
        gScriptHeldKeys.clear();
      }
      (void)InjectWindowFocusEvent(GetMainWindow(), event.a != 0);
      break;
  }
}

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

// The loops forward it at their next turn; the platform's waits (for the
// window's focus, an event's extra wait) end on it at once.
void OnStopSignal(int signal) {
  gStopSignal.store(signal, std::memory_order_relaxed);
  RequestWindowCloseFromSignal();
}

long FramesFromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return -1;
  char* end = nullptr;
  const long frames = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && frames >= 0 ? frames : -1;
}

// Lines "frame key down|up", the key numbered as in the 256-key table,
// "frame wait key down|up", the key pressed or released in the first wait
// outside the frames from that game frame on, and "frame text TEXT", the
// rest of the line typed at once; the mouse and pad lines of run_control.h;
// other lines are ignored.
void ReadInputScript(const char* path) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    long frame = 0;
    std::string first;
    if (!(words >> frame >> first) || frame < 1) continue;
    if (first == "text") {
      std::string text;
      std::getline(words >> std::ws, text);
      if (!text.empty()) gScriptedText.emplace(frame, text);
      continue;
    }
    const bool inWait = first == "wait";
    if (inWait && !(words >> first)) continue;
    if (first == "focus") {
      std::string action;
      if (words >> action && (action == "lost" || action == "gained")) {
        (inWait ? gScriptedWaitDevices : gScriptedDevices)
            .emplace(frame, DeviceEvent{DeviceEvent::kFocus, action == "gained" ? 1 : 0, 0});
      }
      continue;
    }
    if (first == "mouse" || first == "pad") {
      ReadDeviceLine(frame, first, words, inWait ? gScriptedWaitDevices : gScriptedDevices);
      continue;
    }
    int key = 0;
    std::string action;
    std::istringstream keyWord(first);
    if (!(keyWord >> key) || !(words >> action) || key < 0 || key > 255) continue;
    if (action != "down" && action != "up") continue;
    (inWait ? gScriptedWaitKeys : gScriptedKeys)
        .emplace(frame, std::make_pair(key, action == "down"));
  }
}

// Puts the key events from `first` to `last` of `keys` into the queue and
// takes them from the script.
void InjectScriptedKeys(KeyScript& keys, KeyScript::iterator first, KeyScript::iterator last) {
  for (auto it = first; it != last; ++it) {
    (void)InjectKeyEvent(it->second.first, it->second.second);
    if (it->second.second) {
      gScriptHeldKeys.insert(it->second.first);
    } else {
      gScriptHeldKeys.erase(it->second.first);
    }
  }
  keys.erase(first, last);
}

// Puts the mouse and pad events from `first` to `last` of `events` in and
// takes them from the script.
void InjectScriptedDevices(DeviceScript& events, DeviceScript::iterator first,
                           DeviceScript::iterator last) {
  for (auto it = first; it != last; ++it) InjectDeviceEvent(it->second);
  events.erase(first, last);
}

bool UsesPad(const DeviceScript& events) {
  return std::any_of(events.begin(), events.end(), [](const auto& entry) {
    return entry.second.kind == DeviceEvent::kPadButton ||
           entry.second.kind == DeviceEvent::kPadAxis;
  });
}

// A script that uses the pad plays with it connected from the start.
void ConnectScriptedPad() {
  static bool connected = false;
  if (connected) return;
  connected = true;
  if (UsesPad(gScriptedDevices) || UsesPad(gScriptedWaitDevices)) (void)InjectPadAxisEvent(0, 0);
}

// The script's frame whose lines come next.
long NextScriptFrame() { return gGameFramesDone + gFramesWaitedForFocus + 1; }

// While the game waits for the focus, each 1/60 s of waiting plays the
// script's next frame, so its "focus gained" line can end the wait.
void PlayScriptWhileInactive(bool waitBegins) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point start;
  static long played = 0;
  if (waitBegins) {
    start = Clock::now();
    played = 0;
  }
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  while (played < waited * 60 / 1000) {
    ++played;
    ++gFramesWaitedForFocus;
    NoteWaitingFrame();
    InjectScriptedInput();
  }
}

}  // namespace

void InstallRunControl() {
  if (const char* script = std::getenv("ZARK_INPUT_SCRIPT"); script != nullptr) {
    ReadInputScript(script);
    SetInactiveWaitHook(PlayScriptWhileInactive);
  }
  gFramesLeft = FramesFromEnvironment("ZARK_EXIT_AFTER_FRAMES");
  gFramesToRestart = FramesFromEnvironment("ZARK_TITLE_RESTART_AFTER_FRAMES");
  const char* noPacing = std::getenv("ZARK_NO_PACING");
  gPacingOff = noPacing != nullptr && std::string_view(noPacing) == "1";
  const char* confirm = std::getenv("ZARK_CONFIRM_ERROR_REPORTS");
  gConfirmReports = confirm != nullptr && std::string_view(confirm) == "1";
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // The first signal asks for the orderly end; the handler then falls back to
  // the default, so a second one ends the process.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // The terminal the player was started from was closed.
  sigaction(SIGHUP, &action, nullptr);
  // A write past the file-size limit fails (EFBIG) and is reported as any
  // failed write is, instead of ending the program in the middle of a save.
  signal(SIGXFSZ, SIG_IGN);
  // A write into a pipe whose reader has gone (the output piped into a
  // program that ended) fails (EPIPE) instead of ending the program.
  signal(SIGPIPE, SIG_IGN);
}

bool PacingOff() { return gPacingOff; }

bool ConfirmErrorReportsAtOnce() { return gConfirmReports; }

void ForwardStopRequests() {
  if (gStopForwarded || gStopSignal.load(std::memory_order_relaxed) == 0) return;
  gStopForwarded = true;
  RequestWindowClose();
}

bool WaitingWindowClosed() {
  ForwardStopRequests();
  InjectScriptedWaitInput();
  (void)ProcessWindowMessages();
  return ProcessWindowMessages() != 0;
}

void InjectScriptedInput() {
  if (!gScriptedKeys.empty()) {
    const auto [first, last] = gScriptedKeys.equal_range(NextScriptFrame());
    InjectScriptedKeys(gScriptedKeys, first, last);
  }
  if (!gScriptedText.empty()) {
    const auto [first, last] = gScriptedText.equal_range(NextScriptFrame());
    for (auto it = first; it != last; ++it) (void)InjectTextInputEvent(it->second);
    gScriptedText.erase(first, last);
  }
  ConnectScriptedPad();
  InjectScriptedDevices(gScriptedDevices, gScriptedDevices.lower_bound(NextScriptFrame()),
                        gScriptedDevices.upper_bound(NextScriptFrame()));
}

void InjectScriptedWaitInput() {
  InjectScriptedKeys(gScriptedWaitKeys, gScriptedWaitKeys.begin(),
                     gScriptedWaitKeys.upper_bound(NextScriptFrame()));
  ConnectScriptedPad();
  InjectScriptedDevices(gScriptedWaitDevices, gScriptedWaitDevices.begin(),
                        gScriptedWaitDevices.upper_bound(NextScriptFrame()));
}

void NoteGameFrameDone() {
  ++gGameFramesDone;
  if (gFramesToRestart > 0 && --gFramesToRestart == 0) {
    gFramesToRestart = -1;
    gSceneNumber = 0;
  }
  NoteWaitingFrame();
}

void NoteWaitingFrame() {
  if (gFramesLeft < 0) return;
  if (gFramesLeft > 0) --gFramesLeft;
  if (gFramesLeft == 0) {
    gFramesLeft = -1;
    RequestWindowClose();
  }
}
