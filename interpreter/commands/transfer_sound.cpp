// Transfer, sound and speech commands. A player transfer is only a request:
// the frame step carries it out after the player's update of the same frame.
#include <array>
#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/int_range.h"
#include "data/database.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "presentation/sound_manager.h"
#include "presentation/text_codes.h"
#include "presentation/text_compiler.h"
#include "world/game_character.h"
#include "world/map_state.h"

namespace {

// Argument 1 of the transfer names the player or a location without an operand.
constexpr std::int32_t kTransferPlayer = -1;
constexpr std::int32_t kTransferThisEvent = -2;
constexpr std::int32_t kTransferLocation = -10001;
// An operand of this or below names nothing to move.
constexpr std::int32_t kTransferNothing = -1000;
// The player when named through an operand.
constexpr std::int32_t kOperandPlayer = -2;
// The system database's location list: map, x, y in whole tiles.
constexpr std::int32_t kLocationListType = 7;
// Transition kinds of argument 5's bits 4-7.
constexpr std::int32_t kTransitionPlain = 1;
constexpr std::int32_t kTransitionWithTransfer = 2;

// PlaySoundByName's answer when it has completed the request itself.
constexpr int kSoundDoneHere = -10;
// A number that names no sound to load or play.
constexpr int kNoSoundNumber = -2;

enum SoundOperation : std::int32_t {
  kSoundPlay = 0,
  kSoundLoad = 1,
  kSoundRelease = 2,
  kSoundFree = 3
};
enum SoundSource : std::int32_t { kSourceBits = 0, kSourceOperand = 1, kSourceFileName = 2 };

// Argument i, 0 when the command stores fewer (older or hand-made data).
std::int32_t Arg(const EventCommand& command, std::size_t i) {
  return i < command.arguments.size() ? command.arguments[i] : 0;
}

std::int32_t ArgOperand(EventInterpreter& in, std::size_t i) {
  return OperandValue(in, Arg(*in.currentCommand, i));
}

// A position given in whole tiles as half tiles, kept inside int32 so that
// any operand is safe; the placement reports a position off the map.
std::int32_t ToHalfTiles(std::int32_t value, std::int32_t factor) {
  const std::int64_t scaled = static_cast<std::int64_t>(value) * factor;
  return ClampToInt32(scaled);
}

// The transition of a transfer, as the prepare and execute commands together
// start it. The flag that runs a second phase after the transfer is set only
// when this command starts the transition: set alone, it would make the next
// ordinary transition run twice.
void StartTransferTransition(std::int32_t kind) {
  if (kind != kTransitionPlain && kind != kTransitionWithTransfer) return;
  if (gAppState.windowShown != 0 || gAppState.transitionRunning != 0) return;
  if (!gAppState.PrepareTransition() || !gAppState.StartTransition()) return;
  if (kind == kTransitionWithTransfer) gAppState.transitionCaptureAgain = 1;
}

}  // namespace

bool CmdTransfer(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  const bool hasOptions = command.arguments.size() > 5;
  const std::int32_t options = Arg(command, 5);
  const std::int32_t who = Arg(command, 1);

  bool location = who == kTransferLocation;
  bool player = who == kTransferPlayer;
  bool playerByOperand = false;
  Game_Character* character = nullptr;
  if (who == kTransferThisEvent) {
    character = ResolveCharacterOperand(in, -1);
    if (character == nullptr) return true;
  } else if (!location && !player) {
    const std::int32_t value = OperandValue(in, who);
    if (value <= kTransferNothing) return true;
    if (value == kOperandPlayer) {
      player = playerByOperand = true;
    } else {
      character = ResolveCharacterOperand(in, value);
      if (character == nullptr) return true;
    }
  }

  if (character != nullptr) {
    // Map events and followers move at once.
    character->SetPosition(ArgOperand(in, 2), ArgOperand(in, 3), hasOptions && (options & 1) != 0);
  } else {
    if (gAppState.transferPending != 0 || gAppState.transitionRunning != 0) return false;
    gAppState.transferPending = 1;
    if (player) {
      const std::int32_t target = Arg(command, 4);
      gAppState.transferMapId =
          (target == -1 || playerByOperand) ? gMapState.mapId : OperandValue(in, target);
      const std::int32_t factor = hasOptions ? 2 - (options & 1) : 2;
      gAppState.transferX = ToHalfTiles(ArgOperand(in, 2), factor);
      gAppState.transferY = ToHalfTiles(ArgOperand(in, 3), factor);
    } else {
      const std::int32_t n = ArgOperand(in, 2);
      // Each cell may itself name a variable.
      gAppState.transferMapId =
          OperandValue(in, gSystemDatabase.ReadDatabaseInt(kLocationListType, n, 0));
      gAppState.transferX = ToHalfTiles(
          OperandValue(in, gSystemDatabase.ReadDatabaseInt(kLocationListType, n, 1)), 2);
      gAppState.transferY = ToHalfTiles(
          OperandValue(in, gSystemDatabase.ReadDatabaseInt(kLocationListType, n, 2)), 2);
    }
    // The frame step carries the transfer out before the interpreter goes on.
    in.waitFrames = 1;
  }

  if (hasOptions) StartTransferTransition((options >> 4) & 0xF);
  return true;
}

