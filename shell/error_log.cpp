/*
 * Writes the error log and whole text files through TextFileWriter. Each append opens, writes and
 * closes the log, so no file stays open between reports. ShowWriteError reports a failed open,
 * write or close with a message box.
 */
#include "shell/error_log.h"

#include "catalogue/message_catalogue.h"
#include "common/text_encoding.h"
#include "platform/files/files.h"
#include "platform/files/text_file_writer.h"
#include "platform/text/format.h"
#include "platform/window/message_box.h"

namespace {

bool AppendLine(std::string_view text) {
  TextFileWriter log;
  // When the open fails, nothing is written and the caller sees false.
  if (!log.Open(kErrorLogFileName, TextFileWriter::Mode::kAppend)) return false;
  (void)log.Write(text);
  (void)log.Write("\r\n");
  (void)log.Close();
  return true;
}

}  // namespace

void DeleteErrorLog() { (void)DeleteFile(kErrorLogFileName); }

void AppendErrorLog(std::string_view text) {
  // If appending fails, the log is deleted, created empty in write mode and appended to once more.
  // A second failure is ignored.
  if (AppendLine(text)) return;
  DeleteErrorLog();
  TextFileWriter fresh;
  if (fresh.Open(kErrorLogFileName, TextFileWriter::Mode::kWrite)) (void)fresh.Close();
  (void)AppendLine(text);
}

bool ShowWriteError(std::string_view text, const std::string& path) {
  // The text is cut at its first zero byte; without one, find returns npos and the whole text is
  // kept.
  text = text.substr(0, text.find('\0'));
  TextFileWriter file;
  bool written = file.Open(path, TextFileWriter::Mode::kWrite);
  // A failed write is reported like a file that cannot be opened: the caller
  // must not take a cut file for a saved one.
  if (written) written = file.Write(text);
  // A failed close counts as a failed write. A file that never opened is not closed.
  if (file.IsOpen() && !file.Close()) written = false;
  if (written) return true;
  const std::string message = FormatText(
      TranslateTextUtf8(u"%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"), {path});
  (void)ShowMessageBox(Utf8ToWide(message), TranslateTextWide(u"書き込みエラー"),
                       MessageBoxButtons::kOk);
  return false;
}
