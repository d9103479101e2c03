// Random lists of sound commands run by an event interpreter for a few
// frames, each frame moving the sound manager's fades and waiting effects on
// and mixing its sixtieth of a second: play, load, release and free on every
// channel number, by number, by variable and by file name (with volume,
// speed and start lines, text codes, missing files and paths that leave the
// game), with odd frames, positions, tags and extremes, waits between them
// and variables that the operands read. The sound goes to the dummy device,
// the frames drive the mix (the capture hook, into /dev/null), so that what
// plays is mixed on every input. Nothing may crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "data/database_loading.h"
#include "data/event_command.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "platform/sound/sound_mixer.h"
#include "presentation/game_system_state.h"
#include "presentation/sound_manager.h"
#include "tests/fuzz/command_fuzz_game.h"
#include "tests/fuzz/command_fuzz_run.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/event_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using zark::test::MakeCommand;

constexpr int kFrames = 10;
constexpr std::size_t kMaxCommands = 24;
constexpr int kMaxArguments = 8;
constexpr std::int32_t kSoundCode = 140;
constexpr std::int32_t kSpeechCode = 141;
constexpr std::int32_t kWaitCode = 180;
constexpr std::int32_t kSetVariableCode = 121;
constexpr std::int32_t kFirstVariable = 2000000;

constexpr std::array<std::int32_t, 8> kExtremes = {
    INT32_MIN, INT32_MAX, -1, 0, 65535, -65536, 1000000, kFirstVariable + 1};

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {
      "",
      zark::fuzz::kSoundFile,
      zark::fuzz::kMusicFile,
      "SE/Missing.wav",
      "../SE/Beep.wav",
      "/tmp/zark-fuzz-sound.wav",
      "BGM/Tune.wav\n50\n150\n3",
      "SE/Beep.wav\n-5\n0\n-1",
      "BGM/Tune.wav\n100000\n100000\n2000000",
      "\\v[0]",
      "SE/\\s[0].wav",
      "BGM/Tune.mid",
  };
  return texts;
}

// Frames, positions, tags, volumes and numbers: small ones, the channels'
// entries, extremes, variable ids, anything.
std::int32_t Argument(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
      return in.ConsumeIntegralInRange(-3, 12);
    case 1:
      return in.ConsumeIntegralInRange(0, 300);
    case 2:
      return kExtremes[in.ConsumeIntegralInRange<std::size_t>(0, kExtremes.size() - 1)];
    case 3:
      return kFirstVariable + in.ConsumeIntegralInRange(0, 3);
    case 4:
      return in.ConsumeIntegralInRange(0, 100) * 100;
    default:
      return in.ConsumeIntegral<std::int32_t>();
  }
}

EventCommand SoundCommand(FuzzedDataProvider& in) {
  const std::uint32_t operation = in.ConsumeIntegralInRange(0u, 15u);
  const std::uint32_t channel = in.ConsumeIntegralInRange(0u, 15u);
  const std::uint32_t number =
      in.ConsumeBool() ? in.ConsumeIntegralInRange(0u, 3u) : in.ConsumeIntegral<std::uint16_t>();
  const std::uint32_t source = in.ConsumeIntegralInRange(0u, 15u);
  EventCommand command;
  command.arguments = {
      kSoundCode, static_cast<std::int32_t>(operation | channel << 4 | number << 8 | source << 24 |
                                            in.ConsumeIntegralInRange(0u, 1u) << 28)};
  const int count = in.ConsumeIntegralInRange(0, kMaxArguments - 1);
  for (int i = 0; i < count; ++i) command.arguments.push_back(Argument(in));
  if (in.ConsumeBool()) {
    const auto& texts = Texts();
    const std::size_t pick = in.ConsumeIntegralInRange<std::size_t>(0, texts.size());
    command.texts.push_back(pick < texts.size() ? texts[pick] : in.ConsumeRandomLengthString(40));
  }
  return command;
}

std::vector<EventCommand> Decode(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<EventCommand> list;
  while (in.remaining_bytes() > 0 && list.size() < kMaxCommands) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
      case 7:
        list.push_back(MakeCommand(kWaitCode, {in.ConsumeIntegralInRange(0, 3)}));
        break;
      case 8: {
        const std::int32_t id = kFirstVariable + in.ConsumeIntegralInRange(0, 3);
        list.push_back(MakeCommand(kSetVariableCode, {id, Argument(in), 0, 0}));
        break;
      }
      case 9:
        list.push_back(MakeCommand(kSpeechCode, {0}, {"speech"}));
        break;
      default:
        list.push_back(SoundCommand(in));
        break;
    }
  }
  return list;
}

// The same choices written as bytes, for the seeds: FuzzedDataProvider takes
// integers from the end of the input, the high byte first.
class ChoiceWriter {
 public:
  void Int(std::int64_t min, std::int64_t max, std::int64_t value) {
    const auto range = static_cast<std::uint64_t>(max - min);
    const auto offset = static_cast<std::uint64_t>(value - min);
    int bytes = 0;
    while (bytes < 8 && (range >> (8 * bytes)) > 0) ++bytes;
    for (int b = bytes - 1; b >= 0; --b) taken_ += static_cast<char>((offset >> (8 * b)) & 0xFF);
  }
  std::string Data() const { return {taken_.rbegin(), taken_.rend()}; }

 private:
  std::string taken_;
};

