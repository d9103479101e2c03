// Internal to platform/: the numbers of the 256-key table. Keys are numbered
// as the game's data, settings and key configuration number them (the
// DirectInput key codes, 1..255); SDL reports keys by their physical place,
// so each SDL scancode is looked up here. Only platform .cpp files include
// this header.
#pragma once

#include <SDL.h>

// A few keys of a Japanese keyboard sit where other layouts have other keys
// and have numbers of their own ("^", "@", ":", "[", "]", the Ro key and
// Hankaku/Zenkaku); `japanese_layout` selects those numbers. 0 for a
// scancode that no key number stands for.
int KeyNumberFromScancode(SDL_Scancode scancode, bool japanese_layout);

// True when the keyboard layout in use is Japanese: the key right of P gives
// "@" there.
bool IsJapaneseKeyboardLayout();
