// The pieces the tests' hand-written save parts are built from: the bytes of
// one part, and the two visitors of a part's field list (one writes each item
// with the versions that hold it, one gives each field a value of its own).
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/saved_item.h"

namespace zark::test::part_items {

// Items present in files of every version.
inline constexpr std::int16_t kAll = 0;

class PartBytes {
 public:
  explicit PartBytes(std::int16_t version) : version_(version) {}

  bool Has(int from) const { return version_ >= from; }
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void I16(std::int16_t v) { Little(static_cast<std::uint16_t>(v), 2); }
  void I32(std::int32_t v) { Little(static_cast<std::uint32_t>(v), 4); }
  void F32(float v) { Little(std::bit_cast<std::uint32_t>(v), 4); }
  // The length counts the terminating zero, which is stored.
  void Text16(const std::string& text) {
    I16(static_cast<std::int16_t>(text.size() + 1));
    Raw(text);
  }
  void Text32(const std::string& text) {
    I32(static_cast<std::int32_t>(text.size() + 1));
    Raw(text);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Little(std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Raw(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
  }

  std::int16_t version_;
  std::vector<std::uint8_t> bytes_;
};

// The items of a part in order, each with the versions that hold it: a
// layout below calls one member per item, passing the field it holds.
class ItemWriter {
 public:
  explicit ItemWriter(std::int32_t oldExtraInt = 0) : oldExtraInt_(oldExtraInt) {}

  template <typename T>
  void Byte(std::int16_t since, const T& v) {
    Item(since).U8(static_cast<std::uint8_t>(v));
  }
  template <typename T>
  void Int16(std::int16_t since, const T& v) {
    Item(since).I16(static_cast<std::int16_t>(v));
  }
  template <typename T>
  void Int32(std::int16_t since, const T& v, bool read = true) {
    Item(since, read).I32(static_cast<std::int32_t>(v));
  }
  // A real number of the game state: an int32 truncated toward zero.
  void Real(std::int16_t since, double v) { Item(since).I32(static_cast<std::int32_t>(v)); }
  // The bits of a 4-byte real number.
  void FloatBits(std::int16_t since, float v, bool read = true) { Item(since, read).F32(v); }
  void Text16(std::int16_t since, const std::string& v) { Item(since).Text16(v); }
  void Text32(std::int16_t since, const std::string& v) { Item(since).Text32(v); }
  // An int32 count, then that many int32 texts.
  void Text32List(std::int16_t since, const std::vector<std::string>& v) {
    PartBytes& out = Item(since);
    out.I32(static_cast<std::int32_t>(v.size()));
    for (const std::string& text : v) out.Text32(text);
  }
  // An int32 count, then that many int32 values.
  void Int32List(std::int16_t since, const std::vector<int>& v) {
    PartBytes& out = Item(since);
    out.I32(static_cast<std::int32_t>(v.size()));
    for (const int value : v) out.I32(value);
  }
  // An int32 count, then each entry as its int32 length and values.
  void EntryList(std::int16_t since, const std::vector<std::vector<int>>& v) {
    PartBytes& out = Item(since);
    out.I32(static_cast<std::int32_t>(v.size()));
    for (const std::vector<int>& entry : v) {
      out.I32(static_cast<std::int32_t>(entry.size()));
      for (const int value : entry) out.I32(value);
    }
  }
  // An int32 that only files older than `below` hold, of no field.
  void OldInt32(std::int16_t below) {
    Item(kAll).I32(oldExtraInt_);
    items_.back().below = below;
  }

  std::vector<SavedItem> Take() {
    Close();
    return std::move(items_);
  }

 private:
  PartBytes& Item(std::int16_t since, bool read = true) {
    Close();
    items_.push_back(SavedItem{since, INT16_MAX, read, {}});
    open_.emplace(since);
    return *open_;
  }
  void Close() {
    if (open_) items_.back().bytes = open_->Take();
    open_.reset();
  }

  std::int32_t oldExtraInt_;
  std::vector<SavedItem> items_;
  std::optional<PartBytes> open_;
};

// Gives every field a value of its own: ints count up from a base that
// differs by seed, texts name their place.
class ItemFiller {
 public:
  explicit ItemFiller(int seed) : seed_(seed) {}

  template <typename T>
  void Byte(std::int16_t, T& v) {
    v = static_cast<T>(1 + (next_++ + 37 * seed_) % 255);
  }
  template <typename T>
  void Int16(std::int16_t, T& v) {
    v = static_cast<T>(100 * (seed_ + 1) + next_++);
  }
  template <typename T>
  void Int32(std::int16_t, T& v, bool = true) {
    v = static_cast<T>(NextInt());
  }
  void Real(std::int16_t, double& v) { v = NextInt(); }
  void FloatBits(std::int16_t, float& v, bool = true) { v = 0.25f * static_cast<float>(seed_ + 1); }
  void Text16(std::int16_t, std::string& v) { v = NextText(); }
  void Text32(std::int16_t, std::string& v) { v = NextText(); }
  // The second entry empty, as lists of names hold them.
  void Text32List(std::int16_t, std::vector<std::string>& v) {
    v.assign(ListSize(), std::string());
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i != 1) v[i] = NextText();
    }
  }
  void Int32List(std::int16_t, std::vector<int>& v) {
    v.assign(ListSize(), 0);
    for (int& value : v) value = NextInt();
  }
  // Entries of five values, as the player writes them.
  void EntryList(std::int16_t, std::vector<std::vector<int>>& v) {
    v.assign(ListSize() / 2, std::vector<int>(5));
    for (std::vector<int>& entry : v) {
      for (int& value : entry) value = NextInt();
    }
  }
  void OldInt32(std::int16_t) {}

 private:
  int NextInt() { return 10000 * (seed_ + 1) + next_++; }
  std::string NextText() { return "s" + std::to_string(seed_) + "-" + std::to_string(next_++); }
  // Lists of seed 0 are the longest, so that they cover any other's entries
  // when read into it.
  std::size_t ListSize() const { return seed_ == 0 ? 6 : 3 + static_cast<std::size_t>(seed_ % 3); }

  int seed_;
  int next_ = 0;
};

inline void AppendItems(const std::vector<SavedItem>& items, std::int16_t version,
                        std::vector<std::uint8_t>& out) {
  for (const SavedItem& item : items) {
    if (item.In(version)) out.insert(out.end(), item.bytes.begin(), item.bytes.end());
  }
}

}  // namespace zark::test::part_items
