// The desktop clipboard's Unicode text. Under a headless video driver and
// before the platform is initialised a clipboard inside the process serves
// instead, so that tests and early start-up behave the same everywhere.
#pragma once

#include <string>
#include <string_view>

// Puts `text` (up to its first zero character) on the clipboard. An empty
// text is never put there: false, and the clipboard keeps what it held. False
// also when the clipboard refuses the text.
[[nodiscard]] bool PutClipboardUnicodeText(std::u16string_view text);
// The clipboard's text; empty when it holds none or cannot be read.
std::u16string GetClipboardUnicodeText();
bool HasClipboardUnicodeText();
