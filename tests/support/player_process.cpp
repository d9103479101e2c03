/*
 * Starts the player binary in a forked child with a rebuilt environment and redirected streams,
 * then polls it every millisecond until it exits or passes the hang limit. A run can also get a
 * stop signal, sent once the player both handles that signal and has written a ready text. The
 * remaining helpers read what such runs leave behind. RunScriptedGame drives a run through an
 * input script and collects variables from the JSON state dumps it requests. StateVariable and
 * StateMapId scan those dumps as plain text, and CapturedFrames and Loudest read a float stereo
 * capture.
 */
#include "tests/support/player_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

// The POSIX process environment, walked directly so its entries can be copied and filtered.
extern char** environ;

namespace zark::test {

namespace {

// Only a guard against a hung player; a run normally takes well under a second.
constexpr auto kHangLimit = std::chrono::seconds(120);

// A missing file yields an empty string, so polling a ready file that does not exist yet just
// fails to match.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads the SigCgt line of /proc/<pid>/status, a hex mask in which bit n-1 stands for signal n;
// for example, SIGTERM (15) is bit 14. Gives false when the file or the line is missing, as for a
// process that has already gone.
bool SignalCaught(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return ((mask >> (signal - 1)) & 1) != 0;
    }
  }
  return false;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Drops inherited locale, SDL and ZARK variables so the host's settings cannot reach a run, then
// appends the caller's entries. The pacing, capture-frame and video-driver defaults are added only
// when the caller gave none of their own.
std::vector<std::string> Environment(const std::vector<std::string>& added) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!StartsWith(text, "LANG=") && !StartsWith(text, "LC_") && !StartsWith(text, "SDL_") &&
        !StartsWith(text, "ZARK_")) {
      environment.push_back(text);
    }
  }
  environment.insert(environment.end(), added.begin(), added.end());
  const auto names = [&added](const char* prefix) {
    return std::any_of(added.begin(), added.end(),
                       [prefix](const std::string& e) { return StartsWith(e, prefix); });
  };
  // A run counts game frames, not time: paced frames would only make it
  // slower and, on a busy machine, skip the drawing of late frames. A run
  // that captures sound has its frames drive the mix, so that it hears the
  // same at any speed.
  if (!names("ZARK_NO_PACING=")) environment.push_back("ZARK_NO_PACING=1");
  // Only a run that asks for capture gets frame-driven mixing, and a caller's own
  // ZARK_AUDIO_CAPTURE_FRAMES is left to stand.
  if (names("ZARK_AUDIO_CAPTURE=") && !names("ZARK_AUDIO_CAPTURE_FRAMES=")) {
    environment.push_back("ZARK_AUDIO_CAPTURE_FRAMES=1");
  }
  if (std::none_of(added.begin(), added.end(),
                   [](const std::string& e) { return StartsWith(e, "SDL_VIDEODRIVER="); })) {
    environment.push_back("SDL_VIDEODRIVER=dummy");
  }
  environment.push_back("SDL_AUDIODRIVER=dummy");
  return environment;
}

}  // namespace

