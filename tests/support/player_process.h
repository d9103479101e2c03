// Runs the built player as its own process, headless, in a game folder: the
// whole-program tests and the start-up benchmark share it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zark::test {

// Where the build puts the player.
inline constexpr const char* kPlayerProgram = ZARK_BINARY_DIR "/shell/zark-player";

struct PlayerRunResult {
  int exitCode = -1;           // -1 when the player did not exit by itself
  int killedBy = 0;            // the signal that ended it, if one did
  bool hung = false;           // killed after two minutes without an end
  std::string errors;          // its standard error
  double seconds = 0;          // from start to end
  std::int64_t peakBytes = 0;  // its peak resident size
};

// Runs the player in `folder` with `args` on its command line. `env` is added
// to the environment, which keeps none of this process's LANG, LC_*, SDL_* and
// ZARK_* variables; SDL's dummy drivers are used unless `env` names a video
// driver. Frames run without pacing (ZARK_NO_PACING=1) unless `env` sets
// ZARK_NO_PACING itself (0 keeps the pacing); a run that captures the sound
// has its frames drive the mix (ZARK_AUDIO_CAPTURE_FRAMES=1) unless `env`
// sets that itself. With `stopSignal`, the signal is sent once the player
// handles it and `readyFile` (in the folder) holds `readyText`.
PlayerRunResult RunPlayerProcess(const std::filesystem::path& folder,
                                 const std::vector<std::string>& args,
                                 const std::vector<std::string>& env, int stopSignal = 0,
                                 const std::string& readyFile = "",
                                 const std::string& readyText = "");

class TempDir;

// A run of RunScriptedGame: how the player ended, and normal variables 0 to
// readings - 1 after each of the frames asked for.
struct ScriptedRun {
  PlayerRunResult run;
  std::vector<std::vector<int>> variables;
};

// Runs the player in `game` without pacing, with `script` as its input
// script, until `exitAfter` game frames, reading the variables from the
// state dumps after each of `stateFrames`.
ScriptedRun RunScriptedGame(const TempDir& game, const std::string& script,
                            const std::vector<int>& stateFrames, int exitAfter, int readings);

// What StateVariable gives for a dump without that normal variable.
inline constexpr int kNoStateVariable = -1000000;

// Normal variable `index` (0-9) of a state dump that ZARK_STATE_FRAMES wrote.
int StateVariable(const std::string& state, int index);

// The map id of a state dump; -1 for anything else.
int StateMapId(const std::string& state);

// The (left, right) frames of the float stereo WAV that ZARK_AUDIO_CAPTURE
// wrote; with the frames driving the mix, game frame n is captured frames
// 800 n to 800 n + 799.
std::vector<std::pair<float, float>> CapturedFrames(const std::string& wav);

// The loudest sample of one channel (the right one with `right`) over game
// frames [fromFrame, toFrame) of a capture.
float Loudest(const std::vector<std::pair<float, float>>& captured, int fromFrame, int toFrame,
              bool right);

}  // namespace zark::test
