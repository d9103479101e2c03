// The device half of the poll: pad, keyboard, stick and hat, the directions
// and the mouse, modifiers, the four buttons, function keys. What is derived
// from the directions and buttons (pairs, the newest of four, repeats) is in
// input_directions.cpp.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/game_setup.h"
#include "common/input_poll_internal.h"
#include "common/input_settings.h"
#include "common/input_state.h"
#include "common/replay.h"
#include "platform/input/mouse.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

// The state the shell polls; ResetInputState works on it, while the poll functions take any
// InputState.
InputState gInput;

namespace {

// Every pad read, the dead zone included, goes to this one pad number.
constexpr int kFirstPad = 1;
constexpr double kPadDeadZone = 0.15;
// Set in padBits when the XInput trigger reads at least kTriggerThreshold, so triggers can be
// mapped like buttons; only the left one drives button11.
constexpr std::uint32_t kLeftTriggerBit = 0x4000;
constexpr std::uint32_t kRightTriggerBit = 0x8000;
constexpr int kTriggerThreshold = 10;
// Stick axes count as a direction at 50 or more in either sign: stickY -50 is up, stickX 50 is
// right.
constexpr int kStickThreshold = 50;
// Hat positions are multiples of kDiagonal. ReadDirections reads 0 as up, 9000 as right, 18000 as
// down and 27000 as left, and the odd multiples of 4500 as the diagonals between them.
constexpr std::uint32_t kStraight = 9000;
constexpr std::uint32_t kDiagonal = 4500;
// Configured key codes 100..355 index keys from 0 to 255.
constexpr int kFirstKeyCode = 100;
constexpr int kLastKeyCode = 355;

// Key numbers the poll tests.
enum Key : int {
  kEscape = 0x01,
  kBackspace = 0x0E,
  kEnter = 0x1C,
  kLeftCtrl = 0x1D,
  kLeftShift = 0x2A,
  kRightShift = 0x36,
  kLeftAlt = 0x38,
  kSpace = 0x39,
  kScrollLock = 0x46,
  kPad8 = 0x48,
  kPad4 = 0x4B,
  kPad6 = 0x4D,
  kPad2 = 0x50,
  kPad0 = 0x52,
  kKanji = 0x94,
  kPadEnter = 0x9C,
  kRightCtrl = 0x9D,
  kPrintScreen = 0xB7,
  kRightAlt = 0xB8,
  kPause = 0xC5,
  kUp = 0xC8,
  kLeft = 0xCB,
  kRight = 0xCD,
  kDown = 0xD0,
  kInsert = 0xD2,
  kLeftWindows = 0xDB,
  kRightWindows = 0xDC,
};

// Function keys in the order of InputPollMemory::functionKeys.
struct FunctionKey {
  // key indexes keys; held and pressed are members of InputState written through .*, so one loop
  // covers every function key.
  int key;
  std::uint8_t InputState::*held;
  std::uint8_t InputState::*pressed;
};
// F2 to F12 only; index i here is index i of previous.functionKeys.
constexpr FunctionKey kFunctionKeys[] = {
    {0x3C, &InputState::f2Held, &InputState::f2Pressed},
    {0x3D, &InputState::f3Held, &InputState::f3Pressed},
    {0x3E, &InputState::f4Held, &InputState::f4Pressed},
    {0x3F, &InputState::f5Held, &InputState::f5Pressed},
    {0x40, &InputState::f6Held, &InputState::f6Pressed},
    {0x41, &InputState::f7Held, &InputState::f7Pressed},
    {0x42, &InputState::f8Held, &InputState::f8Pressed},
    {0x43, &InputState::f9Held, &InputState::f9Pressed},
    {0x44, &InputState::f10Held, &InputState::f10Pressed},
    {0x57, &InputState::f11Held, &InputState::f11Pressed},
    {0x58, &InputState::f12Held, &InputState::f12Pressed},
};

// Makes the dead zone be set on the first poll only, for the whole run.
bool gDeadZoneSet = false;

std::uint8_t Flag(bool value) { return value ? 1 : 0; }

std::uint8_t Newly(std::uint8_t now, std::uint8_t before) { return Flag(now != 0 && before == 0); }

// A configured keyboard code (100..355) as its key; any other code (a
// damaged save may hold one) is no key.
bool ConfiguredKeyDown(const InputState& input, int code) {
  // Code 130 tests keys[30]; 99 or 356 gives false without touching the table.
  return code >= kFirstKeyCode && code <= kLastKeyCode && input.keys[code - kFirstKeyCode] != 0;
}

bool AnyKeyDown(const InputState& input, std::initializer_list<int> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](int key) { return input.keys[key] != 0; });
}