PlayerRunResult RunPlayerProcess(const std::filesystem::path& folder,
                                 const std::vector<std::string>& args,
                                 const std::vector<std::string>& env, int stopSignal,
                                 const std::string& readyFile, const std::string& readyText) {
  // The child's standard error goes into this directory; it is read after the wait and before the
  // directory is removed at return.
  TempDir outputs;
  const std::filesystem::path errorFile = outputs.Path() / "stderr.txt";

  std::vector<std::string> environment = Environment(env);
  std::vector<std::string> argv = {kPlayerProgram};
  argv.insert(argv.end(), args.begin(), args.end());
  // execve takes null-terminated char* arrays. These pointers point into argv and environment,
  // which therefore must stay unchanged until the exec.
  std::vector<char*> argPointers;
  for (std::string& a : argv) argPointers.push_back(a.data());
  argPointers.push_back(nullptr);
  std::vector<char*> envPointers;
  for (std::string& e : environment) envPointers.push_back(e.data());
  envPointers.push_back(nullptr);

  PlayerRunResult result;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  // Runs only in the child. It uses _exit so that the parent's destructors and buffered streams do
  // not run a second time.
  if (pid == 0) {
    // Close-on-exec: the player gets them only as its standard streams.
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    // Exit code 126 marks a failed open or chdir, and 127 below marks a failed execve; both reach
    // the caller as exitCode.
    if (err < 0 || null < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    execve(kPlayerProgram, argPointers.data(), envPointers.data());
    _exit(127);
  }
  // fork failed, so the default result comes back with exitCode -1 and nothing run.
  if (pid < 0) return result;

  const auto deadline = start + kHangLimit;
  // With no stop signal there is nothing to send, so the signal counts as already sent.
  bool signalled = stopSignal == 0;
  int status = 0;
  struct rusage usage {};
  for (;;) {
    // WNOHANG turns this into a poll; wait4 also fills usage with the child's resource use, which
    // is later read for peakBytes.
    if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child so that status reports SIGKILL and no zombie is left.
      wait4(pid, &status, 0, &usage);
      result.hung = true;
      break;
    }
    // A signal sent before the player installs its handler would take the default action. Checking
    // SigCgt first, then the ready text, makes the signal reach only a prepared player.
    if (!signalled && SignalCaught(pid, stopSignal) &&
        ReadWholeFile(folder / readyFile).find(readyText) != std::string::npos) {
      kill(pid, stopSignal);
      signalled = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.killedBy = WTERMSIG(status);
  // On Linux ru_maxrss is in kilobytes, hence the factor of 1024.
  result.peakBytes = static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
  result.errors = ReadWholeFile(errorFile);
  return result;
}

// Writes the script into its own temp dir and joins the frames into a comma list; {10, 20} gives
// "10,20". After the run it reads state-<frame>.json from that dir for each frame, taking
// variables 0 to readings - 1.
ScriptedRun RunScriptedGame(const TempDir& game, const std::string& script,
                            const std::vector<int>& stateFrames, int exitAfter, int readings) {
  TempDir out;
  out.Write("input.txt", script);
  std::string list;
  for (const int frame : stateFrames) list += (list.empty() ? "" : ",") + std::to_string(frame);
  ScriptedRun scripted;
  scripted.run = RunPlayerProcess(
      game.Path(), {},
      {"LANG=C", "ZARK_NO_PACING=1", "ZARK_EXIT_AFTER_FRAMES=" + std::to_string(exitAfter),
       "ZARK_STATE_FRAMES=" + list, "ZARK_STATE_DIR=" + out.Text(),
       "ZARK_INPUT_SCRIPT=" + (out.Path() / "input.txt").string()});
  for (const int frame : stateFrames) {
    const std::string state = out.Read("state-" + std::to_string(frame) + ".json");
    std::vector<int> values;
    for (int i = 0; i < readings; ++i) values.push_back(StateVariable(state, i));
    scripted.variables.push_back(values);
  }
  return scripted;
}

// Finds the first "variables":[ and steps past `index` commas from just after the bracket (13
// characters). For [5,-3,8] with index 1, one comma is passed and atoi reads -3. Reaching ] or the
// end first gives kNoStateVariable, and entries are taken to be flat numbers.
int StateVariable(const std::string& state, int index) {
  const std::size_t at = state.find("\"variables\":[");
  if (at == std::string::npos) return kNoStateVariable;
  const char* p = state.c_str() + at + 13;
  for (int k = 0; k < index; ++k) {
    while (*p != ',' && *p != ']' && *p != '\0') ++p;
    if (*p != ',') return kNoStateVariable;
    ++p;
  }
  return std::atoi(p);
}

int StateMapId(const std::string& state) {
  // Only a dump that begins exactly with {"mapId": is read, and atoi starts right after those 9
  // characters.
  return state.rfind("{\"mapId\":", 0) == 0 ? std::atoi(state.c_str() + 9) : -1;
}

std::vector<std::pair<float, float>> CapturedFrames(const std::string& wav) {
  std::vector<std::pair<float, float>> frames;
  // The first 44 bytes are skipped as the WAV header. Each frame is two 4-byte floats, so a
  // trailing partial frame is dropped.
  if (wav.size() < 44) return frames;
  const std::size_t count = (wav.size() - 44) / 8;
  frames.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&frames[i].first, wav.data() + 44 + i * 8, 4);
    std::memcpy(&frames[i].second, wav.data() + 44 + i * 8 + 4, 4);
  }
  return frames;
}

float Loudest(const std::vector<std::pair<float, float>>& captured, int fromFrame, int toFrame,
              bool right) {
  constexpr std::size_t kPerFrame = 800;
  float loudest = 0;
  // The range is clipped to what was captured; fromFrame 2 and toFrame 4 scan samples 1600 to
  // 3199. An empty range gives 0.
  const std::size_t end = std::min(captured.size(), static_cast<std::size_t>(toFrame) * kPerFrame);
  for (std::size_t i = static_cast<std::size_t>(fromFrame) * kPerFrame; i < end; ++i) {
    loudest = std::max(loudest, std::fabs(right ? captured[i].second : captured[i].first));
  }
  return loudest;
}

}  // namespace zark::test
