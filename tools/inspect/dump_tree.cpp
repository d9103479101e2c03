/*
 * Holds a dump as a tree of numbers, texts, lists and groups, each member a key and a node (lists
 * leave keys empty), and renders it as JSON or as indented text for DumpOutput::Tree. A text made
 * from a StoredText keeps its precomputed quoting and any invalid bytes, which JSON writes beside
 * it under its key plus "Bytes". Numbers, texts and flat lists print on one line; the rest open
 * indented blocks.
 */
#include "tools/inspect/dump_tree.h"

#include "platform/text/format.h"
#include "tools/inspect/dump_output.h"
#include "tools/inspect/stored_text.h"

DumpNode DumpNode::Number(std::int64_t value) {
  DumpNode node;
  node.kind_ = Kind::kNumber;
  node.number_ = value;
  return node;
}

DumpNode DumpNode::Text(std::string_view text) {
  DumpNode node;
  node.kind_ = Kind::kText;
  node.text_ = std::string(text);
  return node;
}

DumpNode DumpNode::Text(const StoredText& text) {
  DumpNode node = Text(text.text);
  node.quoted_ = text.quoted;
  node.bytes_ = text.bytes;
  return node;
}

DumpNode DumpNode::List() {
  DumpNode node;
  node.kind_ = Kind::kList;
  return node;
}

DumpNode DumpNode::Group() { return DumpNode(); }

DumpNode& DumpNode::Add(std::string_view key, DumpNode value) {
  members_.emplace_back(std::string(key), std::move(value));
  return members_.back().second;
}

DumpNode& DumpNode::Append(DumpNode value) {
  members_.emplace_back(std::string(), std::move(value));
  return members_.back().second;
}

std::string DumpNode::Json() const {
  switch (kind_) {
    case Kind::kNumber:
      return FormatText("%I64d", {number_});
    case Kind::kText:
      return JsonQuoted(text_);
    case Kind::kList: {
      std::string out = "[";
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i > 0) out += ",";
        out += members_[i].second.Json();
      }
      return out + "]";
    }
    case Kind::kGroup: {
      std::string out = "{";
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i > 0) out += ",";
        const auto& [key, value] = members_[i];
        out += JsonQuoted(key) + ":" + value.Json();
        // Only a group writes invalid bytes: a member "name" holding some gets a sibling
        // "nameBytes", whether it is a text or a list holding such texts.
        const std::string bytes = value.BytesJson();
        if (!bytes.empty()) out += "," + JsonQuoted(key + "Bytes") + ":" + bytes;
      }
      return out + "}";
    }
  }
  return "null";
}

// Groups give false because their own Json writes their members' Bytes keys; lists search their
// members at any depth.
bool DumpNode::HoldsInvalidBytes() const {
  if (kind_ == Kind::kText) return !bytes_.empty();
  if (kind_ != Kind::kList) return false;
  for (const auto& member : members_) {
    if (member.second.HoldsInvalidBytes()) return true;
  }
  return false;
}

std::string DumpNode::BytesJson() const {
  // A list yields one entry per member, null where a member holds none: three texts with only the
  // second invalid give [null,"...",null].
  if (!HoldsInvalidBytes()) return {};
  if (kind_ == Kind::kText) return JsonQuoted(bytes_);
  std::string out = "[";
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (i > 0) out += ",";
    const std::string bytes = members_[i].second.BytesJson();
    out += bytes.empty() ? "null" : bytes;
  }
  return out + "]";
}

bool DumpNode::IsInline() const {
  if (kind_ == Kind::kNumber || kind_ == Kind::kText) return true;
  // A list is inline only when no member is a list or a group, so NumberList prints as [1, 2, 3].
  if (kind_ == Kind::kGroup) return false;
  for (const auto& member : members_) {
    if (member.second.kind_ == Kind::kList || member.second.kind_ == Kind::kGroup) return false;
  }
  return true;
}

std::string DumpNode::InlineText() const {
  switch (kind_) {
    case Kind::kNumber:
      return FormatText("%I64d", {number_});
    case Kind::kText:
      // A StoredText's precomputed quoting wins over TextQuoted when it is not empty.
      return quoted_.empty() ? TextQuoted(text_) : quoted_;
    default: {
      std::string out = "[";
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i > 0) out += ", ";
        out += members_[i].second.InlineText();
      }
      return out + "]";
    }
  }
}

void DumpNode::AppendText(std::string& out, int indent) const {
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  if (IsInline()) {
    out += pad + InlineText() + "\n";
    return;
  }
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const DumpNode& value = members_[i].second;
    // List members are labelled by index, as "[0]:", group members by key.
    const std::string name = kind_ == Kind::kList
                                 ? FormatText("[%d]", {static_cast<std::int64_t>(i)})
                                 : members_[i].first;
    if (value.IsInline()) {
      out += pad + name + ": " + value.InlineText() + "\n";
    } else {
      out += pad + name + ":\n";
      value.AppendText(out, indent + 2);
    }
  }
}

void DumpOutput::Tree(std::string_view key, std::string_view label, const DumpNode& value) {
  if (json_) {
    Separate();
    out_ += JsonQuoted(key) + ":" + value.Json();
  } else if (value.IsInline()) {
    out_ += "  " + std::string(label) + ": " + value.InlineText() + "\n";
  } else {
    out_ += "  " + std::string(label) + ":\n";
    // Block values start at 4, two past the label's own indent, so under "events" the first event
    // reads "    [0]:" and its id "      id: 1".
    value.AppendText(out_, 4);
  }
}
