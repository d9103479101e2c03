// The input of one frame. The game never asks the devices on its own: once a
// frame PollInput reads the keyboard, the first joypad and the mouse and
// folds them into gInput, which everything else reads (the event commands,
// the message and choice windows, the function keys, the error report).
// Keys are numbered as in platform/input/keyboard.h; bytes hold 0 or 1; direction
// values use the numeric keypad (8 up, 2 down, 4 left, 6 right, 7 9 1 3 the
// diagonals, 0 none). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/input/keyboard.h"
#include "platform/input/pads.h"

// Places in InputState::inputEnabled.
inline constexpr int kEnableDecide = 0;
inline constexpr int kEnableCancel = 1;
inline constexpr int kEnableSub = 2;
inline constexpr int kEnableUp = 3;
inline constexpr int kEnableDown = 4;
inline constexpr int kEnableLeft = 5;
inline constexpr int kEnableRight = 6;
// 7..13: the same seven for the player's own control.
inline constexpr int kEnablePlayerDecide = 7;
inline constexpr int kEnableMouse = 14;
inline constexpr int kEnableJoypad = 15;

// A forced mouse coordinate or wheel that forces nothing.
inline constexpr int kNoForcedValue = -1000;

using InputKeyTable = std::array<std::uint8_t, kKeyTableSize>;

// What a poll keeps of the previous one to tell "newly pressed" and
// "released" apart; not read by anything but the poll.
struct InputPollMemory {
  std::uint8_t ctrl = 0, shift = 0, printKey = 0, enter = 0, winKey = 0, esc = 0;
  std::uint8_t liveDecide = 0, liveCancel = 0, liveSub = 0, liveButton11 = 0;
  std::uint8_t decide = 0, cancel = 0, sub = 0, button11 = 0;
  std::uint8_t up = 0, down = 0, left = 0, right = 0;
  // Function keys in the order F2..F12.
  std::array<std::uint8_t, 11> functionKeys{};
  int dir8 = 0;
  // Polls in a row with the same dir8 other than 0.
  int dir8SameCount = 0;
  // Whether the window was active one and two polls ago.
  bool activeBefore = false;
  bool activeBeforeThat = false;
};

