// A list of plain values that takes one pointer while empty: the compiled
// form's data of an event command. Games hold commands by the hundred
// thousand and most never get such data, so an empty list costs no heap
// block and no more than a pointer inside the command; a filled one keeps
// its size and values in one heap block. It behaves as a value (copies
// duplicate, == compares the values) and offers the part of std::vector's
// interface the compiled form uses.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T>
class CompactList {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "values are copied as bytes");
  static_assert(alignof(T) <= 8, "the values follow an 8-byte head");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  CompactList() noexcept = default;
  CompactList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  CompactList(const CompactList& other) { assign(other.begin(), other.end()); }
  CompactList(CompactList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  ~CompactList() { Free(); }

  CompactList& operator=(const CompactList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  CompactList& operator=(CompactList&& other) noexcept {
    if (this != &other) {
      Free();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  CompactList& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }

  size_type size() const { return block_ == nullptr ? 0 : block_->size; }
  bool empty() const { return size() == 0; }
  T* data() { return block_ == nullptr ? nullptr : Values(block_); }
  const T* data() const { return block_ == nullptr ? nullptr : Values(block_); }

  iterator begin() { return data(); }
  iterator end() { return data() + size(); }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }

  // Unchecked, as std::vector's: only below size().
  T& operator[](size_type i) { return data()[i]; }
  const T& operator[](size_type i) const { return data()[i]; }
  T& back() { return data()[size() - 1]; }
  const T& back() const { return data()[size() - 1]; }

  // Frees the block.
  void clear() { Free(); }

  // New values are value-initialised (0 for numbers).
  void resize(size_type count) {
    const size_type old = size();
    Reserve(count);
    if (block_ == nullptr) return;
    for (size_type i = old; i < count; ++i) ::new (static_cast<void*>(data() + i)) T();
    block_->size = static_cast<std::uint32_t>(count);
  }

  // The range must not come from this list.
  template <std::forward_iterator Iterator>
  void assign(Iterator first, Iterator last) {
    const auto count = static_cast<size_type>(std::distance(first, last));
    if (block_ != nullptr) block_->size = 0;
    Reserve(count);
    if (block_ == nullptr) return;
    std::uninitialized_copy(first, last, data());
    block_->size = static_cast<std::uint32_t>(count);
  }

  void push_back(const T& value) {
    const T copy = value;  // it may be one of this list's own
    const size_type count = size();
    if (block_ == nullptr || count == block_->capacity) Grow(std::max<size_type>(count * 2, 4));
    ::new (static_cast<void*>(data() + count)) T(copy);
    ++block_->size;
  }

  friend bool operator==(const CompactList& a, const CompactList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const CompactList& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  struct Block {
    std::uint32_t size;
    std::uint32_t capacity;
  };
  static_assert(sizeof(Block) == 8);

  static T* Values(Block* block) {
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(block) + sizeof(Block));
  }
  static const T* Values(const Block* block) {
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(block) +
                                      sizeof(Block));
  }

  // Room for `count` values; none is kept for 0.
  void Reserve(size_type count) {
    if (count == 0) {
      Free();
      return;
    }
    if (block_ == nullptr || count > block_->capacity) Grow(count);
  }

  // A block of `capacity` values holding the values held now.
  void Grow(size_type capacity) {
    if (capacity > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    auto* block = static_cast<Block*>(::operator new(sizeof(Block) + capacity * sizeof(T)));
    block->size = static_cast<std::uint32_t>(size());
    block->capacity = static_cast<std::uint32_t>(capacity);
    if (block->size != 0) std::memcpy(Values(block), data(), block->size * sizeof(T));
    Free();
    block_ = block;
  }

  void Free() {
    ::operator delete(block_);
    block_ = nullptr;
  }

  Block* block_ = nullptr;
};
