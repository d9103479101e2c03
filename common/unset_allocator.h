// The allocator of a vector whose new items, made without a value, are left
// unset: a reader that writes every item of the room it adds (or zeroes what
// it could not read) then writes each item once, not twice.
#pragma once

#include <memory>
#include <new>
#include <utility>

template <typename T>
struct UnsetAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <typename U>
  UnsetAllocator(const UnsetAllocator<U>& /*other*/) noexcept {}  // NOLINT: rebinding
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