// A seed holding `list`: sound commands with every argument raw and texts
// from the table, waits and variable settings.
std::string Encode(const std::vector<EventCommand>& list) {
  ChoiceWriter out;
  for (const EventCommand& command : list) {
    const std::int32_t code = command.Code();
    if (code == kWaitCode) {
      out.Int(0, 9, 7);
      out.Int(0, 3, command.arguments[1]);
      continue;
    }
    if (code == kSetVariableCode) {
      out.Int(0, 9, 8);
      out.Int(0, 3, command.arguments[1] - kFirstVariable);
      out.Int(0, 5, 5);
      out.Int(INT32_MIN, INT32_MAX, command.arguments[2]);
      continue;
    }
    out.Int(0, 9, 0);
    const auto bits = static_cast<std::uint32_t>(command.arguments[1]);
    out.Int(0, 15, bits & 0xF);
    out.Int(0, 15, (bits >> 4) & 0xF);
    out.Int(0, 1, 0);
    out.Int(0, 65535, (bits >> 8) & 0xFFFF);
    out.Int(0, 15, (bits >> 24) & 0xF);
    out.Int(0, 1, (bits >> 28) & 1);
    out.Int(0, kMaxArguments - 1, static_cast<std::int64_t>(command.arguments.size()) - 2);
    for (std::size_t i = 2; i < command.arguments.size(); ++i) {
      out.Int(0, 5, 5);
      out.Int(INT32_MIN, INT32_MAX, command.arguments[i]);
    }
    out.Int(0, 1, command.texts.empty() ? 0 : 1);
    if (!command.texts.empty()) {
      std::size_t pick = 0;
      while (Texts()[pick] != command.texts[0]) ++pick;
      out.Int(0, static_cast<std::int64_t>(Texts().size()), static_cast<std::int64_t>(pick));
    }
  }
  const std::string bytes = out.Data();
  // The seed must read back as the list it was written from.
  if (Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) != list) {
    std::abort();
  }
  return bytes;
}

// Sound command bits: operation, channel, number, source.
constexpr std::int32_t Bits(int operation, int channel, int number, int source) {
  return operation | channel << 4 | number << 8 | source << 24;
}

std::vector<std::string> Seeds() {
  return {
      // Music 0 with a fade in from 500 ms, sound effect 0 as two tagged
      // copies, a wait, the music stopped with a fade.
      Encode({MakeCommand(kSoundCode, {Bits(0, 0, 0, 0), 30, 0, 500}),
              MakeCommand(kSoundCode, {Bits(0, 2, 0, 0), 0, 0, 0, 0, 0, 1}),
              MakeCommand(kSoundCode, {Bits(0, 2, 0, 0), 0, 0, 0, 0, 0, 2}),
              MakeCommand(kWaitCode, {2}), MakeCommand(kSoundCode, {Bits(0, 0, 65535, 0), 20}),
              MakeCommand(kWaitCode, {3})}),
      // Background sound by file name with lines; a sound effect by a
      // variable set before; load, release and free.
      Encode({MakeCommand(kSoundCode, {Bits(0, 1, 0, 2), 10, 0, 0, 0, 0, 0}, {Texts()[6]}),
              MakeCommand(kSetVariableCode, {kFirstVariable, 1, 0, 0}),
              MakeCommand(kSoundCode, {Bits(1, 2, 0, 1), 0, kFirstVariable}),
              MakeCommand(kSoundCode, {Bits(0, 2, 0, 1), 0, kFirstVariable}),
              MakeCommand(kWaitCode, {1}),
              MakeCommand(kSoundCode, {Bits(2, 2, 0, 1), 0, kFirstVariable}),
              MakeCommand(kSoundCode, {Bits(3, 0, 0, 0)})}),
  };
}

}  // namespace

// An undefined-behaviour report ends the run as a crash does, so that it is
// found and kept as an input.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
extern "C" const char* __asan_default_options() { return zark::fuzz::kWholeGameAsanOptions; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  setenv("ZARK_AUDIO_CAPTURE", "/dev/null", 1);
  setenv("ZARK_AUDIO_CAPTURE_FRAMES", "1", 1);
  zark::fuzz::SetUpCommandFuzzGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<EventCommand> list = Decode(data, size);
  list.push_back(MakeCommand(kEndOfCommandsCode));
  const zark::test::ScopedCurrentDir inGame(zark::fuzz::CommandFuzzGameFolder());
  gVariableStore = VariableStore{};
  gVariableStore.systemState = &gGameSystem;
  // The title's start: the sound lists counted, the manager fresh.
  gAppState = AppState{};
  ResetSystemSoundCounts(gAppState.byNameSoundBase, gAppState.byNameSoundCounter);
  gSoundManager.Reset();
  gSoundManager.PrepareSlots();
  gSceneNumber = 1;
  gResetRequest = 0;
  gStopInterpreters = 0;
  gHaltInterpreters = 0;
  EventInterpreter in;
  InitInterpreter(in, true);
  in.ownCommands = std::move(list);
  StartInterpreter(in, CommandListRef::Own(), -1, -1);
  for (int frame = 0; frame < kFrames; ++frame) {
    // A few thousand commands a frame at most.
    gCommandStepCount = kCommandStepLimit - 5000;
    RunInterpreterFrame(in);
    UpdateSoundFades();
    AdvanceCapturedSound(1);
  }
  gCurrentInterpreter = nullptr;
  gSoundManager.Reset();
  return 0;
}
