/*
 * Checks how PollInput turns held keys into the game's input state: repeat timing, which direction
 * wins when several are held, how keys map to the virtual buttons, the Escape and function-key
 * bytes, and what an inactive window or a switched-off key reads. Each check pushes SDL key
 * events, runs ProcessWindowMessages so the platform takes them in, then calls PollInput and reads
 * gInput, the same order as Frame() in the fixture. A key stays held from its press event until
 * its release event has been processed, so releases pushed at the end of a check only take effect
 * on the next frame.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "common/key_codes.h"
#include "tests/common/input_poll_fixture.h"

namespace zark::test {
namespace {

// The frames (counted from 1) on which `value` was not 0 while `key` was
// held for `frames` frames.
template <typename Value>
std::vector<int> FramesWith(SDL_Scancode key, int frames, Value value) {
  // The press is pushed once before the loop, so the key is held on every one of the frames.
  // value() is read after each poll. The release is pushed but not processed here, so callers run
  // one more Frame() before holding another key.
  std::vector<int> seen;
  PushKey(key, true);
  for (int frame = 1; frame <= frames; ++frame) {
    EXPECT_EQ(ProcessWindowMessages(), 0);
    PollInput(gInput);
    if (value() != 0) seen.push_back(frame);
  }
  PushKey(key, false);
  return seen;
}

// The defaults give a press on frame 1 only, with decideHeldFrames 1. The first repeat comes on
// frame 16 and then one every 5 frames: 21 and 26.
TEST_F(InputPollTest, DecideRepeatsAfterTheDelayThenEveryInterval) {
  std::vector<int> pressed;
  const auto repeats = FramesWith(SDL_SCANCODE_Z, 30, [&] {
    if (gInput.decidePressed != 0) pressed.push_back(gInput.decideHeldFrames);
    return gInput.decideRepeat;
  });
  EXPECT_EQ(pressed, (std::vector<int>{1}));
  EXPECT_EQ(repeats, (std::vector<int>{16, 21, 26}));
  // This frame takes in the release that FramesWith pushed. It clears both the button and its
  // held-frame count.
  Frame();
  EXPECT_EQ(gInput.decide, 0);
  EXPECT_EQ(gInput.decideHeldFrames, 0);

  // At 30 frames per second the waits count half as many frames.
  gFramePeriod = 2;
  // With gFramePeriod 2 the first wait drops from 16 to 8 frames and the interval from 5 to 2
  // frames, so the repeats fall on 8, 10, 12 and 14.
  EXPECT_EQ(FramesWith(SDL_SCANCODE_X, 14, [] { return gInput.cancelRepeat; }),
            (std::vector<int>{8, 10, 12, 14}));
  // This frame takes in the release of X, so Return starts the next check from nothing held.
  Frame();

  // The game's own settings.
  gFramePeriod = 1;
  LiveInputSettings().KeyRepeatFirstWait = 3;
  LiveInputSettings().KeyRepeatNextWait = 0;  // taken as 1
  // A first wait of 3 and a next wait of 1 give a repeat on every frame from 3 on.
  EXPECT_EQ(FramesWith(SDL_SCANCODE_RETURN, 6, [] { return gInput.decideRepeat; }),
            (std::vector<int>{3, 4, 5, 6}));
}

// dir4Repeat reads 2 (down) on the press frame 1. The next repeat comes 16 frames after that
// press, on frame 17, then every 5 frames. The eight-way and vertical repeats hold the same code 2
// on each of their four frames.
TEST_F(InputPollTest, HeldDirectionRepeatsSixteenFramesAfterItsPress) {
  std::vector<int> dir8_repeats;
  std::vector<int> vertical_repeats;
  const auto dir4_repeats = FramesWith(SDL_SCANCODE_DOWN, 30, [&] {
    if (gInput.dir8Repeat != 0) dir8_repeats.push_back(gInput.dir8Repeat);
    if (gInput.verticalRepeat != 0) vertical_repeats.push_back(gInput.verticalRepeat);
    EXPECT_EQ(gInput.dir4Repeat == 0 || gInput.dir4Repeat == 2, true);
    return gInput.dir4Repeat;
  });
  EXPECT_EQ(dir4_repeats, (std::vector<int>{1, 17, 22, 27}));
  EXPECT_EQ(dir8_repeats, (std::vector<int>{2, 2, 2, 2}));
  EXPECT_EQ(vertical_repeats, (std::vector<int>{2, 2, 2, 2}));
}

// Directions use keypad-style codes: 4 is left, 8 up, 7 up-left and 2 down. The eight-way value
// combines the held keys, while the four-way value follows the key pressed last.
TEST_F(InputPollTest, NewerDirectionsWin) {
  // Left held, then up: eight-way up-left, four-way up.
  PushKey(SDL_SCANCODE_LEFT, true);
  Frame();
  EXPECT_EQ(gInput.dir8, 4);
  EXPECT_EQ(gInput.dirPressed, 4);
  PushKey(SDL_SCANCODE_KP_8, true);  // the keypad counts as the arrows
  Frame();
  EXPECT_EQ(gInput.dir8, 7);
  EXPECT_EQ(gInput.dir4, 8);
  EXPECT_EQ(gInput.dir8Changed, 7);
  EXPECT_EQ(gInput.upPressed, 1);
  EXPECT_EQ(gInput.leftPressed, 0);
  // Up let go: left counts again in four ways.
  PushKey(SDL_SCANCODE_KP_8, false);
  Frame();
  EXPECT_EQ(gInput.dir4, 4);
  EXPECT_EQ(gInput.dir8, 4);
  PushKey(SDL_SCANCODE_LEFT, false);
  Frame();
  EXPECT_EQ(gInput.dir8, 0);

  // Up held, then down: down wins; down let go: up again.
  PushKey(SDL_SCANCODE_UP, true);
  Frame();
  PushKey(SDL_SCANCODE_DOWN, true);
  Frame();
  // Up and down together cannot combine, so the newer press, down, takes over both the pair and
  // the vertical values.
  EXPECT_EQ(gInput.pairDown, 1);
  EXPECT_EQ(gInput.pairUp, 0);
  EXPECT_EQ(gInput.dir8, 2);
  EXPECT_EQ(gInput.vertical, 2);
  EXPECT_EQ(gInput.verticalPressed, 2);
  PushKey(SDL_SCANCODE_DOWN, false);
  Frame();
  // When down is let go, the still-held up becomes the direction again. It shows up in dir8Changed
  // but not in verticalPressed, since no new press happened.
  EXPECT_EQ(gInput.dir8, 8);
  EXPECT_EQ(gInput.dir8Changed, 8);
  EXPECT_EQ(gInput.verticalPressed, 0);
}

struct ButtonCase {
  SDL_Scancode key;
  int decide, cancel, sub;
};

// Each case presses its key, polls, checks the three buttons and then releases and polls again.
// This way no key is still held when the next case starts.
void ExpectButtons(const std::vector<ButtonCase>& cases, const char* what) {
  for (const ButtonCase& c : cases) {
    PushKey(c.key, true);
    ASSERT_EQ(ProcessWindowMessages(), 0);
    PollInput(gInput);
    EXPECT_EQ(gInput.decide, c.decide) << what << ": " << SDL_GetScancodeName(c.key);
    EXPECT_EQ(gInput.cancel, c.cancel) << what << ": " << SDL_GetScancodeName(c.key);
    EXPECT_EQ(gInput.sub, c.sub) << what << ": " << SDL_GetScancodeName(c.key);
    PushKey(c.key, false);
    ASSERT_EQ(ProcessWindowMessages(), 0);
    PollInput(gInput);
  }
}

TEST_F(InputPollTest, VirtualButtonsFollowTheKeyConfiguration) {
  ExpectButtons({{SDL_SCANCODE_Z, 1, 0, 0},
                 {SDL_SCANCODE_RETURN, 1, 0, 0},
                 {SDL_SCANCODE_SPACE, 1, 0, 0},
                 {SDL_SCANCODE_KP_ENTER, 1, 0, 0},
                 {SDL_SCANCODE_X, 0, 1, 0},
                 {SDL_SCANCODE_ESCAPE, 0, 1, 0},
                 {SDL_SCANCODE_BACKSPACE, 0, 1, 0},
                 {SDL_SCANCODE_INSERT, 0, 1, 0},
                 {SDL_SCANCODE_KP_0, 0, 1, 0},
                 {SDL_SCANCODE_C, 0, 0, 1},
                 {SDL_SCANCODE_LSHIFT, 0, 0, 1},
                 {SDL_SCANCODE_RSHIFT, 0, 0, 1},
                 {SDL_SCANCODE_A, 0, 0, 0}},
                "defaults");

  SetKeyConfig(145, kSlotDecide, true);  // X decides; Z moves to cancel
  SetKeyConfig(130, kSlotSub, true);     // A is the sub button; C nothing
  ExpectButtons({{SDL_SCANCODE_X, 1, 0, 0},
                 {SDL_SCANCODE_Z, 0, 1, 0},
                 {SDL_SCANCODE_A, 0, 0, 1},
                 {SDL_SCANCODE_C, 0, 0, 0},
                 {SDL_SCANCODE_RETURN, 1, 0, 0},
                 {SDL_SCANCODE_LSHIFT, 0, 0, 1}},
                "configured");

  // A button switched off by the game reads nothing from the devices.
  gInput.inputEnabled[kEnableCancel] = 0;
  // Cancel is switched off, so neither Z (now a cancel key) nor Escape sets any button.
  ExpectButtons({{SDL_SCANCODE_Z, 0, 0, 0}, {SDL_SCANCODE_ESCAPE, 0, 0, 0}}, "cancel off");
}

// Escape counts as cancel and also sets its own held and pressed bytes. Both pressed flags last
// only for the first frame.
TEST_F(InputPollTest, EscapeCancelsAndHasItsOwnBytes) {
  PushKey(SDL_SCANCODE_ESCAPE, true);
  Frame();
  EXPECT_EQ(gInput.cancel, 1);
  EXPECT_EQ(gInput.cancelPressed, 1);
  EXPECT_EQ(gInput.escHeld, 1);
  EXPECT_EQ(gInput.escPressed, 1);
  Frame();
  EXPECT_EQ(gInput.escHeld, 1);
  EXPECT_EQ(gInput.escPressed, 0);
  EXPECT_EQ(gInput.cancelPressed, 0);
}

TEST_F(InputPollTest, FunctionKeysAndModifiers) {
  PushKey(SDL_SCANCODE_F9, true);
  PushKey(SDL_SCANCODE_F10, true);
  PushKey(SDL_SCANCODE_RCTRL, true);
  PushKey(SDL_SCANCODE_PAUSE, true);
  Frame();
  EXPECT_EQ(gInput.f9Held, 1);
  EXPECT_EQ(gInput.f9Pressed, 1);
  EXPECT_EQ(gInput.f8Held, 0);
  EXPECT_EQ(gInput.f10Pressed, 1);
  EXPECT_EQ(gInput.ctrlHeld, 1);
  EXPECT_EQ(gInput.ctrlPressed, 1);
  EXPECT_EQ(gInput.printKeyHeld, 1);
  PushKey(SDL_SCANCODE_F10, false);
  PushKey(SDL_SCANCODE_F8, true);
  Frame();
  EXPECT_EQ(gInput.f9Held, 1);
  EXPECT_EQ(gInput.f9Pressed, 0);
  EXPECT_EQ(gInput.f8Pressed, 1);
  EXPECT_EQ(gInput.f10Held, 0);
  // f10Released is 1 only on the frame that takes in the release, and it is back to 0 on the next
  // poll.
  EXPECT_EQ(gInput.f10Released, 1);
  EXPECT_EQ(gInput.ctrlPressed, 0);
  Frame();
  EXPECT_EQ(gInput.f10Released, 0);
}

// Inactive: no key, pad or direction reaches the game, but the game's own
// forced input does, and the Windows key is still seen.
TEST_F(InputPollTest, InactiveWindowReadsOnlyForcedInput) {
  PushKey(SDL_SCANCODE_Z, true);
  PushKey(SDL_SCANCODE_F5, true);
  PushKey(SDL_SCANCODE_UP, true);
  PushKey(SDL_SCANCODE_LGUI, true);
  Frame();
  EXPECT_EQ(gInput.decide, 1);
  EXPECT_EQ(gInput.winKeyPressed, 1);
  PushFocus(false);
  Frame();
  EXPECT_EQ(gInput.decide, 0);
  EXPECT_EQ(gInput.up, 0);
  EXPECT_EQ(gInput.f5Held, 0);
  // 0x2C is the entry that Z sets, as DisabledKeysReadAsReleased shows. While the window is
  // inactive, keys reads 0 but rawKeys still shows the physical key held.
  EXPECT_EQ(gInput.keys[0x2C], 0);
  EXPECT_EQ(gInput.rawKeys[0x2C], 1);
  EXPECT_EQ(gInput.winKeyHeld, 1);

  gInput.forcedCancel = 1;
  gInput.forcedLeft = 1;
  gInput.forcedKeys[0x1C] = 1;
  Frame();
  EXPECT_EQ(gInput.cancel, 1);
  EXPECT_EQ(gInput.left, 1);
  EXPECT_EQ(gInput.keys[0x1C], 1);
  // Forcing entry 0x1C sets decide, and forcedEnterCopy mirrors it.
  EXPECT_EQ(gInput.decide, 1);  // forced Enter decides
  EXPECT_EQ(gInput.forcedEnterCopy, 1);
  // Forced input acts for one poll.
  Frame();
  EXPECT_EQ(gInput.cancel, 0);
  EXPECT_EQ(gInput.left, 0);
  EXPECT_EQ(gInput.decide, 0);

  // Z has been held the whole time. It read as released while the window was inactive, so
  // refocusing counts it as a fresh press.
  PushFocus(true);
  Frame();
  EXPECT_EQ(gInput.decide, 1);
  EXPECT_EQ(gInput.decidePressed, 1);
}

// Keys the game switched off read as released, unless forced.
TEST_F(InputPollTest, DisabledKeysReadAsReleased) {
  gInput.keyEnabled[0x2C] = 0;
  PushKey(SDL_SCANCODE_Z, true);
  Frame();
  EXPECT_EQ(gInput.keys[0x2C], 0);
  EXPECT_EQ(gInput.decide, 0);
  gInput.forcedKeys[0x2C] = 1;
  Frame();
  EXPECT_EQ(gInput.keys[0x2C], 1);
  EXPECT_EQ(gInput.decide, 1);
  // ResetInputState switches every key back on, so a switched-off key does not carry over into a
  // later test.
  ResetInputState();
  EXPECT_EQ(gInput.keyEnabled[0x2C], 1);
}

}  // namespace
}  // namespace zark::test
