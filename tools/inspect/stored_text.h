// Texts that the player keeps as the bytes their file holds (the steps of a
// move route, the scattered text of "Game.dat"), decoded for the dump the way
// the game's texts are: from the game's code page, or as UTF-8 where the
// file's texts are UTF-8. Bytes that are not valid there are shown by their
// numbers, so that nothing the file holds is lost.
#pragma once

#include <string>
#include <string_view>

struct StoredText {
  std::string text;    // UTF-8; each byte that is not valid is U+FFFD
  std::string quoted;  // readable text: as TextQuoted, with each such byte as \xNN
  std::string bytes;   // every byte of the text in hex when one is not valid; else empty
};

// The code page of such texts in a file whose texts are UTF-8 or not: the
// latter take the game's character set (gCharacterSet, set by reading
// "Game.dat").
int StoredTextCodePage(bool fileUtf8);

StoredText DecodeStoredText(std::string_view bytes, int codePage);
