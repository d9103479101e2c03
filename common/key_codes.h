// Key codes, one number space for both devices: a keyboard key is 100 + its
// key number (100..355; 144 is Z), pad button n is 300 + n (301..315), bit
// 0x10 << (n - 1) of the pad's buttons. Each of the three configurable
// buttons (decide, cancel, sub) has one keyboard code and one pad mask in
// the input settings (input_settings.h); the game's events read and change
// them through these functions and ask which key or button is down.
#pragma once

#include <string>

#include "common/input_settings.h"

// Assigns `code` to `slot` (0 decide, 1 cancel, 2 sub) of `settings` (null:
// the live ones). Keyboard codes must lie in 100..355; pad codes in
// 301..320, stored as their mask (318 and 319 give the masks of 307 and
// 310). A slot of the same device that holds the new value takes the
// target's old one, so no key is ever held by two slots. A code out of range
// changes nothing and is reported in test play; an unknown slot changes
// nothing.
void SetKeyConfig(int code, int slot, bool keyboard, InputSettings* settings = nullptr);

// The slot's keyboard code, or its pad code 301..315 (0 when its mask is not
// one of those fifteen buttons). 0 for an unknown slot.
int GetPadConfig(int slot, bool keyboard, const InputSettings* settings = nullptr);

// The name of the live assignment: the key's name (KeyCodeName), or
// "ボタン1" to "ボタン15" through the catalogue; empty for an unknown slot or a
// mask that is not one button.
std::string KeyConfigName(int slot, bool keyboard);

// The fixed name of a key number, at most 31 bytes; "???" for numbers that
// have none. Some names are catalogue texts ("左Ctrl", ";").
std::string KeyCodeName(int key);

// The keyboard query of the key-input command, on this frame's gInput. A
// code 100..355 gives itself when that key is down, else 0. Any other code
// asks for any key: the first key down among the numbers 2..146, passing
// over Enter, the Shift keys, Backspace, Space, Caps Lock and Kana; with
// `remember` or `new_only` a key that was already down in the previous poll
// or equals `last_key` is passed over too. `last_key` becomes the key found
// with `remember`, else 0. With `remember` it is first set to 0. Result:
// 100 + key, or 0 (and `last_key` 0) when none.
int QueryKeyboardCode(bool remember, bool new_only, int& last_key, int code);

// The pad query: a code 301..315 gives itself while its button is held
// (0 when it equals `last_pad`); 300 and 316..320 give 0. Any other code
// asks for the lowest button held (0 when that is `last_pad`). `last_pad`
// becomes the code found with `remember`, else 0; with neither flag it is
// first set to 0; 0 when nothing is found.
int QueryPadCode(bool remember, bool new_only, int& last_pad, int code);
