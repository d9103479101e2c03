/*
 * Tests the mapping from SDL scancodes to the game's key numbers, and the key table that SDL key
 * events fill. Each fixture test pushes key events into SDL's queue and lets ProcessWindowMessages
 * drain them. It then reads the whole table back through GetAllKeysDown, so a press shows only
 * after messages are processed. An entry holds 1 while its number is held and 0 otherwise, and
 * shutting the platform down clears the table.
 */
#include "platform/input/keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "platform/input/key_numbers.h"
#include "platform/window/messages.h"
#include "tests/platform/platform_fixture.h"

namespace zark::test {
namespace {

using KeyboardTest = PlatformTest;

// Fills the event as SDL does for a real key: type and state agree, and sym is derived from the
// scancode, so code that reads either field sees the same key. A failed ASSERT_EQ in a void helper
// ends only this helper, not the calling test.
void PushKeyEvent(SDL_Scancode scancode, bool down, bool repeat = false) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

std::array<std::uint8_t, kKeyTableSize> KeysDown() {
  std::array<std::uint8_t, kKeyTableSize> keys{};
  // 7 is a value the table never holds, so any entry that GetAllKeysDown leaves unwritten shows up
  // as non-zero in DownEntries and fails the test.
  keys.fill(7);  // every entry must be written
  GetAllKeysDown(keys);
  return keys;
}

// The entries that are not 0, with their values.
std::set<std::pair<int, int>> DownEntries() {
  // A set of (number, value) pairs compares without regard to order and keeps the value, so an
  // entry of 2 or a leftover 7 fails a comparison against {k, 1}.
  std::set<std::pair<int, int>> down;
  const auto keys = KeysDown();
  for (int k = 0; k < kKeyTableSize; ++k) {
    if (keys[k] != 0) down.insert({k, keys[k]});
  }
  return down;
}

// One scancode can give different numbers under the two layouts, e.g. EQUALS gives 0x0D normally
// and 0x90 with the Japanese flag; UNKNOWN and the out-of-range SDL_NUM_SCANCODES must both give
// 0.
TEST(KeyNumbers, PlacesAndLayouts) {
  struct Case {
    SDL_Scancode scancode;
    bool japanese;
    int number;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, false, 0x01},
      {SDL_SCANCODE_Z, false, 0x2C},
      {SDL_SCANCODE_X, true, 0x2D},
      {SDL_SCANCODE_RETURN, false, 0x1C},
      {SDL_SCANCODE_KP_ENTER, false, 0x9C},
      {SDL_SCANCODE_KP_0, false, 0x52},
      {SDL_SCANCODE_UP, false, 0xC8},
      {SDL_SCANCODE_RIGHT, true, 0xCD},
      {SDL_SCANCODE_RCTRL, false, 0x9D},
      {SDL_SCANCODE_RALT, false, 0xB8},
      {SDL_SCANCODE_LGUI, false, 0xDB},
      {SDL_SCANCODE_RGUI, true, 0xDC},
      {SDL_SCANCODE_PRINTSCREEN, false, 0xB7},
      {SDL_SCANCODE_PAUSE, false, 0xC5},
      {SDL_SCANCODE_F11, false, 0x57},
      {SDL_SCANCODE_F12, false, 0x58},
      {SDL_SCANCODE_INTERNATIONAL3, false, 0x7D},  // Yen
      {SDL_SCANCODE_INTERNATIONAL2, true, 0x70},   // Kana
      {SDL_SCANCODE_LANG5, true, 0x94},            // Hankaku/Zenkaku
      // The places whose number depends on the layout.
      {SDL_SCANCODE_EQUALS, false, 0x0D},
      {SDL_SCANCODE_EQUALS, true, 0x90},
      {SDL_SCANCODE_LEFTBRACKET, false, 0x1A},
      {SDL_SCANCODE_LEFTBRACKET, true, 0x91},
      {SDL_SCANCODE_RIGHTBRACKET, false, 0x1B},
      {SDL_SCANCODE_RIGHTBRACKET, true, 0x1A},
      {SDL_SCANCODE_BACKSLASH, false, 0x2B},
      {SDL_SCANCODE_BACKSLASH, true, 0x1B},
      {SDL_SCANCODE_APOSTROPHE, false, 0x28},
      {SDL_SCANCODE_APOSTROPHE, true, 0x92},
      {SDL_SCANCODE_GRAVE, false, 0x29},
      {SDL_SCANCODE_GRAVE, true, 0x94},
      {SDL_SCANCODE_INTERNATIONAL1, false, 0x73},
      {SDL_SCANCODE_INTERNATIONAL1, true, 0x2B},
      {SDL_SCANCODE_SEMICOLON, true, 0x27},
      {SDL_SCANCODE_UNKNOWN, false, 0},
      {static_cast<SDL_Scancode>(SDL_NUM_SCANCODES), false, 0},
  };
  for (const Case& c : cases) {
    // The scancode name and layout in the message tell apart the cases that share a scancode.
    EXPECT_EQ(KeyNumberFromScancode(c.scancode, c.japanese), c.number)
        << SDL_GetScancodeName(c.scancode) << (c.japanese ? " (Japanese)" : "");
  }
}

// Every key number the game tests or names comes from some key.
TEST(KeyNumbers, EveryNumberTheGameUsesIsReachable) {
  std::set<int> reachable;
  // Every scancode in both layouts, so a number counts as reachable if any key on either layout
  // yields it.
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    for (bool japanese : {false, true}) {
      reachable.insert(KeyNumberFromScancode(static_cast<SDL_Scancode>(s), japanese));
    }
  }
  std::set<int> used;
  // Required numbers are 0x01 through 0x58 without 0x54 and 0x55, which is 86 numbers, plus the 24
  // listed below.
  for (int k = 0x01; k <= 0x58; ++k) used.insert(k);  // the main block, F-keys, keypad
  used.erase(0x54);
  used.erase(0x55);
  for (int k : {0x70, 0x7D, 0x90, 0x91, 0x92, 0x94, 0x9C, 0x9D, 0xB5, 0xB7, 0xB8, 0xC5,
                0xC7, 0xC8, 0xC9, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xDB, 0xDC}) {
    used.insert(k);
  }
  // Printing in hex makes a failure match the numbers as the table writes them.
  for (int k : used) EXPECT_TRUE(reachable.count(k) != 0) << std::hex << k;
}

