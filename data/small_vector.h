// A vector that keeps up to N values inside itself and goes to the heap only
// beyond them: an event command's arguments are mostly a handful and its
// texts mostly none or one, and a game holds hundreds of thousands of
// commands, so most lists then cost no heap block at all. It behaves as a
// value (copies duplicate, == compares the values) and offers the part of
// std::vector's interface the records use.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T, std::size_t N>
class SmallVector {
  static_assert(N >= 1 && N <= std::numeric_limits<std::uint32_t>::max());
  static_assert(std::is_nothrow_move_constructible_v<T>, "values move as the room moves");
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the heap room is plain new");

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
  SmallVector(size_type count, const T& value) { assign(count, value); }
  // As the records were once plain vectors, those convert in.
  SmallVector(const std::vector<T>& values) { assign(values.begin(), values.end()); }  // NOLINT
  SmallVector(std::vector<T>&& values) {                                               // NOLINT
    reserve(values.size());
    std::uninitialized_move(values.begin(), values.end(), data());
    size_ = static_cast<std::uint32_t>(values.size());
  }
  SmallVector(const SmallVector& other) { assign(other.begin(), other.end()); }
  SmallVector(SmallVector&& other) noexcept { TakeFrom(other); }
  ~SmallVector() {
    clear();
    FreeHeap();
  }

  SmallVector& operator=(const SmallVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  SmallVector& operator=(SmallVector&& other) noexcept {
    if (this != &other) {
      clear();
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
  T* data() { return OnHeap() ? heap_ : Local(); }
  const T* data() const { return OnHeap() ? heap_ : Local(); }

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

  // Keeps the room.
  void clear() {
    std::destroy(begin(), end());
    size_ = 0;
  }

  // Grows the room to exactly `count` values when it is smaller, so a list
  // sized once from a stored count takes no more than it needs.
  void reserve(size_type count) {
    if (count > capacity_) Reallocate(count);
  }

  // New values are value-initialised (0 for numbers).
  void resize(size_type count) {
    if (count <= size_) {
      std::destroy(begin() + count, end());
    } else {
      reserve(count);
      std::uninitialized_value_construct(end(), data() + count);
    }
    size_ = static_cast<std::uint32_t>(count);
  }

  // New values are copies of `value`, which may be one of this vector's own.
  void resize(size_type count, const T& value) {
    if (count <= size_) {
      std::destroy(begin() + count, end());
    } else if (count > capacity_) {
      const T copy = value;
      Reallocate(count);
      std::uninitialized_fill(end(), data() + count, copy);
    } else {
      std::uninitialized_fill(end(), data() + count, value);
    }
    size_ = static_cast<std::uint32_t>(count);
  }

  void assign(size_type count, const T& value) {
    const T copy = value;
    clear();
    resize(count, copy);
  }

  // The range must not come from this vector.
  template <std::forward_iterator Iterator>
  void assign(Iterator first, Iterator last) {
    const auto count = static_cast<size_type>(std::distance(first, last));
    clear();
    reserve(count);
    std::uninitialized_copy(first, last, data());
    size_ = static_cast<std::uint32_t>(count);
  }

  void assign(std::initializer_list<T> values) { assign(values.begin(), values.end()); }

  template <typename... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity_) {
      // The new value is made first: the arguments may refer to values in
      // the room about to be left.
      const size_type grown = std::max<size_type>(size_type{size_} + 1, size_type{capacity_} * 2);
      T* room = Allocate(grown);
      try {
        ::new (static_cast<void*>(room + size_)) T(std::forward<Args>(args)...);
      } catch (...) {
        ::operator delete(room);
        throw;
      }
      MoveInto(room, grown);
    } else {
      ::new (static_cast<void*>(end())) T(std::forward<Args>(args)...);
    }
    ++size_;
    return back();
  }
  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }

  void pop_back() {
    --size_;
    std::destroy_at(end());
  }

  // Inserts [first, last) before `position`; gives the first inserted value.
  // The range must not come from this vector. Numbers only.
  template <std::forward_iterator Iterator>
  requires std::is_trivially_copyable_v<T> iterator insert(const_iterator position, Iterator first,
                                                           Iterator last) {
    const auto at = static_cast<size_type>(position - begin());
    const auto count = static_cast<size_type>(std::distance(first, last));
    if (size_ + count > capacity_) {
      Reallocate(std::max<size_type>(size_ + count, size_type{capacity_} * 2));
    }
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
  T* Local() { return reinterpret_cast<T*>(local_); }
  const T* Local() const { return reinterpret_cast<const T*>(local_); }

  static T* Allocate(size_type count) {
    if (count > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    return static_cast<T*>(::operator new(count * sizeof(T)));
  }
  void FreeHeap() {
    if (OnHeap()) ::operator delete(heap_);
  }

  // Moves the values into `room` (of `count`), which becomes the room.
  void MoveInto(T* room, size_type count) noexcept {
    std::uninitialized_move(begin(), end(), room);
    std::destroy(begin(), end());
    FreeHeap();
    heap_ = room;
    capacity_ = static_cast<std::uint32_t>(count);
  }

  void Reallocate(size_type count) { MoveInto(Allocate(count), count); }

  // Takes `other`'s values (its heap block, if it has one) and leaves it
  // empty with its inside room.
  void TakeFrom(SmallVector& other) noexcept {
    size_ = other.size_;
    capacity_ = other.capacity_;
    if (other.OnHeap()) {
      heap_ = other.heap_;
    } else {
      std::uninitialized_move(other.begin(), other.end(), Local());
      std::destroy(other.begin(), other.end());
    }
    other.size_ = 0;
    other.capacity_ = static_cast<std::uint32_t>(N);
  }

  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = static_cast<std::uint32_t>(N);
  union {
    alignas(T) unsigned char local_[N * sizeof(T)];
    T* heap_;
  };
};
