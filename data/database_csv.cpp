// CSV files of one database type. The export writes its own dialect (a
// byte-order mark, a header line of quoted field names, every field ended by
// a comma, every line by CR LF, texts quoted but not escaped); the import
// reads that and more through one state machine that runs twice, once to
// count the rows and once to store them.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "common/paths.h"
#include "common/string_utils.h"
#include "common/text_encoding.h"
#include "data/database.h"
#include "platform/files/file_layer.h"
#include "platform/files/file_replace.h"
#include "platform/files/files.h"
#include "platform/text/crt_text.h"
#include "platform/text/format.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::int32_t CsvFieldCount(const Database& database, std::int32_t t) {
  return std::clamp(database.GetDatabaseFieldCount(t), 0, kDatabaseMaxFields);
}

enum class CsvState {
  kStart,   // nothing read in this field
  kQuoted,  // inside a quoted field
  kPlain,   // inside an unquoted field
  kClosed,  // after the closing quote of a quoted field
};

}  // namespace

std::string Database::BuildDatabaseCsvText(std::int32_t t, std::int32_t first,
                                           std::int32_t count) const {
  std::string text(kByteOrderMark);
  const std::int32_t fields = CsvFieldCount(*this, t);
  const DatabaseTypeDefinition* definition = Definition(t);
  for (std::int32_t f = 0; f < fields; ++f) {
    text += '"';
    if (definition != nullptr && f < static_cast<std::int32_t>(definition->fieldNames.size())) {
      text += definition->fieldNames[static_cast<std::size_t>(f)];
    }
    text += "\",";
  }
  text += "\r\n";
  for (std::int64_t d = first; d < static_cast<std::int64_t>(first) + std::max(count, 0); ++d) {
    const auto entry = static_cast<std::int32_t>(d);
    for (std::int32_t f = 0; f < fields; ++f) {
      switch (GetDatabaseFieldKind(t, f)) {
        case 1:
          text += IntToText(ReadDatabaseInt(t, entry, f));
          text += ',';
          break;
        case 2:
          text += '"';
          text += ReadDatabaseString(t, entry, f);
          text += "\",";
          break;
        default:
          break;
      }
    }
    text += "\r\n";
  }
  return text;
}

bool Database::ExportDatabaseCsv(std::string_view path, std::int32_t t, std::int32_t first,
                                 std::int32_t count) const {
  if (!IsSafeRelativePath(1, std::string(path))) return false;
  // Replaced whole or not at all: a write that fails part way (a full disk)
  // keeps the old file instead of leaving it cut short.
  return ReplaceFileContents(path, BuildDatabaseCsvText(t, first, count));
}

std::int32_t Database::ImportDatabaseCsv(std::string_view path, std::int32_t t, std::int32_t first,
                                         std::int32_t maxRows, bool apply) {
  if (!IsSafeRelativePath(1, std::string(path))) return 0;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFileToMemory(path);
  if (!bytes) {
    ReportError(TranslateTextUtf8(u"読み込みエラー"),
                FormatText(TranslateTextUtf8(u"データファイル %s がありません"), {path}),
                ProcessingLocationText(), true);
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return ParseDatabaseCsv(text, t, first, maxRows, apply);
}

std::int32_t Database::ParseDatabaseCsv(std::string_view text, std::int32_t t, std::int32_t first,
                                        std::int32_t maxRows, bool apply) {
  text = text.substr(0, text.find('\0'));
  const std::int32_t fields = CsvFieldCount(*this, t);
  std::vector<std::int32_t> kinds(static_cast<std::size_t>(fields));
  for (std::int32_t f = 0; f < fields; ++f)
    kinds[static_cast<std::size_t>(f)] = GetDatabaseFieldKind(t, f);

  std::size_t at = 0;
  bool utf8 = true;
  if (text.starts_with(kByteOrderMark)) {
    at = kByteOrderMark.size();
  } else {
    utf8 = IsValidUtf8(std::string(text).c_str());
  }
  const std::size_t headerEnd = text.find('\n', at);
  if (headerEnd == std::string_view::npos) return 1;
  at = headerEnd + 1;

  std::int64_t d = first;
  std::int32_t f = 0;
  std::int32_t rows = 0;
  std::string field;
  CsvState state = CsvState::kStart;
  const auto store = [&]() {
    if (!apply || f >= fields || d > INT32_MAX) return;
    const auto entry = static_cast<std::int32_t>(d);
    switch (kinds[static_cast<std::size_t>(f)]) {
      case 1:
        (void)WriteDatabaseInt(t, entry, f, CrtAtoi(field));
        break;
      case 2:
        (void)WriteDatabaseString(t, entry, f, utf8 ? field : CodePageToUtf8(field, GameLocale()));
        break;
      default:
        break;
    }
  };
  const auto append = [&](std::string_view bytes) {
    if (apply) field += bytes;
  };

  while (at < text.size()) {
    const char c = text[at];
    if (c == '\x01') {
      // A control-code run: the byte 1, its length byte L, then L - 1 bytes;
      // cut at the end of the text. The length is read unsigned, so a run
      // never moves backwards.
      const std::size_t length =
          at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) + std::size_t{1} : 1;
      const std::string_view run = text.substr(at, length);
      if (state != CsvState::kClosed) append(run);
      if (state == CsvState::kStart) state = CsvState::kPlain;
      at += run.size();
      continue;
    }
    ++at;
    if (c == '\r') continue;
    bool endOfRow = false;
    switch (state) {
      case CsvState::kStart:
        if (c == '"') {
          state = CsvState::kQuoted;
        } else if (c == ',') {
          store();
          ++f;
        } else if (c == '\n') {
          endOfRow = true;
        } else {
          append(std::string_view(&c, 1));
          state = CsvState::kPlain;
        }
        break;
      case CsvState::kQuoted:
        if (c == '"') {
          if (at < text.size() && text[at] == '"') {
            append("\"");
            ++at;
          } else {
            store();
            field.clear();
            state = CsvState::kClosed;
          }
        } else if (c == '\n') {
          append("\r\n");
        } else {
          append(std::string_view(&c, 1));
        }
        break;
      case CsvState::kPlain:
        if (c == ',') {
          store();
          field.clear();
          ++f;
          state = CsvState::kStart;
        } else if (c == '\n') {
          store();
          endOfRow = true;
        } else if (c != '"') {
          append(std::string_view(&c, 1));
        }
        break;
      case CsvState::kClosed:
        if (c == ',') {
          ++f;
          state = CsvState::kStart;
        } else if (c == '\n') {
          endOfRow = true;
        }
        break;
    }
    if (endOfRow) {
      ++d;
      ++rows;
      field.clear();
      if (rows >= maxRows) return static_cast<std::int32_t>(d - first);
      f = 0;
      state = CsvState::kStart;
    }
  }
  // A last line without its line end: a row when it has begun, and its open
  // field is stored like a completed one.
  if (state == CsvState::kStart && f == 0) return static_cast<std::int32_t>(d - first);
  if (state == CsvState::kPlain || state == CsvState::kQuoted) store();
  return static_cast<std::int32_t>(d - first + 1);
}