struct InputState {
  std::array<std::uint8_t, 3> mouseLastHeld{};  // left, right, middle of the previous poll
  std::uint8_t up = 0, down = 0, left = 0, right = 0;
  std::uint8_t ctrlHeld = 0, shiftHeld = 0;
  std::uint8_t ctrlPressed = 0, shiftPressed = 0;
  std::uint8_t altHeld = 0;
  std::uint8_t upPressed = 0, downPressed = 0, leftPressed = 0, rightPressed = 0;
  // The direction of each pair that counts: the newer of the two.
  std::uint8_t pairUp = 0, pairDown = 0;
  std::uint8_t pairLeft = 0, pairRight = 0;
  // The one of four that counts: the newest press.
  std::uint8_t fourUp = 0, fourDown = 0, fourLeft = 0, fourRight = 0;
  std::uint8_t mouseLeft = 0, mouseRight = 0, mouseMiddle = 0;
  std::uint8_t mouseLeftPressed = 0, mouseRightPressed = 0, mouseMiddlePressed = 0;
  // Game-screen pixels, clamped to the screen.
  int mouseX = 0, mouseY = 0;
  int dir8 = 0;
  int dir4 = 0;
  int dirPressed = 0;
  int dir4Repeat = 0;
  int dir8Changed = 0;
  int dir8Repeat = 0;
  int wheel = 0;
  int mouseDX = 0, mouseDY = 0;
  int vertical = 0, verticalPressed = 0, verticalRepeat = 0;
  int horizontal = 0, horizontalPressed = 0, horizontalRepeat = 0;
  // The four buttons as the devices give them this frame.
  std::uint8_t liveDecide = 0, liveCancel = 0, liveSub = 0, liveButton11 = 0;
  std::uint8_t liveDecidePressed = 0, liveCancelPressed = 0, liveSubPressed = 0,
               liveButton11Pressed = 0;
  // The four buttons as the game sees them: live, or replayed.
  std::uint8_t decide = 0, cancel = 0, sub = 0, button11 = 0;
  std::uint8_t decidePressed = 0, cancelPressed = 0, subPressed = 0, button11Pressed = 0;
  // Function keys, in this order (F9 before F8).
  std::uint8_t f2Held = 0, f2Pressed = 0;
  std::uint8_t f3Held = 0, f3Pressed = 0;
  std::uint8_t f4Held = 0, f4Pressed = 0;
  std::uint8_t f5Held = 0, f5Pressed = 0;
  std::uint8_t f6Held = 0, f6Pressed = 0;
  std::uint8_t f7Held = 0, f7Pressed = 0;
  std::uint8_t f9Held = 0, f9Pressed = 0;
  std::uint8_t f8Held = 0, f8Pressed = 0;
  std::uint8_t f10Held = 0, f10Pressed = 0, f10Released = 0;
  std::uint8_t f11Held = 0, f11Pressed = 0;
  std::uint8_t f12Held = 0, f12Pressed = 0;
  // Print Screen, Scroll Lock or Pause.
  std::uint8_t printKeyHeld = 0, printKeyPressed = 0;
  int mouseLastX = 0, mouseLastY = 0;
  // The position before clamping and scaling.
  int mouseClientX = 0, mouseClientY = 0;
  // The keys the game uses (1 = down), and the same of the previous poll.
  InputKeyTable keys{};
  // The keyboard as it is, read also while the window is inactive.
  InputKeyTable rawKeys{};
  InputKeyTable lastKeys{};
  // 1 on the frames on which a held decide or cancel repeats.
  int decideRepeat = 0, cancelRepeat = 0;
  // Polls in a row with decide / cancel held (1 on the first).
  int decideHeldFrames = 0, cancelHeldFrames = 0;
  std::uint8_t enterHeld = 0, enterPressed = 0;
  // The pad's buttons (platform/input/pads.h), with the triggers added as 0x4000
  // and 0x8000.
  std::uint32_t padBits = 0;
  // Pressed by the game's events for the next poll only.
  std::uint8_t forcedDecide = 0, forcedCancel = 0, forcedSub = 0;
  std::uint8_t forcedUp = 0, forcedDown = 0, forcedLeft = 0, forcedRight = 0;
  InputKeyTable forcedKeys{};
  std::uint8_t forcedMouseLeft = 0, forcedMouseMiddle = 0, forcedMouseRight = 0;
  std::uint8_t forcedWheelSet = 0;
  int forcedMouseX = kNoForcedValue, forcedMouseY = kNoForcedValue, forcedWheel = kNoForcedValue;
  // Set by the automatic key-input command; cleared by each poll.
  std::uint8_t autoInputUsed = 0;
  // 1 = the key may be read.
  InputKeyTable keyEnabled = [] {
    InputKeyTable all;
    all.fill(1);
    return all;
  }();
  // See the kEnable* places; 1 = enabled.
  std::array<std::uint8_t, 16> inputEnabled = [] {
    std::array<std::uint8_t, 16> all;
    all.fill(1);
    return all;
  }();
  std::uint8_t escHeld = 0, escPressed = 0;
  // Whether the pad's hat may give directions: not while it rests off
  // centre from the start.
  std::uint8_t hatTrusted = 1;
  std::uint8_t winKeyHeld = 0, winKeyPressed = 0;
  PadDirectInputState padState;
  PadXInputState padXInput;
  // forcedKeys entry 0x1C of this poll, for the text-input command.
  std::uint8_t forcedEnterCopy = 0;
  // The hat as read; its last straight value; the one straight direction
  // that counts (-1 none).
  int hatRaw = -1, hatCardinal = -1, hatDirection = -1;
  int stickX = 0, stickY = 0;
  int stickRx = 0, stickRy = 0;
  // 0..255, -1 when the pad gives no XInput state.
  int triggerLeft = -1, triggerRight = -1;
  int stickZ = 0;

  InputPollMemory previous;
  // During a replay, what the replayed buttons and directions were at the
  // start of a wait; the next replayed frame compares with it, not with the
  // live input the wait polled.
  struct ReplayedMemory {
    InputPollMemory previous;
    std::array<std::uint8_t, 8> pairsAndFour{};
    int decideHeldFrames = 0, cancelHeldFrames = 0;
  };
  std::optional<ReplayedMemory> replayedBeforeWait;
};

extern InputState gInput;

// Reads the devices into `input` (always gInput): directions, buttons with
// the key configuration (input_settings.h), key repeat, mouse, function keys.
// During a replay the directions and buttons come from the recording
// (replay.h), and a replay whose end was requested leaves it unchanged.
void PollInput(InputState& input);
// The poll of a wait outside the game's frames (an error report, the
// information screens, the screenshot notice): as PollInput, but during a
// replay the directions and buttons are the live ones and no recorded frame
// is played, so the player answers the wait and the recording goes on where
// it stopped.
void PollInputInWait(InputState& input);

// The function keys pressed in the last poll count as handled: a wait that
// ran the function-key handler leaves nothing for the frame loop's own.
void UseUpFunctionKeyPresses(InputState& input);

// Resets the part of gInput that a title restart resets: movement and
// repeat counts, the key tables, every forced input, the enable flags (all
// on), the hat. The mouse buttons and position keep their values.
void ResetInputState();

// Lets the window messages through, then distrusts the pad's hat while it
// is off centre; the frame loop calls it each time it starts.
void DetectJoypad(InputState& input);