// A down sets an entry to 1, a repeated down of Z leaves it at 1 instead of adding to it, and an
// up clears only its own key.
TEST_F(KeyboardTest, KeyEventsFillTheTableWithOnes) {
  EXPECT_TRUE(DownEntries().empty());
  PushKeyEvent(SDL_SCANCODE_Z, true);
  PushKeyEvent(SDL_SCANCODE_UP, true);
  // Zero means no close was requested; the pushed events have no effect on the table until this
  // call.
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(DownEntries(), (std::set<std::pair<int, int>>{{0x2C, 1}, {0xC8, 1}}));

  PushKeyEvent(SDL_SCANCODE_Z, true, /*repeat=*/true);
  PushKeyEvent(SDL_SCANCODE_UP, false);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(DownEntries(), (std::set<std::pair<int, int>>{{0x2C, 1}}));

  PushKeyEvent(SDL_SCANCODE_Z, false);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_TRUE(DownEntries().empty());
}

// Print Screen and SysRq share a number: still exactly 1, and one release
// does not release the other.
TEST_F(KeyboardTest, TwoPlacesOfOneKeyAndThePrintScreenQuery) {
  EXPECT_EQ(GetAsyncKeyState(kVirtualKeySnapshot), 0);
  PushKeyEvent(SDL_SCANCODE_PRINTSCREEN, true);
  PushKeyEvent(SDL_SCANCODE_SYSREQ, true);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  // Both scancodes map to 0xB7, and the entry is still 1 with two places holding it.
  EXPECT_EQ(DownEntries(), (std::set<std::pair<int, int>>{{0xB7, 1}}));
  // A held key answers with 0x8000, the high bit of the 16-bit result.
  EXPECT_EQ(GetAsyncKeyState(kVirtualKeySnapshot), 0x8000);
  EXPECT_EQ(GetAsyncKeyState(0x41), 0);  // only Print Screen is answered

  PushKeyEvent(SDL_SCANCODE_SYSREQ, false);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  // Print Screen is still held, so the shared number stays down until both places are released.
  EXPECT_EQ(GetAsyncKeyState(kVirtualKeySnapshot), 0x8000);
  PushKeyEvent(SDL_SCANCODE_PRINTSCREEN, false);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_EQ(GetAsyncKeyState(kVirtualKeySnapshot), 0);
}

TEST_F(KeyboardTest, KeysWithoutANumberAndAShutdownLeaveNothingDown) {
  PushKeyEvent(SDL_SCANCODE_UNKNOWN, true);
  // Neither scancode has a number, and entry 0 must stay 0 as well, since DownEntries checks it
  // too.
  PushKeyEvent(SDL_SCANCODE_F24, true);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_TRUE(DownEntries().empty());

  PushKeyEvent(SDL_SCANCODE_A, true);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_FALSE(DownEntries().empty());
  // Shutting down clears the table, and after a fresh start processing the empty queue must not
  // bring A back.
  ShutDownPlatform();
  EXPECT_TRUE(DownEntries().empty());
  ASSERT_EQ(InitializePlatform(), 0);
  EXPECT_EQ(ProcessWindowMessages(), 0);
  EXPECT_TRUE(DownEntries().empty());
}

}  // namespace
}  // namespace zark::test
