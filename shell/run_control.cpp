#include "shell/run_control.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "common/app_state.h"
#include "platform/input/injected_events.h"
#include "platform/window/messages.h"

namespace {

std::atomic<int> gStopSignal{0};
long gFramesLeft = -1;
long gFramesToRestart = -1;
bool gPacingOff = false;
bool gConfirmReports = false;
bool gStopForwarded = false;
// Game frames stepped so far.
long gGameFramesDone = 0;
// Scripted key events (key, down) by the game frame whose input poll sees
// them.
using KeyScript = std::multimap<long, std::pair<int, bool>>;
KeyScript gScriptedKeys;
// Key events for a wait outside the frames (a report, a test-play screen),
// by the game frame during or after which the wait begins.
KeyScript gScriptedWaitKeys;
// Scripted text, as an input method commits it, by the game frame.
std::multimap<long, std::string> gScriptedText;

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
// rest of the line typed at once; other lines are ignored.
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
  }
  keys.erase(first, last);
}

}  // namespace

void InstallRunControl() {
  if (const char* script = std::getenv("ZARK_INPUT_SCRIPT"); script != nullptr) {
    ReadInputScript(script);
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
    const auto [first, last] = gScriptedKeys.equal_range(gGameFramesDone + 1);
    InjectScriptedKeys(gScriptedKeys, first, last);
  }
  if (!gScriptedText.empty()) {
    const auto [first, last] = gScriptedText.equal_range(gGameFramesDone + 1);
    for (auto it = first; it != last; ++it) (void)InjectTextInputEvent(it->second);
    gScriptedText.erase(first, last);
  }
}

void InjectScriptedWaitInput() {
  InjectScriptedKeys(gScriptedWaitKeys, gScriptedWaitKeys.begin(),
                     gScriptedWaitKeys.upper_bound(gGameFramesDone + 1));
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
