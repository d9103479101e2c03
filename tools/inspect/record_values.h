// Building dump values from the records that a save's readers fill: each
// value under the name of its record's member (RECORD_VALUE), numbers,
// stored texts, routes and lists of them in the same shape.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/move_route.h"
#include "tools/inspect/dump_event_records.h"
#include "tools/inspect/dump_tree.h"
#include "tools/inspect/stored_text.h"

// The values of one record, added to a group. Texts are stored bytes,
// decoded with the code page given (StoredTextCodePage).
class RecordValues {
 public:
  RecordValues(DumpNode& group, int textCodePage) : group_(group), codePage_(textCodePage) {}

  template <typename T>
  void Add(std::string_view name, const T& value) {
    group_.Add(name, Node(value));
  }

 private:
  template <typename T>
  DumpNode Node(const T& value) const {
    if constexpr (std::is_arithmetic_v<T>) {
      return DumpNode::Number(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
      return DumpNode::Text(DecodeStoredText(value, codePage_));
    } else if constexpr (std::is_same_v<T, MoveRoute>) {
      return MoveRouteNode(value, codePage_);
    } else {
      DumpNode list = DumpNode::List();
      for (const auto& item : value) list.Append(Node(item));
      return list;
    }
  }

  DumpNode& group_;
  int codePage_;
};

// Adds `record.member` to `values` under the member's own name, spelled by
// the compiler from the member itself, so that the dump's names are the
// loader's and cannot drift from them. Used where the record and its
// RecordValues are named `record` and `values`.
#define RECORD_VALUE(member) values.Add(#member, record.member)
