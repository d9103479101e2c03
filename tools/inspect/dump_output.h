// The output of "zark-inspect dump": the same fields as readable text or as
// JSON, so that each file's dumper is written once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class DumpNode;
struct StoredText;

class DumpOutput {
 public:
  explicit DumpOutput(bool json) : json_(json) {}

  // One file: its kind ("Game.dat") and the path it was read from.
  void BeginFile(std::string_view kind, std::string_view path);
  void EndFile();

  void Field(std::string_view key, std::string_view label, std::int64_t value);
  void Field(std::string_view key, std::string_view label, std::string_view text);

  // A numbered list of slots, each with its name.
  void BeginSlots(std::string_view key, std::string_view label);
  void Slot(int number, std::string_view name, std::int64_t value);
  void Slot(int number, std::string_view name, std::string_view text);
  // A text kept as stored (stored_text.h); JSON adds "valueBytes" beside its
  // value when some of its bytes are not valid.
  void Slot(int number, std::string_view name, const StoredText& text);
  void EndSlots();

  // A nested value (dump_tree.h): JSON as it is, text indented below its label.
  void Tree(std::string_view key, std::string_view label, const DumpNode& value);

  // Everything written, closed as a whole (JSON: {"files":[...]}).
  std::string Finish();

 private:
  void Separate();

  bool json_;
  std::string out_;
  bool first_ = true;  // no member written yet at the current level
};

// Readable text: quoted, with line breaks and other control characters
// escaped so that one value stays on one line.
std::string TextQuoted(std::string_view text);
// The same without the quotes, appended to `out`.
void AppendTextEscaped(std::string& out, std::string_view text);

// Text as a quoted JSON string: invalid UTF-8 becomes U+FFFD, control
// characters are escaped.
std::string JsonQuoted(std::string_view text);
