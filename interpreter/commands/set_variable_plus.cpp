// The variable operation plus: a value of the running game (a character's
// position or state, a place on the map, the mouse, the music, memory
// figures, a picture) applied to one target by the integer assignment kinds.
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/int_range.h"
#include "data/basic_info.h"
#include "interpreter/commands/command_arguments.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/commands/variable_arithmetic.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/value_sources.h"
#include "interpreter/variable_store.h"
#include "platform/system/system_info.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "world/map_state.h"

namespace {

// Bit 0 of the flags argument; when set, ClampTo999999 gets true for the value about to be stored.
constexpr std::int32_t kClampBit = 1 << 0;
// Bit 4 makes the target indirect: the operand named by args[1] holds the id of the variable that
// really receives the result.
constexpr std::int32_t kIndirectTargetBit = 1 << 4;
// Bit 5 reads the position source's X and Y as half tiles. The off-map limits are doubled and
// positionQuery is told so.
constexpr std::int32_t kHalfTilesBit = 1 << 5;
// An indirect target value below this is a normal variable number and is offset by
// kIntegerVariableFirst; a larger value is used as an id directly. For example, 5 becomes
// kIntegerVariableFirst + 5.
constexpr std::int32_t kLiteralLimit = 1000000;
// Flags bits 8–11 can hold 0..15, but only kinds 0..8 are carried out. Kinds 9..15 leave the
// target untouched.
constexpr std::int32_t kLastAssignmentKind = 8;
// From this data version the off-map position warning is shown.
constexpr int kOffMapWarningVersion = 230;

// Source kinds come from flags bits 12–15. Any other value ends the command without storing
// anything.
enum SourceKind : std::int32_t {
  kCharacterSource = 1,
  kPositionSource = 2,
  kOtherValueSource = 3,
  kPictureSource = 4,
};

// (v + size) mod size; a map of size 0 leaves the value as it is.
std::int32_t WrapInto(std::int64_t value, std::int64_t size) {
  // A size of 0 would divide by zero. Otherwise the value wraps by one size: -1 on a width of 20
  // gives 19, and 25 gives 5.
  if (size == 0) return ClampToInt32(value);
  return ClampToInt32((value + size) % size);
}

// value mod size keeping the value's sign; a size of 0 leaves it.
std::int64_t Modulo(std::int64_t value, std::int64_t size) {
  // C++ % truncates toward zero, so Modulo(-7, 5) is -2, not 3.
  return size == 0 ? value : value % size;
}

// Character x and y are in half tiles, as fields 0/1 halve them against the map size and fields
// 2/3 wrap them against twice that size. For example, x = 41 on a width of 20 gives 41/2 = 20 and
// (20+20)%20 = 0 for field 0. Unknown fields give 0.
std::int32_t CharacterField(Game_Character& character, std::int32_t field) {
  const std::int64_t width = gValueSourceAccess.mapWidth();
  const std::int64_t height = gValueSourceAccess.mapHeight();
  switch (field) {
    case 0:
      return WrapInto(character.x / 2, width);
    case 1:
      return WrapInto(character.y / 2, height);
    case 2:
      return WrapInto(character.x, 2 * width);
    case 3:
      return WrapInto(character.y, 2 * height);
    case 4:
      return character.heightOffset;
    case 5:
      return character.direction;
    case 8:
      // Gives the first shadow number, or -1 when the character has none.
      return character.shadowNumbers.empty() ? -1 : character.shadowNumbers.front();
    // Field 11 is 1 when fields 6 and 7, each reduced modulo the map size times gTileSize, lie on
    // the scaled screen widened by one tile on every side and by two below. For example, with a
    // tile of 16, a screen width of 640 and a scale of 2, "across" needs -16 < sx < 336.
    case 11: {
      const std::int64_t tile = gTileSize;
      // A scale below 1 counts as 1, so the screen division never uses zero or a negative number.
      const std::int64_t scale = gWindowScale > 0 ? gWindowScale : 1;
      const std::int64_t sx = Modulo(gValueSourceAccess.characterField(character, 6), width * tile);
      const std::int64_t sy =
          Modulo(gValueSourceAccess.characterField(character, 7), height * tile);
      const bool across = -tile < sx && sx < gScreenWidth / scale + tile;
      const bool down = -tile < sy && sy < gScreenHeight / scale + 2 * tile;
      return across && down ? 1 : 0;
    }
    default:
      // Fields 6–22 that are not handled above come from the shared accessor.
      if (field >= 6 && field <= 22) return gValueSourceAccess.characterField(character, field);
      return 0;
  }
}

void WarnOffMap(std::int32_t x, std::int32_t y, std::int64_t limitX, std::int64_t limitY) {
  // The warning appears only in test play, at most once per run, and not when bit 0 of
  // gStopOnErrorPosition is set.
  if (gTestPlay == 0 || gOffMapWarningShown || (gStopOnErrorPosition & 1) != 0) return;
  // The limits are exclusive. With half tiles on a map 20 wide the limit is 40, so x = 40 warns
  // and x = 39 does not.
  if (x >= 0 && y >= 0 && x < limitX && y < limitY) return;
  if (gBasicInfo.values[kValueDataVersion] < kOffMapWarningVersion) return;
  // The flag is set before reporting, so later off-map positions stay silent.
  gOffMapWarningShown = true;
  ReportError(TranslateTextUtf8(u"【変数操作+】ﾃｽﾄﾌﾟﾚｲ専用ｴﾗｰ：指定した「位置」は画面外です "
                                u"(動作は可、このｴﾗｰは1度だけ表示されます)"),
              FormatText(TranslateTextUtf8(u"指定した位置 X %d Y %d  （マップ限界 X %d  Y %d）"),
                         {x, y, ClampToInt32(limitX), ClampToInt32(limitY)}),
              ProcessingLocationText(), true);
}

std::int32_t PositionValue(EventInterpreter& in, std::int32_t flags) {
  const EventCommand& command = *in.currentCommand;
  const std::int32_t x = OperandValue(in, ArgumentAt(command, 3));
  const std::int32_t y = OperandValue(in, ArgumentAt(command, 4));
  const bool halfTiles = (flags & kHalfTilesBit) != 0;
  const std::int64_t unit = halfTiles ? 2 : 1;
  WarnOffMap(x, y, std::int64_t{gValueSourceAccess.mapWidth()} * unit,
             std::int64_t{gValueSourceAccess.mapHeight()} * unit);
  // The query number sits in flags bits 16–23. For example, flags 0x00030020 asks query 3 in half
  // tiles.
  const std::int32_t query = (flags >> 16) & 255;
  return gValueSourceAccess.positionQuery(query, x, y, halfTiles);
}

// A mouse button: 2 pressed this frame, 1 held, 0 up.
std::int32_t ButtonState(std::uint8_t held, std::uint8_t pressed) {
  // A press is checked first, so a button pressed this frame reads 2 even though it is also held.
  if (pressed != 0) return 2;
  return held != 0 ? 1 : 0;
}

// The main interpreter's innermost running child (the main interpreter
// itself without one).
const EventInterpreter* InnermostMainChild() {
  // With no running main interpreter there is no child, and values 18 and 19 answer -1.
  if (!IsInterpreterRunning(gMainInterpreter)) return nullptr;
  const EventInterpreter* in = &gMainInterpreter;
  while (!in->children.empty()) in = &in->children.front();
  return in;
}

// Other value 24: the game's character set (its option byte mod 100) as a
// language number.
std::int32_t LanguageValue() {
  static constexpr std::int32_t kByOption[] = {1, 1, 6, 5, 4, 2, 3, 0, 0, 0, 5};
  const int option = gBasicInfo.options[kOptionCharacterSet] % 100;
  // The remainder can be negative or above 10; either way it gives 0 instead of indexing past the
  // table.
  return option >= 0 && option <= 10 ? kByOption[option] : 0;
}

std::int32_t RequestedSound(int requested, int channel) {
  // Ids at or above the channel's by-name base give -1; channel 0 is the BGM and 1 the BGS. With a
  // base of 1000, 999 passes and 1000 gives -1.
  return requested < gAppState.byNameSoundBase[static_cast<std::size_t>(channel)] ? requested : -1;
}

std::int32_t OtherValue(EventInterpreter& in, std::int32_t number) {
  switch (number) {
    case 0:
      // While a transfer is pending, the destination map's id answers instead of the current
      // map's.
      return gAppState.transferPending != 0 ? gAppState.transferMapId : gMapState.mapId;
    case 1:
      return RequestedSound(gGameSystem.RequestedBgmId, 0);
    case 2:
      return RequestedSound(gGameSystem.RequestedBgsId, 1);
    case 3:
    case 4:
    case 5:
    case 6:
      return gValueSourceAccess.soundPosition(number);
    case 7:
      return ButtonState(gInput.mouseLeft, gInput.mouseLeftPressed);
    case 8:
      return ButtonState(gInput.mouseRight, gInput.mouseRightPressed);
    case 9:
      return ButtonState(gInput.mouseMiddle, gInput.mouseMiddlePressed);
    case 10:
      return gInput.wheel;
    case 11:
      return gInput.mouseDX;
    case 12:
      return gInput.mouseDY;
    case 13:
      return gValueSourceAccess.eventUnderMouse();
    case 14:
      return in.mapEventId;
    case 15:
      return gValueSourceAccess.mapWidth();
    case 16:
      return gValueSourceAccess.mapHeight();
    case 17:
      return in.commonEventId;
    case 18: {
      const EventInterpreter* child = InnermostMainChild();
      if (child == nullptr) return -1;
      // Common event ids are offset by 500000 to keep them apart from map event ids: common event
      // 12 gives 500012. A negative common id falls back to the map event id.
      return child->commonEventId >= 0 ? 500000 + child->commonEventId : child->mapEventId;
    }
    case 19: {
      const EventInterpreter* child = InnermostMainChild();
      // Gives -1 when the innermost interpreter runs neither a common nor a map event; otherwise
      // gives its command position.
      if (child == nullptr || (child->commonEventId < 0 && child->mapEventId < 0)) return -1;
      return child->pc;
    }
    case 20:
      return gInput.mouseX;
    case 21:
      return gInput.mouseY;
    case 22:
      // Shifting the byte count right by 20 gives whole mebibytes, clamped into 32 bits.
      return ClampToInt32(static_cast<std::int64_t>(GetProcessResidentSize() >> 20));
    case 23:
      return ClampToInt32(static_cast<std::int64_t>(GetAvailablePhysicalMemory() >> 20));
    case 24:
      return LanguageValue();
    case 25:
      return gValueSourceAccess.tilesetId();
    case 26:
      return gValueSourceAccess.mapEventCount();
    default:
      return 0;
  }
}

}  // namespace

