// The default font face and the message icons. Least form until text drawing
// is built: nothing is chosen or loaded.
#pragma once

#include <string>
#include <string_view>

// Chooses the default font face for the game's character set.
void ChooseDefaultFont();
// Releases the icon images and loads them again.
void LoadIconList();
// Deletes every font handle the text drawing made.
void ResetFontCache();

// The text with every literal-backslash code (the three bytes 1, 2, 1)
// replaced by "\"; everything else unchanged.
std::string UnescapeBackslashCodes(std::string_view text);