bool HatIn(std::uint32_t hat, std::uint32_t from, std::uint32_t to) {
  return hat >= from && hat <= to;
}

// padBits is rebuilt from nothing each poll. When the pad is not read, its state is emptied and
// the hat set centred, so nothing later sees a stale direction.
void ReadPad(InputState& input, bool pad_read) {
  input.padBits = 0;
  bool xinput = false;
  if (pad_read) {
    input.padBits = ReadPadButtons(kFirstPad);
    (void)ReadPadDirectInputState(kFirstPad, input.padState);
    // xinput is true only when the XInput read returns 0; the triggers feed padBits and the
    // trigger fields only then.
    xinput = ReadPadXInputState(kFirstPad, input.padXInput) == 0;
    if (xinput && input.padXInput.leftTrigger >= kTriggerThreshold) {
      input.padBits |= kLeftTriggerBit;
    }
    if (xinput && input.padXInput.rightTrigger >= kTriggerThreshold) {
      input.padBits |= kRightTriggerBit;
    }
    (void)ReadPadDirectInputState(kFirstPad, input.padState);
    // A hat that DetectJoypad found off centre stays untrusted until it reads centred here once;
    // from then on it steers directions again.
    if (input.padState.hats[0] == kPadHatCentred) input.hatTrusted = 1;
  } else {
    input.padState = PadDirectInputState{};
    input.padState.hats = {kPadHatCentred, 0, 0, 0};
  }

  if (pad_read) {
    (void)ReadPadDirectInputState(kFirstPad, input.padState);
    input.stickX = input.padState.x;
    input.stickY = input.padState.y;
    input.stickRx = input.padState.rx;
    input.stickRy = input.padState.ry;
    input.stickZ = input.padState.z;
    // -1 marks a trigger with no XInput reading this poll.
    input.triggerLeft = xinput ? input.padXInput.leftTrigger : -1;
    input.triggerRight = xinput ? input.padXInput.rightTrigger : -1;
  } else {
    input.stickX = input.stickY = input.stickRx = input.stickRy = input.stickZ = 0;
    input.triggerLeft = input.triggerRight = -1;
  }
}

// The hat direction that counts: on a diagonal, the one of its pair that was
// added last.
void ReadHat(InputState& input, bool pad_read) {
  if (!pad_read) {
    // Events read the hat through these: a hat held when the pad was switched
    // off (or the window left) must not stay held for them.
    input.padState.hats.fill(kPadHatCentred);
    input.hatRaw = input.hatDirection = -1;
    return;
  }
  // hatCardinal keeps the last straight position seen; it is left alone on diagonals and when the
  // pad is not read.
  const std::uint32_t hat = input.padState.hats[0];
  input.hatRaw = static_cast<int>(hat);
  if (hat % kStraight == 0) {
    input.hatCardinal = input.hatDirection = static_cast<int>(hat);
  } else if (hat % kStraight == kDiagonal) {
    const int cardinal = input.hatCardinal;
    // Up-right (4500) gives right if the hat came from up, else up. Down-right (13500) gives down
    // if it came from right, right if it came from down, and down otherwise; the other two
    // diagonals mirror this. A diagonal value not listed leaves hatDirection as it was.
    switch (hat) {
      case 4500:
        input.hatDirection = cardinal == 0 ? 9000 : 0;
        break;
      case 13500:
        input.hatDirection = cardinal == 9000 ? 18000 : (cardinal == 18000 ? 9000 : 18000);
        break;
      case 22500:
        input.hatDirection = cardinal == 18000 ? 27000 : 18000;
        break;
      case 31500:
        input.hatDirection = cardinal == 27000 ? 0 : (cardinal == 0 ? 27000 : 0);
        break;
      default:
        break;
    }
  }
}

