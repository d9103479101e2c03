// The data-file cursor as a source for the database readers
// (database_type_reader.h), with the text encoding of the database's files:
// a ".project" file has no header of its own and takes its ".dat" file's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/data_file_cursor.h"

class DatabaseCursorSource {
 public:
  DatabaseCursorSource(DataFileCursor& cursor, bool utf8) : cursor_(cursor), utf8_(utf8) {}

  bool Int32(std::int32_t& value);
  bool Byte(std::uint8_t& value);
  bool Count(std::int32_t itemSize, std::int32_t& count);
  bool CheckCount(std::int32_t itemSize, std::int32_t count);
  // A text of any length the data hold, taken up to its first zero and
  // converted from the game's code page unless the files are UTF-8.
  bool Text(std::string& text);
  void Fail(std::string_view reason) { cursor_.Fail(reason); }

 private:
  DataFileCursor& cursor_;
  bool utf8_;
};
