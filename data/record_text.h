// Texts of the records in the game's data files, read at the data-file
// cursor with the limits of the fixed buffers the formats were made for.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "data/data_file_cursor.h"

// The limit of texts that have no fixed buffer (event-command texts): only
// the data itself bounds them.
inline constexpr std::int32_t kUnlimitedText = std::numeric_limits<std::int32_t>::max();

// A text whose buffer holds `limit` bytes, terminating zero included. A text
// stored over the limit fails the cursor (and gives the empty text); one that
// only conversion to UTF-8 lengthens past it is cut to the limit, at the start
// of a character.
std::string ReadRecordText(DataFileCursor& cursor, std::int32_t limit);
