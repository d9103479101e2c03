// Search and plain-text extraction in compiled display text. A control-code
// run starts at a byte 1; the next byte is the run's length L, the byte after
// it the code id, and the run takes L + 1 bytes in all. Code id 1 is a literal
// backslash, id 9 starts ruby text ("base,reading]" follows the run), ids 23
// and 34 an image reference ("file name]" follows the run).
//
// Malformed runs (cut off by the end of the text, missing "," or "]") never
// make these read outside the text; they end at the end of the text.
#pragma once

#include <string>
#include <string_view>

// Position of the first match at or after `start`, or -1 (also for an empty
// search text and a negative start). A search text of one to three bytes
// skips control-code runs unless it begins with byte 1 itself; a longer one is
// a plain substring search.
int FindInCodedText(std::string_view coded, std::string_view search, int start);

// The plain text: a backslash run gives "\", a ruby keeps its base and loses
// its reading, an image reference is dropped with its file name, and every
// other run is dropped.
std::string StripTextCodes(std::string_view coded);