void ReadDirections(InputState& input, bool active) {
  const InputSettings& settings = LiveInputSettings();
  const bool stick = settings.StickDirections != 0;
  // The hat steers only when trusted and the setting allows it. Keys and the stick need the window
  // active and the direction enabled; the hat needs neither, but its state is centred whenever the
  // pad is not read.
  const bool hat_on = input.hatTrusted != 0 && settings.PovDirections != 0;
  const std::uint32_t hat = input.padState.hats[0];
  const auto direction = [&](std::uint8_t forced, int enable, bool stick_past, int key1, int key2,
                             bool hat_in) {
    // A forced direction counts regardless of window, enable flag or device.
    if (forced != 0) return Flag(true);
    if (active && input.inputEnabled[enable] != 0 &&
        ((stick && stick_past) || input.keys[key1] != 0 || input.keys[key2] != 0)) {
      return Flag(true);
    }
    return Flag(hat_on && hat_in);
  };
  // Each direction's hat range includes both neighbouring diagonals, so 4500 sets up and right
  // together.
  input.up = direction(input.forcedUp, kEnableUp, input.stickY <= -kStickThreshold, kUp, kPad8,
                       HatIn(hat, 0, 4500) || HatIn(hat, 31500, 36000));
  input.down = direction(input.forcedDown, kEnableDown, input.stickY >= kStickThreshold, kDown,
                         kPad2, HatIn(hat, 13500, 22500));
  input.left = direction(input.forcedLeft, kEnableLeft, input.stickX <= -kStickThreshold, kLeft,
                         kPad4, HatIn(hat, 22500, 31500));
  input.right = direction(input.forcedRight, kEnableRight, input.stickX >= kStickThreshold, kRight,
                          kPad6, HatIn(hat, 4500, 13500));
}

// Game-screen pixels from back-screen pixels.
int ScaleCoordinate(int value, int limit) {
  // With scale 2 and limit 640, a value of 700 becomes 640 and then 320, and -5 becomes 0; a scale
  // of 1 leaves the clamped value.
  const int clamped = std::clamp(value, 0, std::max(limit, 0));
  return gWindowScale >= 2 ? clamped / gWindowScale : clamped;
}

void ReadMouse(InputState& input, bool active) {
  // Position and buttons are read only with the window active and the mouse enabled; otherwise
  // mouseX and mouseY keep last poll's values unless forced.
  const bool mouse_read = active && input.inputEnabled[kEnableMouse] != 0;
  input.mouseLeft = input.mouseRight = input.mouseMiddle = 0;
  input.mouseLeftPressed = input.mouseRightPressed = input.mouseMiddlePressed = 0;
  bool x_new = false;
  bool y_new = false;
  if (mouse_read) {
    GetMousePosition(&input.mouseX, &input.mouseY);
    x_new = y_new = true;
  }
  // A forced coordinate replaces the read one and is scaled like it on the same poll.
  if (input.forcedMouseX != kNoForcedValue) {
    input.mouseX = input.forcedMouseX;
    x_new = true;
  }
  if (input.forcedMouseY != kNoForcedValue) {
    input.mouseY = input.forcedMouseY;
    y_new = true;
  }
  // inside uses the unscaled position and includes the edges: an x equal to gScreenWidth is still
  // inside.
  const bool inside = input.mouseX >= 0 && input.mouseX <= gScreenWidth && input.mouseY >= 0 &&
                      input.mouseY <= gScreenHeight;
  const int buttons = mouse_read ? GetMouseButtons() : 0;
  // A press outside the screen does not count; a drag that leaves it keeps
  // its button.
  const auto held = [&](std::uint8_t forced, int bit, int slot) {
    return Flag(forced != 0 ||
                ((buttons & bit) != 0 && (inside || input.mouseLastHeld[slot] != 0)));
  };
  // Slots 0, 1 and 2 of mouseLastHeld are left, right and middle, matched by the Newly calls
  // below.
  input.mouseLeft = held(input.forcedMouseLeft, kMouseButtonLeft, 0);
  input.mouseRight = held(input.forcedMouseRight, kMouseButtonRight, 1);
  input.mouseMiddle = held(input.forcedMouseMiddle, kMouseButtonMiddle, 2);
  input.mouseLeftPressed = Newly(input.mouseLeft, input.mouseLastHeld[0]);
  input.mouseRightPressed = Newly(input.mouseRight, input.mouseLastHeld[1]);
  input.mouseMiddlePressed = Newly(input.mouseMiddle, input.mouseLastHeld[2]);
  input.mouseLastHeld = {input.mouseLeft, input.mouseRight, input.mouseMiddle};

  // A forced wheel value wins even with the window inactive or the mouse disabled.
  if (input.forcedWheelSet != 0) {
    input.wheel = input.forcedWheel;
  } else if (mouse_read) {
    input.wheel = GetMouseWheelMove();
    // Turns made while the window was inactive, or that activated it, are
    // not the game's.
    if (!input.previous.activeBefore || !input.previous.activeBeforeThat) input.wheel = 0;
  } else {
    input.wheel = 0;
  }

  // The client fields keep the position before scaling.
  input.mouseClientX = input.mouseX;
  input.mouseClientY = input.mouseY;

  // Only when the setting hides the cursor. The cursor is shown while the window is inactive,
  // hidden once the pointer is at row 0 or below, and shown again at y -2 or less; at -1 it keeps
  // its current state.
  if (LiveInputSettings().MouseCursorShown == 0) {
    if (!active) {
      SetMouseCursorVisible(1);
    } else if (IsMouseCursorShown() && input.mouseY >= 0) {
      SetMouseCursorVisible(0);
    } else if (!IsMouseCursorShown() && input.mouseY <= -2) {
      SetMouseCursorVisible(1);  // over the title bar
    }
  }

  // A coordinate not read or forced this poll keeps last poll's scaled value and is not scaled
  // twice, so its delta is 0.
  if (x_new) input.mouseX = ScaleCoordinate(input.mouseX, gScreenWidth);
  if (y_new) input.mouseY = ScaleCoordinate(input.mouseY, gScreenHeight);
  input.mouseDX = input.mouseX - input.mouseLastX;
  input.mouseDY = input.mouseY - input.mouseLastY;
  input.mouseLastX = input.mouseX;
  input.mouseLastY = input.mouseY;
}

