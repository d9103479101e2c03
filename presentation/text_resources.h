// The default font face and the message icons. Least form until text drawing
// is built: nothing is chosen or loaded.
#pragma once

// Chooses the default font face for the game's character set.
void ChooseDefaultFont();
// Releases the icon images and loads them again.
void LoadIconList();
// Deletes every font handle the text drawing made.
void ResetFontCache();

// UnescapeBackslashCodes lives with the other text-code conversions.
#include "presentation/text_codes.h"
