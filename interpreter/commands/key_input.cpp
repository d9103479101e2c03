// Key input commands: reading the devices into a variable (with a wait until
// something is pressed), pressing buttons for the game and switching input
// off and on.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/app_state.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/key_codes.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "platform/input/touch.h"
#include "presentation/game_system_state.h"

namespace {

// Options bit (argument 2) that makes CmdKeyInput wait until the read gives a nonzero value
// instead of storing one reading at once.
constexpr std::uint32_t kWaitBit = 0x80;
// Options bit that, with at least four arguments present, takes the single code to ask the
// keyboard or pad about from the operand in argument 3; without it keyInputCode stays 0.
constexpr std::uint32_t kOneCodeBit = 0x1000;
// Key codes start here; KeyIndex subtracts it to find a slot in the 256-entry key tables.
constexpr int kFirstKeyCode = 100;

// Chosen by bits 8 to 11 of the options, e.g. options 0x0382 read the mouse (kind 3), part 2.
enum DeviceKind : int {
  kButtons = 0,
  kKeyboard = 1,
  kPad = 2,
  kMouse = 3,
  kSticks = 4,
  kHat = 5,
  kTouch = 6,
};

// nullptr when the list is missing or pc falls outside it, so callers can give up instead of
// reading past the end.
const EventCommand* CommandAt(const EventInterpreter& in, std::int32_t pc) {
  const std::vector<EventCommand>* list = ResolveCommands(in);
  if (list == nullptr || pc < 0 || static_cast<std::size_t>(pc) >= list->size()) return nullptr;
  return &(*list)[static_cast<std::size_t>(pc)];
}

// Arguments missing from a short command read as 0.
std::int32_t Argument(const EventCommand& command, std::size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

// In tenths of a degree: 0 right, 900 down, 1800 left, 2700 up.
int StickAngle(int x, int y) {
  // Worked numbers: (1, 0) gives atan2 = pi/2, turned = -900 and 2700 + 900 = 3600, so 0 (right);
  // (0, 1) gives turned = -1800 and 4500 mod 3600 = 900 (down). Fractions are truncated by the int
  // cast.
  if (x == 0 && y == 0) return 0;
  const int turned = static_cast<int>(std::atan2(static_cast<double>(x), -static_cast<double>(y)) /
                                      -3.1415926535 * 1800);
  return ((2700 - turned) % 3600 + 3600) % 3600;
}

int StickLength(int x, int y) {
  // Euclidean length, truncated: (3, 4) gives 5.
  return static_cast<int>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
}

// Parts 1 to 4 read the left stick (y, x, angle, length), 5 to 8 the right stick the same way, 9
// and 10 the triggers scaled from 0..255 to 0..1000 (128 gives 501), and 11 the z axis; any other
// part gives 0.
int StickValue(int part) {
  const InputState& input = gInput;
  switch (part) {
    case 1:
      return input.stickY;
    case 2:
      return input.stickX;
    case 3:
      return StickAngle(input.stickX, input.stickY);
    case 4:
      return StickLength(input.stickX, input.stickY);
    case 5:
      return input.stickRy;
    case 6:
      return input.stickRx;
    case 7:
      return StickAngle(input.stickRx, input.stickRy);
    case 8:
      return StickLength(input.stickRx, input.stickRy);
    case 9:
      return input.triggerLeft * 1000 / 255;
    case 10:
      return input.triggerRight * 1000 / 255;
    case 11:
      return input.stickZ;
    default:
      return 0;
  }
}

// hatRaw is in hundredths of a degree, with -1 for centred. The ranges overlap on the diagonals,
// so 4500 counts as both up and right.
int HatValue(int part) {
  const int h = gInput.hatRaw;
  if (h == -1) return 0;
  const bool up = h <= 4500 || h >= 31500;
  const bool down = h >= 13500 && h <= 22500;
  const bool left = h >= 22500 && h <= 31500;
  const bool right = h >= 4500 && h <= 13500;
  switch (part) {
    case 1:
      // Only the four exact cardinal angles give a keypad digit; diagonals give 0.
      switch (gInput.hatDirection) {
        case 0:
          return 8;
        case 9000:
          return 6;
        case 18000:
          return 2;
        case 27000:
          return 4;
        default:
          return 0;
      }
    case 2: {
      constexpr std::array<int, 8> kKeypad = {8, 9, 6, 3, 2, 1, 4, 7};
      // Rejects angles between the eight 45-degree steps and values of 36000 and above; 13500
      // gives index 3, which is 3 (down-right).
      if (h < 0 || h % 4500 != 0 || h / 4500 >= 8) return 0;
      return kKeypad[static_cast<std::size_t>(h / 4500)];
    }
    case 3:
      return up ? 8 : 0;
    case 4:
      return down ? 2 : 0;
    case 5:
      return left ? 4 : 0;
    case 6:
      return right ? 6 : 0;
    case 7:
      // Down wins over up, and in part 8 left wins over right, e.g. 31500 (up-left) gives 4.
      return down ? 2 : (up ? 8 : 0);
    case 8:
      return left ? 4 : (right ? 6 : 0);
    default:
      return 0;
  }
}

int TouchValue(EventInterpreter& in, const EventCommand& command, int part) {
  // Argument 3 picks the touch point; -1 means no such point, and this -1 is nonzero, so a waiting
  // read ends on it at once.
  const int index = OperandValue(in, Argument(command, 3));
  int x = 0;
  int y = 0;
  int id = 0;
  if (index < 0 || index >= GetTouchPointCount() || GetTouchPoint(index, &x, &y, &id) < 0) {
    return -1;
  }
  // Coordinates are divided by the window scale (at least 1) and clamped: scale 2 and x = 700 on a
  // 640-wide screen give 350, clamped to 320.
  const int scale = std::max(1, gWindowScale);
  switch (part) {
    case 1:
      return std::clamp(x / scale, 0, gScreenWidth / scale);
    case 2:
      return std::clamp(y / scale, 0, gScreenHeight / scale);
    case 3:
      return std::abs(id);
    default:
      return -1;
  }
}

// Options bits 0x10, 0x20 and 0x40 select left, right and middle, tried in that order; the first
// one on gives 20, 21 or 22. While waiting only fresh presses count, otherwise holding is enough.
int MouseButtonValue(std::uint32_t options, bool wait) {
  const InputState& input = gInput;
  const std::array<std::uint8_t, 3> held = {input.mouseLeft, input.mouseRight, input.mouseMiddle};
  const std::array<std::uint8_t, 3> pressed = {input.mouseLeftPressed, input.mouseRightPressed,
                                               input.mouseMiddlePressed};
  for (std::size_t b = 0; b < 3; ++b) {
    if ((options & (0x10u << b)) == 0) continue;
    if ((wait ? pressed[b] : held[b]) != 0) return 20 + static_cast<int>(b);
  }
  return 0;
}

int MouseValue(std::uint32_t options, int part, bool wait) {
  switch (part) {
    case 0:
      return MouseButtonValue(options, wait);
    case 1:
      return gInput.mouseX;
    case 2:
      return gInput.mouseY;
    case 3:
      return gInput.wheel;
    default:
      return 0;
  }
}

// A held decide or cancel with repeat: newly pressed, or its repeat pulse
// while repeats are still allowed.
bool RepeatedButton(int repeatSetting, std::uint8_t pressed, int pulse, bool repeatAllowed) {
  // Only setting 1 lets the repeat pulse count; any other setting needs a fresh press.
  if (repeatSetting == 1) return pressed != 0 || (repeatAllowed && pulse != 0);
  return pressed != 0;
}

// Without a wait the current state is returned. With a wait, the combined parts give their repeat
// values only while repeat is still allowed, and a single direction counts when freshly pressed,
// or when held during a dir4Repeat pulse while repeat is allowed.
int DirectionPart(int part, bool wait, bool repeat) {
  const InputState& input = gInput;
  const auto single = [&](std::uint8_t held, std::uint8_t pressed, int value) {
    if (!wait) return held != 0 ? value : 0;
    const bool counts = pressed != 0 || (held != 0 && input.dir4Repeat != 0 && repeat);
    return counts ? value : 0;
  };
  switch (part) {
    case 1:
      return !wait ? input.dir4 : (repeat ? input.dir4Repeat : 0);
    case 2:
      return !wait ? input.dir8 : (repeat ? input.dir8Repeat : 0);
    case 3:
      return single(input.up, input.upPressed, 8);
    case 4:
      return single(input.down, input.downPressed, 2);
    case 5:
      return single(input.left, input.leftPressed, 4);
    case 6:
      return single(input.right, input.rightPressed, 6);
    case 7:
      return !wait ? input.vertical : (repeat ? input.verticalRepeat : 0);
    case 8:
      return !wait ? input.horizontal : (repeat ? input.horizontalRepeat : 0);
    default:
      return 0;
  }
}

// Decide (0x10) gives 10, cancel (0x20) 11 and sub (0x40) 12, checked in that order before the
// directions. A held decide or cancel that did not count, when its repeat setting has bit 1 set,
// turns off the repeat pulses of every later check.
int ButtonsValue(std::uint32_t options, int part, bool wait) {
  const InputState& input = gInput;
  bool repeat = true;
  const int decideRepeat = gGameSystem.DecideKeyRepeat;
  const int cancelRepeat = gGameSystem.CancelKeyRepeat;
  if ((options & 0x10) != 0) {
    const bool on =
        wait ? RepeatedButton(decideRepeat, input.decidePressed, input.decideRepeat, repeat)
             : input.decide != 0;
    if (on) return 10;
    if ((decideRepeat & 1) != 0 && input.decide != 0) repeat = false;
  }
  if ((options & 0x20) != 0) {
    const bool on =
        wait ? RepeatedButton(cancelRepeat, input.cancelPressed, input.cancelRepeat, repeat)
             : input.cancel != 0;
    if (on) return 11;
    if ((cancelRepeat & 1) != 0 && input.cancel != 0) repeat = false;
  }
  if ((options & 0x40) != 0 && (wait ? input.subPressed : input.sub) != 0) return 12;
  return DirectionPart(part, wait, repeat);
}

// The seven buttons by their bits: decide, cancel, sub, down, left, right, up.
struct ButtonBit {
  std::uint32_t bit;
  int enablePlace;
};
constexpr std::array<ButtonBit, 7> kButtonBits = {{{0x1, kEnableDecide},
                                                   {0x2, kEnableCancel},
                                                   {0x4, kEnableSub},
                                                   {0x10, kEnableDown},
                                                   {0x20, kEnableLeft},
                                                   {0x40, kEnableRight},
                                                   {0x80, kEnableUp}}};

// kEnableRight and any place not listed here fall to forcedRight.
std::uint8_t* ForcedButton(InputState& input, int enablePlace) {
  switch (enablePlace) {
    case kEnableDecide:
      return &input.forcedDecide;
    case kEnableCancel:
      return &input.forcedCancel;
    case kEnableSub:
      return &input.forcedSub;
    case kEnableUp:
      return &input.forcedUp;
    case kEnableDown:
      return &input.forcedDown;
    case kEnableLeft:
      return &input.forcedLeft;
    default:
      return &input.forcedRight;
  }
}

// In 64 bits: the lowest codes must not wrap round to the last key.
std::size_t KeyIndex(std::int32_t code) {
  // Code 100 gives slot 0, codes below 100 also give 0, and 500 is clamped to 255.
  return static_cast<std::size_t>(
      std::clamp(std::int64_t{code} - kFirstKeyCode, std::int64_t{0}, std::int64_t{255}));
}

}  // namespace

// keyInputCode is reset on every call, so a code from an earlier command never carries over.
// Without the wait bit the value is read and stored at once; with it, keyWait is set, and
// ReadKeyInputState finishes the command on a later frame.
bool CmdKeyInput(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.currentCommand;
  const auto options = static_cast<std::uint32_t>(Argument(command, 2));
  interpreter.keyInputCode = 0;
  if ((options & kOneCodeBit) != 0 && command.arguments.size() >= 4) {
    interpreter.keyInputCode = OperandValue(interpreter, Argument(command, 3));
  }
  if ((options & kWaitBit) == 0) {
    ReadKeyInputState(interpreter);
    return true;
  }
  interpreter.keyWait = 1;
  const int kind = static_cast<int>((options >> 8) & 0xF);
  // For the keyboard and pad, a first query with its first argument true passes the saved state
  // that later waiting reads hand back; its result is dropped.
  if (kind == kKeyboard) {
    (void)QueryKeyboardCode(true, false, interpreter.savedKeyState1, 0);
  } else if (kind == kPad) {
    (void)QueryPadCode(true, false, interpreter.savedKeyState2, 0);
  }
  return true;
}

void ReadKeyInputState(EventInterpreter& interpreter) {
  // Returns with nothing changed while interpreters are halted or key entry is in state 1, so a
  // pending wait simply carries on.
  if (gHaltInterpreters != 0 || gGameSystem.KeyEntryState == 1) return;
  const bool wait = interpreter.keyWait != 0;
  // A waiting read takes its command from pc - 1, one behind pc; a direct read prefers
  // currentCommand.
  const EventCommand* command = CommandAt(interpreter, wait ? interpreter.pc - 1 : interpreter.pc);
  if (!wait && interpreter.currentCommand != nullptr) command = interpreter.currentCommand;
  if (command == nullptr) {
    // With no command to read, the wait is cleared so the interpreter does not stay stuck.
    interpreter.keyWait = 0;
    return;
  }
  const auto options = static_cast<std::uint32_t>(Argument(*command, 2));
  const int part = static_cast<int>(options & 0xF);
  int value = 0;
  switch (static_cast<int>((options >> 8) & 0xF)) {
    case kButtons:
      value = ButtonsValue(options, part, wait);
      break;
    case kKeyboard:
      value = QueryKeyboardCode(false, wait, interpreter.savedKeyState1, interpreter.keyInputCode);
      break;
    case kPad:
      value = QueryPadCode(false, wait, interpreter.savedKeyState2, interpreter.keyInputCode);
      break;
    case kMouse:
      value = MouseValue(options, part, wait);
      break;
    case kSticks:
      value = StickValue(part);
      break;
    case kHat:
      value = HatValue(part);
      break;
    case kTouch:
      value = TouchValue(interpreter, *command, part);
      break;
    default:
      break;
  }
  // A direct read always stores, 0 included; a waiting read stores only a nonzero value and then
  // ends the wait.
  if (!wait) {
    StoreVariableTraced(interpreter, Argument(*command, 1), value);
  } else if (value != 0) {
    StoreVariableTraced(interpreter, Argument(*command, 1), value);
    interpreter.keyWait = 0;
  }
}

bool CmdAutoKeyInput(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.currentCommand;
  const auto options = static_cast<std::uint32_t>(Argument(command, 1));
  InputState& input = gInput;
  // The mode sits in the top four bits: 0 forces buttons, 1 forces one key given by argument 2,
  // and 2 forces mouse buttons, position or wheel. This command only sets forced flags and never
  // clears them, and autoInputUsed is set even for an unknown mode.
  switch (options >> 28) {
    case 0:
      for (const ButtonBit& button : kButtonBits) {
        if ((options & button.bit) != 0) *ForcedButton(input, button.enablePlace) = 1;
      }
      break;
    case 1:
      input.forcedKeys[KeyIndex(OperandValue(interpreter, Argument(command, 2)))] = 1;
      break;
    case 2:
      if ((options & 0x1) != 0) input.forcedMouseLeft = 1;
      if ((options & 0x2) != 0) input.forcedMouseRight = 1;
      if ((options & 0x4) != 0) input.forcedMouseMiddle = 1;
      if ((options & 0x8) != 0) {
        input.forcedMouseX = OperandValue(interpreter, Argument(command, 2));
        input.forcedMouseY = OperandValue(interpreter, Argument(command, 3));
      }
      if ((options & 0x10) != 0) {
        input.forcedWheelSet = 1;
        input.forcedWheel = OperandValue(interpreter, Argument(command, 2));
      }
      break;
    default:
      break;
  }
  input.autoInputUsed = 1;
  return true;
}

bool CmdKeyInputPermission(EventInterpreter& interpreter) {
  const EventCommand& command = *interpreter.currentCommand;
  const auto options = static_cast<std::uint32_t>(Argument(command, 1));
  InputState& input = gInput;
  switch (options >> 28) {
    case 0: {
      // Bit 0x200 switches off reading, and either 0x100 or 0x200 switches off use by the player:
      // 0x101 keeps decide readable but not usable.
      const std::uint8_t read = (options & 0x200) == 0 ? 1 : 0;
      const std::uint8_t use = (options & 0x300) == 0 ? 1 : 0;
      for (const ButtonBit& button : kButtonBits) {
        if ((options & button.bit) == 0) continue;
        // The player's entry for each button sits kEnablePlayerDecide places after its read entry.
        input.inputEnabled[static_cast<std::size_t>(button.enablePlace)] = read;
        input.inputEnabled[static_cast<std::size_t>(button.enablePlace + kEnablePlayerDecide)] =
            use;
      }
      break;
    }
    case 1: {
      // Bit 0x100 forbids and its absence allows; the low four bits pick one key, the mouse, the
      // joypad, or all three (3).
      const std::uint8_t allow = (options & 0x100) == 0 ? 1 : 0;
      switch (options & 0xF) {
        case 0:
          // The raw argument is compared before operand resolution: -1 stands for every key.
          if (Argument(command, 2) == -1) {
            input.keyEnabled.fill(allow);
          } else {
            input.keyEnabled[KeyIndex(OperandValue(interpreter, Argument(command, 2)))] = allow;
          }
          break;
        case 1:
          input.inputEnabled[kEnableMouse] = allow;
          break;
        case 2:
          input.inputEnabled[kEnableJoypad] = allow;
          break;
        case 3:
          input.keyEnabled.fill(allow);
          input.inputEnabled[kEnableMouse] = allow;
          input.inputEnabled[kEnableJoypad] = allow;
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return true;
}

namespace {

// Command codes 123, 125 and 126 map to the three handlers; only the key input itself is of kind
// kResult.
constexpr std::array kRows = {
    CommandRow{123, CmdKeyInput, CommandKind::kResult, 1, "key-input"},
    CommandRow{125, CmdAutoKeyInput, CommandKind::kContinue, 1, "key-input"},
    CommandRow{126, CmdKeyInputPermission, CommandKind::kContinue, 1, "key-input"},
};

}  // namespace

std::span<const CommandRow> KeyInputCommandRows() { return kRows; }