// Reads the target's current value, computes the source value s from flags bits 12–15, combines
// them with IntegerAssignment and stores the result. It returns true on every path, including
// those that store nothing.
bool CmdSetVariablePlus(EventInterpreter& in) {
  const EventCommand& command = *in.currentCommand;
  const std::int32_t flags = ArgumentAt(command, 2);
  std::int32_t storeId = ArgumentAt(command, 1);
  // t is the target's current value and the left operand of the assignment.
  std::int32_t t = OperandValue(in, storeId);
  if ((flags & kIndirectTargetBit) != 0) {
    // A plain number n names normal variable n.
    storeId = t < kLiteralLimit ? t + kIntegerVariableFirst : t;
    // Reads the value again from the redirected variable, so the assignment combines with the
    // variable actually written.
    t = OperandValue(in, storeId);
  }
  const std::int32_t source = (flags >> 12) & 15;
  std::int32_t s = 0;
  switch (source) {
    case kCharacterSource: {
      // Character, position and other-value sources set refreshEvents; the picture source does
      // not.
      gMapState.refreshEvents = 1;
      Game_Character* character = ResolveCharacterOperand(in, ArgumentAt(command, 3));
      // A character operand that resolves to nothing gives -1.
      s = character == nullptr ? -1 : CharacterField(*character, ArgumentAt(command, 4));
      break;
    }
    case kPositionSource:
      gMapState.refreshEvents = 1;
      s = PositionValue(in, flags);
      break;
    case kOtherValueSource:
      gMapState.refreshEvents = 1;
      s = OtherValue(in, ArgumentAt(command, 3));
      break;
    case kPictureSource:
      s = gValueSourceAccess.pictureState(OperandValue(in, ArgumentAt(command, 3)),
                                          ArgumentAt(command, 4));
      break;
    default:
      return true;
  }
  const std::int32_t kind = (flags >> 8) & 15;
  if (kind > kLastAssignmentKind) return true;
  std::int32_t stored = 0;
  // When the assignment reports failure, nothing is stored.
  if (!IntegerAssignment(kind, t, s, 0, 0, stored)) return true;
  StoreVariableTraced(in, storeId, ClampTo999999((flags & kClampBit) != 0, stored));
  return true;
}