void ReadModifiers(InputState& input, bool active) {
  InputPollMemory& previous = input.previous;
  // Modifiers need the window active. Enter uses the filtered keys, so a forced Enter counts; the
  // Windows keys use rawKeys, which are read even when the window is inactive or the key is
  // disabled.
  input.ctrlHeld = Flag(active && AnyKeyDown(input, {kLeftCtrl, kRightCtrl}));
  input.shiftHeld = Flag(active && AnyKeyDown(input, {kLeftShift, kRightShift}));
  input.altHeld = Flag(active && AnyKeyDown(input, {kLeftAlt, kRightAlt}));
  input.printKeyHeld = Flag(active && AnyKeyDown(input, {kPrintScreen, kScrollLock, kPause}));
  input.ctrlPressed = Newly(input.ctrlHeld, previous.ctrl);
  input.shiftPressed = Newly(input.shiftHeld, previous.shift);
  input.printKeyPressed = Newly(input.printKeyHeld, previous.printKey);
  input.enterHeld = Flag(input.keys[kEnter] != 0);
  input.enterPressed = Newly(input.enterHeld, previous.enter);
  input.winKeyHeld = Flag(input.rawKeys[kLeftWindows] != 0 || input.rawKeys[kRightWindows] != 0);
  input.winKeyPressed = Newly(input.winKeyHeld, previous.winKey);
  previous.ctrl = input.ctrlHeld;
  previous.shift = input.shiftHeld;
  previous.printKey = input.printKeyHeld;
  previous.enter = input.enterHeld;
  previous.winKey = input.winKeyHeld;
}

