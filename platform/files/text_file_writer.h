// Writes text files as Windows text mode does: every LF byte goes to disk as
// CR LF, so a "\r\n" written becomes CR CR LF. The program's settings file,
// error log and debug log are written this way. Paths are UTF-8 Windows paths
// (files.h's OpenStdioFile).
#pragma once

#include <string_view>

#include "platform/files/files.h"

class TextFileWriter {
 public:
  enum class Mode {
    kWrite,   // creates the file or empties it
    kAppend,  // creates the file or writes after its end
  };

  TextFileWriter() = default;
  TextFileWriter(TextFileWriter&&) = default;
  TextFileWriter& operator=(TextFileWriter&&) = default;
  ~TextFileWriter() = default;  // closes an open file

  // false when the file cannot be opened (no such folder, no permission).
  [[nodiscard]] bool Open(std::string_view utf8Path, Mode mode);

  bool IsOpen() const { return file_ != nullptr; }

  // false when the file is not open or the system refuses the bytes.
  [[nodiscard]] bool Write(std::string_view text);

  // false when nothing was open or the last bytes could not be written.
  [[nodiscard]] bool Close();

 private:
  StdioFile file_;
};
