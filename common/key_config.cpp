/*
 * Stores and reads the three buttons' keyboard codes and pad masks, and answers the key-input
 * queries. A pad code is stored as its mask through kPadCodeMasks and read back as a code through
 * PadCodeOfMask. The queries read only what the last PollInput left in gInput, and they keep
 * last_key or last_pad between calls so that a held key or button answers once.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/input_state.h"
#include "common/key_codes.h"

namespace {

constexpr int kFirstKeyCode = 100;
constexpr int kLastKeyCode = 355;
constexpr int kPadCodeBase = 300;
constexpr int kFirstPadCode = 301;
constexpr int kLastPadButtonCode = 315;
constexpr int kLastPadCode = 320;
// Pad button n is bit kFirstButtonBit << (n - 1), so code 303 tests 0x40.
constexpr std::uint32_t kFirstButtonBit = 0x10;

// The masks of pad codes 301..320; 318 and 319 repeat those of 307 and 310.
constexpr std::array<int, 20> kPadCodeMasks = {
    0x10,   0x20,   0x40,    0x80,    0x100,   0x200,   0x400,    0x800, 0x1000, 0x2000,
    0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x400, 0x2000, 0x400000,
};

// Keys the any-key scan passes over: the fixed decide, cancel and sub keys
// and the lock keys.
constexpr std::array<int, 7> kScanSkipped = {0x1C, 0x2A, 0x36, 0x0E, 0x39, 0x3A, 0x70};
// The any-key scan looks at key numbers in rising order, so the lowest number that is down wins.
constexpr int kScanFirst = 2;
constexpr int kScanLast = 146;

bool IsSlot(int slot) { return slot >= 0 && slot < kButtonSlots; }

// The pad code 301..315 of a one-button mask, else 0.
int PadCodeOfMask(int mask) {
  const auto bits = static_cast<std::uint32_t>(mask);
  if (bits < kFirstButtonBit || !std::has_single_bit(bits)) return 0;
  // Example: mask 0x40 has two more trailing zeros than 0x10, so it gives 303. Mask 0x80000 gives
  // 316, which is past the fifteen buttons, so the result is 0; the masks of 317 and 320 also give
  // 0.
  const int code = kFirstPadCode + std::countr_zero(bits) - std::countr_zero(kFirstButtonBit);
  return code <= kLastPadButtonCode ? code : 0;
}

// The slots of one device are `first` to `first` + 2 of the configuration.
void Exchange(InputSettings& settings, int first, int slot, int value) {
  const auto at = [&](int s) -> int& {
    return settings.KeyConfig[static_cast<std::size_t>(first + s)];
  };
  // Example: the keyboard slots hold 144, 145, 146 and 145 goes to slot 0. Slot 1 held 145, so it
  // takes the old 144, and slot 0 gets 145, leaving 145, 144, 146.
  const int old = at(slot);
  for (int other = 0; other < kButtonSlots; ++other) {
    if (other != slot && at(other) == value) at(other) = old;
  }
  at(slot) = value;
}

}  // namespace

void SetKeyConfig(int code, int slot, bool keyboard, InputSettings* settings) {
  InputSettings& target = settings != nullptr ? *settings : LiveInputSettings();
  if (keyboard) {
    // A code out of range returns before the slot is checked, so it is reported even for an
    // unknown slot.
    if (code < kFirstKeyCode || code > kLastKeyCode) {
      if (gTestPlay == 1) {
        ReportError(
            TranslateTextUtf8(u"ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました"),
            "", "");
      }
      return;
    }
    if (IsSlot(slot)) Exchange(target, 0, slot, code);
    return;
  }
  if (code < kFirstPadCode || code > kLastPadCode) {
    if (gTestPlay == 1) {
      ReportError(TranslateTextUtf8(u"ERROR:キー設定(パッド)で範囲外(301～314外)の値を与えました"),
                  "", "");
    }
    return;
  }
  // The mask is stored, not the code: 318 stores 0x400, which later reads back as 307.
  if (IsSlot(slot)) Exchange(target, kButtonSlots, slot, kPadCodeMasks[code - kFirstPadCode]);
}

int GetPadConfig(int slot, bool keyboard, const InputSettings* settings) {
  const InputSettings& source = settings != nullptr ? *settings : LiveInputSettings();
  if (!IsSlot(slot)) return 0;
  return keyboard ? source.KeyCode(slot) : PadCodeOfMask(source.PadMask(slot));
}

std::string KeyConfigName(int slot, bool keyboard) {
  if (!IsSlot(slot)) return {};
  const InputSettings& settings = LiveInputSettings();
  if (keyboard) {
    // A code from damaged save data may be anything; outside the keyboard
    // codes it names no key.
    const int code = settings.KeyCode(slot);
    return KeyCodeName(code >= kFirstKeyCode && code <= kLastKeyCode ? code - kFirstKeyCode : -1);
  }
  static constexpr std::u16string_view kButtonNames[] = {
      u"ボタン1",  u"ボタン2",  u"ボタン3",  u"ボタン4",  u"ボタン5",
      u"ボタン6",  u"ボタン7",  u"ボタン8",  u"ボタン9",  u"ボタン10",
      u"ボタン11", u"ボタン12", u"ボタン13", u"ボタン14", u"ボタン15",
  };
  const int code = PadCodeOfMask(settings.PadMask(slot));
  if (code == 0) return {};
  return TranslateTextUtf8(kButtonNames[code - kFirstPadCode]);
}

int QueryKeyboardCode(bool remember, bool new_only, int& last_key, int code) {
  const InputState& input = gInput;
  if (remember) last_key = 0;
  // A code 100..355 is answered straight from this poll's keys, with or without the flags.
  if (code >= kFirstKeyCode && code <= kLastKeyCode) {
    return input.keys[code - kFirstKeyCode] == 1 ? code : 0;
  }
  for (int key = kScanFirst; key <= kScanLast; ++key) {
    if (std::find(kScanSkipped.begin(), kScanSkipped.end(), key) != kScanSkipped.end()) continue;
    if (input.keys[key] != 1) continue;
    if (!remember && !new_only) return key + kFirstKeyCode;
    // With a flag, a key that was down in the previous poll is passed over. Example: Z held for
    // three polls, with no other key down, gives 144 on the first poll and 0 after that.
    if (key == last_key || input.lastKeys[key] != 0) continue;
    last_key = remember ? key : 0;
    return key + kFirstKeyCode;
  }
  last_key = 0;
  return 0;
}

int QueryPadCode(bool remember, bool new_only, int& last_pad, int code) {
  const std::uint32_t bits = gInput.padBits;
  // Only with neither flag is last_pad cleared at the start; with a flag it carries over from the
  // last call.
  if (!remember && !new_only) last_pad = 0;
  int found = 0;
  // Codes 300 and 316..320 fall in this range but test no button, so they give 0 instead of
  // starting the scan.
  if (code >= kPadCodeBase && code <= kLastPadCode) {
    if (code >= kFirstPadCode && code <= kLastPadButtonCode &&
        (bits & (kFirstButtonBit << (code - kFirstPadCode))) != 0) {
      found = code;
    }
  } else {
    for (int c = kFirstPadCode; c <= kLastPadButtonCode; ++c) {
      if ((bits & (kFirstButtonBit << (c - kFirstPadCode))) != 0) {
        found = c;
        break;
      }
    }
  }
  if (found == 0) {
    last_pad = 0;
    return 0;
  }
  // A button equal to last_pad gives 0 and last_pad is kept. Example: with remember, button 3 held
  // over three polls gives 303, then 0 and 0. Releasing it clears last_pad through the branch
  // above, so the next press reports again.
  if (found == last_pad) return 0;
  last_pad = remember ? found : 0;
  return found;
}
