// A vector that keeps up to N values inside itself and goes to the heap only
// beyond them: an event command's arguments are mostly a handful, and a game
// holds hundreds of thousands of commands, so most lists then cost no heap
// block at all. It behaves as a value (copies duplicate, == compares the
// values) and offers the part of std::vector's interface the records use.
// Only for trivially copyable values (numbers).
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
#include <vector>

template <typename T, std::size_t N>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T>, "values are copied as bytes");
  static_assert(N >= 1 && N <= std::numeric_limits<std::uint32_t>::max());

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  SmallVector() noexcept {}
  SmallVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  SmallVector(size_type count, T value) { assign(count, value); }
  // As the records were once plain vectors, one converts in.
  SmallVector(const std::vector<T>& values) { assign(values.begin(), values.end()); }  // NOLINT
  SmallVector(const SmallVector& other) { assign(other.begin(), other.end()); }
  SmallVector(SmallVector&& other) noexcept { TakeFrom(other); }
  ~SmallVector() { FreeHeap(); }

  SmallVector& operator=(const SmallVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  SmallVector& operator=(SmallVector&& other) noexcept {
    if (this != &other) {
      FreeHeap();
      TakeFrom(other);
    }
    return *this;
  }
  SmallVector& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_type capacity() const { return capacity_; }
  T* data() { return OnHeap() ? heap_ : local_; }
  const T* data() const { return OnHeap() ? heap_ : local_; }

  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // Unchecked, as std::vector's: only below size().
  T& operator[](size_type i) { return data()[i]; }
  const T& operator[](size_type i) const { return data()[i]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }

  void clear() { size_ = 0; }

  // Grows the room to exactly `count` values when it is smaller, so a list
  // sized once from a stored count takes no more than it needs.
  void reserve(size_type count) {
    if (count > capacity_) Reallocate(count);
  }

  // New values are `value` (0 by default). Values are taken by copy, so one
  // of this vector's own stays valid while the room moves.
  void resize(size_type count, T value = T()) {
    reserve(count);
    std::fill(data() + size_, data() + std::max<size_type>(count, size_), value);
    size_ = static_cast<std::uint32_t>(count);
  }

  void assign(size_type count, T value) {
    clear();
    resize(count, value);
  }

  template <std::forward_iterator Iterator>
  void assign(Iterator first, Iterator last) {
    const auto count = static_cast<size_type>(std::distance(first, last));
    clear();
    reserve(count);
    std::copy(first, last, data());
    size_ = static_cast<std::uint32_t>(count);
  }

  void assign(std::initializer_list<T> values) { assign(values.begin(), values.end()); }

  void push_back(T value) {
    if (size_ == capacity_) Grow(size_ + 1);
    data()[size_++] = value;
  }

  void pop_back() { --size_; }

  // Inserts [first, last) before `position`; gives the first inserted value.
  // The range must not come from this vector.
  template <std::forward_iterator Iterator>
  iterator insert(const_iterator position, Iterator first, Iterator last) {
    const auto at = static_cast<size_type>(position - begin());
    const auto count = static_cast<size_type>(std::distance(first, last));
    if (size_ + count > capacity_) Grow(size_ + count);
    T* start = data() + at;
    std::memmove(start + count, start, (size_ - at) * sizeof(T));
    std::copy(first, last, start);
    size_ += static_cast<std::uint32_t>(count);
    return start;
  }

  friend bool operator==(const SmallVector& a, const SmallVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const SmallVector& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  bool OnHeap() const { return capacity_ > N; }

  void FreeHeap() {
    if (OnHeap()) ::operator delete(heap_);
  }

  // Room for at least `needed` values, doubling so that repeated appends
  // stay linear.
  void Grow(size_type needed) { Reallocate(std::max<size_type>(needed, size_type{capacity_} * 2)); }

  void Reallocate(size_type count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    T* room = static_cast<T*>(::operator new(count * sizeof(T)));
    std::memcpy(room, data(), size_ * sizeof(T));
    FreeHeap();
    heap_ = room;
    capacity_ = static_cast<std::uint32_t>(count);
  }

  // Takes `other`'s values (its heap block, if it has one) and leaves it
  // empty with its inside room.
  void TakeFrom(SmallVector& other) noexcept {
    size_ = other.size_;
    capacity_ = other.capacity_;
    if (other.OnHeap()) {
      heap_ = other.heap_;
    } else {
      std::memcpy(local_, other.local_, size_ * sizeof(T));
    }
    other.size_ = 0;
    other.capacity_ = static_cast<std::uint32_t>(N);
  }

  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = static_cast<std::uint32_t>(N);
  union {
    T local_[N];
    T* heap_;
  };
};