bool CmdSound(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  const std::int32_t a1 = Arg(command, 1);
  const std::int32_t operation = a1 & 0xF;
  const int channel = (a1 >> 4) & 0xF;
  const std::int32_t source = (a1 >> 24) & 0xF;

  int n = source == kSourceBits ? (a1 >> 8) & 0xFFFF : -1;
  const int position = command.arguments.size() >= 5 ? ArgOperand(in, 4) : 0;

  if (source == kSourceOperand) {
    n = ArgOperand(in, 3);
    if (operation == kSoundRelease && n == -1) return true;
  } else if (source == kSourceFileName) {
    const std::string stored = command.texts.empty() ? std::string() : command.texts[0];
    const std::string text = TextCodesToSource(CompileMessageText(
        in.mapEventId, in.commonEventId, gMapState.mapId, 1, 0, nullptr, nullptr, 0, stored));
    int volume = ArgOperand(in, 5);
    if (volume == 0) volume = 100;
    int speed = ArgOperand(in, 6);
    if (speed == 0) speed = 100;
    const int startValue = channel == kSoundSe ? 0 : ArgOperand(in, 7);
    n = PlaySoundByName(channel, ArgOperand(in, 2), startValue, volume, speed, position, text);
    if (n == kSoundDoneHere) return true;
  }

  switch (operation) {
    case kSoundPlay:
      if (n != kNoSoundNumber) {
        const int tag =
            (command.arguments.size() >= 8 && channel == kSoundSe) ? ArgOperand(in, 7) : 0;
        PlaySound(channel, n, ArgOperand(in, 2), position, tag);
      }
      break;
    case kSoundLoad:
      if (n != kNoSoundNumber) (void)LoadSystemSound(channel, n);
      break;
    case kSoundRelease:
      (void)ReleaseSound(channel, n);
      break;
    case kSoundFree:
      FreeSounds(0);
      break;
    default:
      break;
  }
  return true;
}

// Synthesized speech is gone; the command only says so.
bool CmdSynthSpeech(EventInterpreter& /*interpreter*/) {
  ReportError(
      TranslateTextUtf8(
          u"【合成音声】＜エラー＞ ZARKVer2.00より、合成音声機能は使用できなくなりました。"),
      TranslateTextUtf8(u"この処理は実行されません。"), ProcessingLocationText(), true);
  return true;
}

namespace {

// Who, x, y and the map of a transfer; the sound's bits, frames and number.
// Options after them read as 0 when the command stores fewer.
constexpr std::array kRows = {
    CommandRow{130, CmdTransfer, CommandKind::kResult, 5, "transfer-sound"},
    CommandRow{140, CmdSound, CommandKind::kContinue, 4, "transfer-sound"},
    CommandRow{141, CmdSynthSpeech, CommandKind::kContinue, 1, "transfer-sound"},
};

}  // namespace

std::span<const CommandRow> TransferSoundCommandRows() { return kRows; }
