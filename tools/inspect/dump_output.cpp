/*
 * Writes a dump into one buffer, as JSON or as indented readable text, through the same calls:
 * BeginFile, fields, slot lists and trees, EndFile for each file, and Finish once at the end. In
 * JSON, first_ tells whether the next member at the current level needs a comma; each writer calls
 * Separate first, and the Begin and End calls set first_ for the level they open or close.
 */
#include "tools/inspect/dump_output.h"

#include "common/text_encoding.h"
#include "platform/text/format.h"
#include "tools/inspect/stored_text.h"

// Quotes and backslashes get a backslash, line breaks become \n and \r, and other control bytes
// and 0x7F become \xNN, so a tab is written as \x09; bytes from 0x80 up pass unchanged.
void AppendTextEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += FormatText("\\x%02X", {byte});
    } else {
      out += c;
    }
  }
}

std::string TextQuoted(std::string_view text) {
  std::string quoted = "\"";
  AppendTextEscaped(quoted, text);
  return quoted + "\"";
}

std::string JsonQuoted(std::string_view text) {
  // A round trip through UTF-16 replaces every invalid sequence.
  const std::string valid = WideToUtf8(Utf8ToWide(std::string(text)));
  std::string quoted = "\"";
  for (const char c : valid) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      quoted += FormatText("\\u%04X", {byte});
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

void DumpOutput::Separate() {
  // A comma precedes every member except the first at its level.
  if (json_ && !first_) out_ += ",";
  first_ = false;
}

void DumpOutput::BeginFile(std::string_view kind, std::string_view path) {
  if (json_) {
    Separate();
    out_ += "{\"kind\":" + JsonQuoted(kind) + ",\"path\":" + JsonQuoted(path);
    first_ = false;
  } else {
    out_ += FormatText("%s (%s)\n", {kind, path});
  }
}

void DumpOutput::EndFile() {
  if (json_) out_ += "}";
  first_ = false;
}

void DumpOutput::Field(std::string_view key, std::string_view label, std::int64_t value) {
  if (json_) {
    Separate();
    out_ += FormatText("%s:%I64d", {JsonQuoted(key), value});
  } else {
    out_ += FormatText("  %s: %I64d\n", {label, value});
  }
}

void DumpOutput::Field(std::string_view key, std::string_view label, std::string_view text) {
  if (json_) {
    Separate();
    out_ += JsonQuoted(key) + ":" + JsonQuoted(text);
  } else {
    out_ += FormatText("  %s: %s\n", {label, TextQuoted(text)});
  }
}

void DumpOutput::BeginSlots(std::string_view key, std::string_view label) {
  if (json_) {
    Separate();
    out_ += JsonQuoted(key) + ":[";
    // The next slot is the first in this array, so it gets no comma.
    first_ = true;
  } else {
    out_ += FormatText("  %s:\n", {label});
  }
}

void DumpOutput::Slot(int number, std::string_view name, std::int64_t value) {
  if (json_) {
    Separate();
    out_ +=
        FormatText("{\"slot\":%d,\"name\":%s,\"value\":%I64d}", {number, JsonQuoted(name), value});
  } else {
    // The number is padded to two places, so slot 3 named hp with 10 reads "     3 hp: 10"; names
    // are not escaped.
    out_ += FormatText("    %2d %s: %I64d\n", {number, name, value});
  }
}

void DumpOutput::Slot(int number, std::string_view name, std::string_view text) {
  if (json_) {
    Separate();
    out_ += FormatText("{\"slot\":%d,\"name\":%s,\"value\":%s}",
                       {number, JsonQuoted(name), JsonQuoted(text)});
  } else {
    out_ += FormatText("    %2d %s: %s\n", {number, name, TextQuoted(text)});
  }
}

void DumpOutput::Slot(int number, std::string_view name, const StoredText& text) {
  if (json_) {
    Separate();
    out_ += FormatText("{\"slot\":%d,\"name\":%s,\"value\":%s",
                       {number, JsonQuoted(name), JsonQuoted(text.text)});
    if (!text.bytes.empty()) out_ += ",\"valueBytes\":" + JsonQuoted(text.bytes);
    out_ += "}";
  } else {
    out_ += FormatText("    %2d %s: %s\n", {number, name, text.quoted});
  }
}

void DumpOutput::EndSlots() {
  if (json_) out_ += "]";
  // After the closing bracket the file's next member needs a comma.
  first_ = false;
}

std::string DumpOutput::Finish() {
  if (json_) return "{\"files\":[" + out_ + "]}\n";
  return out_;
}
