/*
 * Opens in binary so that stdio changes nothing; Write itself puts a CR before each LF.
 */
#include "platform/files/text_file_writer.h"

#include <string>

bool TextFileWriter::Open(std::string_view utf8Path, Mode mode) {
  file_ = OpenStdioFile(utf8Path, mode == Mode::kWrite ? "wb" : "ab");
  return file_ != nullptr;
}

bool TextFileWriter::Write(std::string_view text) {
  if (!file_) return false;
  std::string expanded;
  expanded.reserve(text.size() + text.size() / 16 + 1);
  for (const char c : text) {
    if (c == '\n') expanded.push_back('\r');
    expanded.push_back(c);
  }
  return std::fwrite(expanded.data(), 1, expanded.size(), file_.get()) == expanded.size();
}

bool TextFileWriter::Close() {
  if (!file_) return false;
  // The pointer is released first so that it is never closed twice; fclose's result also reports a
  // failed final flush.
  return std::fclose(file_.release()) == 0;
}