void ReadLiveButtons(InputState& input, bool active) {
  const InputSettings& settings = LiveInputSettings();
  InputPollMemory& previous = input.previous;
  const auto pad = [&](int slot) {
    return (input.padBits & static_cast<std::uint32_t>(settings.PadMask(slot))) != 0;
  };
  const auto key = [&](int slot) { return ConfiguredKeyDown(input, settings.KeyCode(slot)); };
  const auto enabled = [&](int place) { return input.inputEnabled[place] != 0; };
  // Decide, cancel and sub each take a forced button, or, when enabled, the pad mask, the
  // configured key or the fixed keys. The window state enters only through keys and padBits, both
  // empty when inactive, though forced keys still count.
  input.liveDecide =
      Flag(input.forcedDecide != 0 ||
           (enabled(kEnableDecide) && (pad(kSlotDecide) || key(kSlotDecide) ||
                                       AnyKeyDown(input, {kEnter, kSpace, kPadEnter}))));
  input.liveCancel =
      Flag(input.forcedCancel != 0 ||
           (enabled(kEnableCancel) && (pad(kSlotCancel) || key(kSlotCancel) ||
                                       AnyKeyDown(input, {kPad0, kInsert, kEscape, kBackspace}))));
  input.liveSub =
      Flag(input.forcedSub != 0 ||
           (enabled(kEnableSub) &&
            (pad(kSlotSub) || AnyKeyDown(input, {kLeftShift, kRightShift}) || key(kSlotSub))));
  // Button 11 is only the left trigger bit set by ReadPad.
  input.liveButton11 = Flag(active && (input.padBits & kLeftTriggerBit) != 0);
  input.liveDecidePressed = Newly(input.liveDecide, previous.liveDecide);
  input.liveCancelPressed = Newly(input.liveCancel, previous.liveCancel);
  input.liveSubPressed = Newly(input.liveSub, previous.liveSub);
  input.liveButton11Pressed = Newly(input.liveButton11, previous.liveButton11);
  // escHeld follows the filtered keys, so it needs Escape to be enabled or forced.
  input.escHeld = Flag(input.keys[kEscape] != 0);
  input.escPressed = Newly(input.escHeld, previous.esc);
  previous.liveDecide = input.liveDecide;
  previous.liveCancel = input.liveCancel;
  previous.liveSub = input.liveSub;
  previous.liveButton11 = input.liveButton11;
  previous.esc = input.escHeld;
}

// During a replay the live buttons only steer the replay (faster, stop):
// no forced buttons, no enable flags.
void ReadReplayControlButtons(InputState& input) {
  const InputSettings& settings = LiveInputSettings();
  const auto pad = [&](int slot) {
    return (input.padBits & static_cast<std::uint32_t>(settings.PadMask(slot))) != 0;
  };
  const auto key = [&](int slot) { return ConfiguredKeyDown(input, settings.KeyCode(slot)); };
  // Decide here leaves out pad Enter, and cancel adds Kanji, unlike ReadLiveButtons.
  input.liveDecide =
      Flag(pad(kSlotDecide) || key(kSlotDecide) || AnyKeyDown(input, {kEnter, kSpace}));
  input.liveCancel = Flag(pad(kSlotCancel) || key(kSlotCancel) ||
                          AnyKeyDown(input, {kPad0, kInsert, kKanji, kEscape, kBackspace}));
  input.liveSub =
      Flag(pad(kSlotSub) || AnyKeyDown(input, {kLeftShift, kRightShift}) || key(kSlotSub));
}

// A replay plays no mouse or modifier: what they held when it began stays
// held, so nothing of them is newly pressed, turned or moved in its frames.
void EndEdgesInReplay(InputState& input) {
  input.mouseLeftPressed = input.mouseRightPressed = input.mouseMiddlePressed = 0;
  // Copying the held buttons into mouseLastHeld means the next live poll sees them as already
  // held.
  input.mouseLastHeld = {input.mouseLeft, input.mouseRight, input.mouseMiddle};
  input.wheel = input.mouseDX = input.mouseDY = 0;
  input.ctrlPressed = input.shiftPressed = input.printKeyPressed = 0;
  input.enterPressed = input.winKeyPressed = input.escPressed = 0;
}

void ReadFunctionKeys(InputState& input, bool active) {
  for (std::size_t i = 0; i < std::size(kFunctionKeys); ++i) {
    const FunctionKey& function_key = kFunctionKeys[i];
    // keys holds only 0 or 1 after Poll's filter, so == 1 is a held test; F10 alone also reports
    // its release edge.
    const std::uint8_t held = Flag(active && input.keys[function_key.key] == 1);
    const std::uint8_t before = input.previous.functionKeys[i];
    input.*function_key.held = held;
    input.*function_key.pressed = Newly(held, before);
    if (function_key.held == &InputState::f10Held) input.f10Released = Newly(before, held);
    input.previous.functionKeys[i] = held;
  }
}

// Runs at the end of every poll, so a forced value lasts exactly one poll and must be set again
// before the next.
void ClearForcedInput(InputState& input) {
  input.forcedDecide = input.forcedCancel = input.forcedSub = 0;
  input.forcedUp = input.forcedDown = input.forcedLeft = input.forcedRight = 0;
  input.forcedKeys.fill(0);
  input.forcedMouseLeft = input.forcedMouseMiddle = input.forcedMouseRight = 0;
  input.forcedWheelSet = 0;
  input.autoInputUsed = 0;
  input.forcedMouseX = input.forcedMouseY = input.forcedWheel = kNoForcedValue;
}

