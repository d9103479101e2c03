// Nested values for "zark-inspect dump": records that hold lists of records
// (events with pages, pages with commands, commands with routes) are built
// as a tree and written whole through DumpOutput::Tree, as JSON or as
// indented text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct StoredText;

class DumpNode {
 public:
  enum class Kind { kNumber, kText, kList, kGroup };

  static DumpNode Number(std::int64_t value);
  static DumpNode Text(std::string_view text);
  // A text kept as stored (stored_text.h). As a group member whose bytes are
  // not all valid, JSON adds "<key>Bytes" with the bytes in hex beside it;
  // for a list of such texts (lists of lists included) "<key>Bytes" is a
  // list of the same shape, with null for the entries whose bytes are all
  // valid. Readable text marks those bytes in the text itself.
  static DumpNode Text(const StoredText& text);
  static DumpNode List();   // values in order
  static DumpNode Group();  // named values in order

  // Group members; each returns the member added, for nesting.
  DumpNode& Add(std::string_view key, DumpNode value);
  DumpNode& Add(std::string_view key, std::int64_t value) { return Add(key, Number(value)); }
  DumpNode& Add(std::string_view key, std::string_view text) { return Add(key, Text(text)); }
  DumpNode& Add(std::string_view key, const StoredText& text) { return Add(key, Text(text)); }
  // List entries; returns the entry added.
  DumpNode& Append(DumpNode value);

  // A list of numbers, for arguments, bytes and tables.
  template <typename Numbers>
  static DumpNode NumberList(const Numbers& numbers) {
    DumpNode list = List();
    for (const auto number : numbers) list.Append(Number(static_cast<std::int64_t>(number)));
    return list;
  }

  Kind kind() const { return kind_; }

  // The value as compact JSON.
  std::string Json() const;
  // The value as readable text: scalars and lists of scalars on one line,
  // groups and lists of groups as indented lines below `indent` spaces.
  void AppendText(std::string& out, int indent) const;
  // A scalar or a list of scalars on one line.
  std::string InlineText() const;
  bool IsInline() const;

 private:
  // Whether the value is a text, or a list holding one, whose bytes are not
  // all valid.
  bool HoldsInvalidBytes() const;
  // The bytes in hex of such texts as JSON, in the value's shape; empty when
  // there are none.
  std::string BytesJson() const;

  Kind kind_ = Kind::kGroup;
  std::int64_t number_ = 0;
  std::string text_;
  std::string quoted_;  // the readable form of a stored text; empty for others
  std::string bytes_;   // a stored text's bytes in hex when some are not valid
  std::vector<std::pair<std::string, DumpNode>> members_;  // list entries have no key
};
