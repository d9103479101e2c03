// Platform-internal: from font handles to created fonts.
#pragma once

class FontInstance;

// nullptr for anything but a live font handle.
FontInstance* FindFontInstance(int font);
// The default font, made on first use from its settings; nullptr when it
// cannot be made.
FontInstance* DefaultFontInstance();