// The pairs come first, then the four newest flags; ReplayedMemory.pairsAndFour uses the same
// order.
std::array<std::uint8_t*, 8> PairsAndFour(InputState& input) {
  return {&input.pairUp, &input.pairDown, &input.pairLeft, &input.pairRight,
          &input.fourUp, &input.fourDown, &input.fourLeft, &input.fourRight};
}

// The first poll of a wait within a replay keeps the replayed memory and
// starts the wait's own from the live buttons, so that a button the
// recording holds is no answer and one the player holds is no new press.
void KeepReplayedMemory(InputState& input) {
  InputState::ReplayedMemory kept;
  kept.previous = input.previous;
  const auto pairs = PairsAndFour(input);
  for (std::size_t i = 0; i < pairs.size(); ++i) kept.pairsAndFour[i] = *pairs[i];
  kept.decideHeldFrames = input.decideHeldFrames;
  kept.cancelHeldFrames = input.cancelHeldFrames;
  input.replayedBeforeWait = kept;
  input.previous.decide = input.liveDecide;
  input.previous.cancel = input.liveCancel;
  input.previous.sub = input.liveSub;
  input.previous.button11 = input.liveButton11;
  // A live button held into the wait starts at 1, so DeriveButtonsAndDirections counts it to 2
  // this poll. It is not a new press, and its repeat timing goes on.
  input.decideHeldFrames = input.liveDecide;
  input.cancelHeldFrames = input.liveCancel;
  // The live directions are not read during a replay: the wait starts from
  // none held.
  input.previous.up = input.previous.down = input.previous.left = input.previous.right = 0;
  input.previous.dir8 = input.previous.dir8SameCount = 0;
  for (std::uint8_t* flag : PairsAndFour(input)) *flag = 0;
}

// The wait's live memory of the buttons and directions is dropped; the rest
// (function keys, modifiers, the mouse) stays as the wait left it.
void RestoreReplayedMemory(InputState& input) {
  // Nothing to restore unless KeepReplayedMemory ran during this replay.
  if (!input.replayedBeforeWait) return;
  const InputState::ReplayedMemory& kept = *input.replayedBeforeWait;
  InputPollMemory& previous = input.previous;
  previous.decide = kept.previous.decide;
  previous.cancel = kept.previous.cancel;
  previous.sub = kept.previous.sub;
  previous.button11 = kept.previous.button11;
  previous.up = kept.previous.up;
  previous.down = kept.previous.down;
  previous.left = kept.previous.left;
  previous.right = kept.previous.right;
  previous.dir8 = kept.previous.dir8;
  previous.dir8SameCount = kept.previous.dir8SameCount;
  const auto pairs = PairsAndFour(input);
  for (std::size_t i = 0; i < pairs.size(); ++i) *pairs[i] = kept.pairsAndFour[i];
  input.decideHeldFrames = kept.decideHeldFrames;
  input.cancelHeldFrames = kept.cancelHeldFrames;
  // Cleared so that the next wait in the replay keeps fresh memory.
  input.replayedBeforeWait.reset();
}

