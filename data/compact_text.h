// A text that takes one pointer while empty and one heap block (its length
// and bytes) otherwise: a route step's text, which most steps leave empty
// and which a game holds by the hundred thousand, so a step needs no room
// for a std::string of its own. The bytes are kept as given (any byte,
// zeros included). It behaves as a value (copies duplicate, == compares the
// bytes) and reads as a std::string_view.
#pragma once

#include <concepts>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "data/compact_list.h"

class CompactText {
 public:
  CompactText() noexcept = default;
  // NOLINTBEGIN(google-explicit-constructor): texts are given as strings.
  CompactText(std::string_view text) { assign(text); }
  CompactText(const char* text) { assign(text); }
  CompactText(const std::string& text) { assign(text); }
  // NOLINTEND(google-explicit-constructor)

  CompactText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  CompactText& operator=(const char* text) {
    assign(text);
    return *this;
  }
  CompactText& operator=(const std::string& text) {
    assign(text);
    return *this;
  }

  // The range must not come from this text.
  void assign(std::string_view text) { bytes_.assign(text.begin(), text.end()); }

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  const char* data() const { return bytes_.data(); }
  std::string_view View() const {
    return empty() ? std::string_view() : std::string_view(data(), size());
  }
  // NOLINTNEXTLINE(google-explicit-constructor): read wherever a view is.
  operator std::string_view() const { return View(); }

  friend bool operator==(const CompactText& a, const CompactText& b) {
    return a.View() == b.View();
  }
  // Any string-like value; a template so that a literal needs no conversion
  // and the comparison is not ambiguous.
  template <typename Text>
  requires(std::convertible_to<const Text&, std::string_view> &&
           !std::same_as<Text, CompactText>) friend bool
  operator==(const CompactText& a, const Text& b) {
    return a.View() == std::string_view(b);
  }

  friend std::ostream& operator<<(std::ostream& out, const CompactText& text) {
    return out << text.View();
  }

 private:
  CompactList<char> bytes_;
};
