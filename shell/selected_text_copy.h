// The player's F2 copy: the choice decided last, or else the newest visible
// string picture under the mouse cursor, put on the clipboard without its
// text codes. Only when "SelectedText_to_ClipBoard_F2" and "ClipBoard_Use"
// are both 1 or more; nothing when neither exists.
#pragma once

void CopySelectedTextToClipboard();