void Poll(InputState& input, bool inWait) {
  // A wait poll during a replay reads the devices like a live one. Once a stop is requested,
  // replay polls return at once and leave the whole state as it was.
  const bool replaying = gReplayPlaying != 0 && !inWait;
  if (replaying && gReplayStopRequested != 0) return;
  // Only the first wait poll keeps the replayed memory; later polls of the same wait find it
  // already kept.
  if (gReplayPlaying == 0) {
    input.replayedBeforeWait.reset();
  } else if (inWait && !input.replayedBeforeWait) {
    KeepReplayedMemory(input);
  }

  // The replay path runs neither ReadDirections nor ReadModifiers, so these start from 0 there.
  input.up = input.down = input.left = input.right = 0;
  input.ctrlHeld = input.shiftHeld = input.escHeld = 0;
  const bool active = IsWindowActive() != 0;
  if (!gDeadZoneSet) {
    (void)SetPadDeadZone(kFirstPad, kPadDeadZone);
    gDeadZoneSet = true;
  }
  const bool pad_read = active && input.inputEnabled[kEnableJoypad] != 0;
  ReadPad(input, pad_read);

  // lastKeys gets last poll's filtered table before it is rebuilt.
  input.lastKeys = input.keys;
  input.keys.fill(0);
  // rawKeys is read whatever the window state; keys stays empty while the window is inactive.
  GetAllKeysDown(input.rawKeys);
  if (active) GetAllKeysDown(input.keys);

  // After ReadPad, which filled padState, and before ReadDirections reads the hat.
  ReadHat(input, pad_read);

  for (int k = 0; k < kKeyTableSize; ++k) {
    // A key counts when it is down and enabled, or when it is forced; forcing bypasses both the
    // enable flag and the window state. Everything after this reads the filtered table.
    input.keys[k] =
        Flag((input.keys[k] != 0 && input.keyEnabled[k] != 0) || input.forcedKeys[k] != 0);
  }
  // Copied now because ClearForcedInput empties forcedKeys at the end of this poll.
  input.forcedEnterCopy = input.forcedKeys[kEnter];
  input.dir8 = input.dir4 = 0;

  if (!replaying) {
    ReadDirections(input, active);
    ReadMouse(input, active);
    ReadModifiers(input, active);
    ReadLiveButtons(input, active);
    input.decide = input.liveDecide;
    input.cancel = input.liveCancel;
    input.sub = input.liveSub;
    input.button11 = input.liveButton11;
    // Shifted after ReadMouse has used them, so the wheel check sees the two polls before this
    // one.
    input.previous.activeBeforeThat = input.previous.activeBefore;
    input.previous.activeBefore = active;
    // A wait within a replay plays nothing and adds nothing to it.
    if (gReplayPlaying == 0) {
      // The recorded frame holds directions and buttons after forcing and enable flags were
      // applied.
      RecordReplayFrame(input.up, input.down, input.left, input.right, input.decide, input.cancel,
                        input.sub, input.button11);
    }
  } else {
    ReadReplayControlButtons(input);
    EndEdgesInReplay(input);
    PlayReplayFrame(input.up, input.down, input.left, input.right, input.decide, input.cancel,
                    input.sub, input.button11);
    // After the frame is played: a report it made waits within this poll.
    RestoreReplayedMemory(input);
  }

  // Runs on both paths, after the replay memory is restored, so edges and repeats are computed
  // against the right previous frame.
  DeriveButtonsAndDirections(input);
  // Function keys are read live even during a replay.
  ReadFunctionKeys(input, active);
  ClearForcedInput(input);
}

}  // namespace

void PollInput(InputState& input) { Poll(input, false); }

void PollInputInWait(InputState& input) { Poll(input, true); }

// Clears only the pressed edges and F10's release; the held flags and the memory stay, so a key is
// not pressed again until it is released and pressed anew.
void UseUpFunctionKeyPresses(InputState& input) {
  for (const FunctionKey& function_key : kFunctionKeys) input.*function_key.pressed = 0;
  input.f10Released = 0;
}

// Sets the enable tables to all enabled and the hat to trusted; the previous-frame memory and the
// four newest flags are not touched.
void ResetInputState() {
  InputState& input = gInput;
  input.wheel = input.mouseDX = input.mouseDY = 0;
  input.mouseLastX = input.mouseLastY = 0;
  input.pairUp = input.pairDown = input.pairLeft = input.pairRight = 0;
  input.printKeyHeld = input.printKeyPressed = 0;
  input.keys.fill(0);
  input.lastKeys.fill(0);
  input.decideRepeat = input.cancelRepeat = 0;
  input.decideHeldFrames = input.cancelHeldFrames = 0;
  input.replayedBeforeWait.reset();
  input.padBits = 0;
  ClearForcedInput(input);
  input.keyEnabled.fill(1);
  input.inputEnabled.fill(1);
  input.escHeld = input.escPressed = 0;
  input.hatTrusted = 1;
  input.hatRaw = input.hatCardinal = input.hatDirection = -1;
  input.stickX = input.stickY = input.stickRx = input.stickRy = input.stickZ = 0;
  input.triggerLeft = 0;
}

// Messages are processed before the hat is read; a hat that is not centred at that moment is
// distrusted until ReadPad sees it centred.
void DetectJoypad(InputState& input) {
  input.hatTrusted = 1;
  (void)ProcessWindowMessages();
  (void)ReadPadDirectInputState(kFirstPad, input.padState);
  if (input.padState.hats[0] != kPadHatCentred) input.hatTrusted = 0;
}
