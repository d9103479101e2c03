// A table of live objects addressed by keys that carry a generation count, so
// that a key kept after its object went away finds nothing rather than a newer
// object in the same slot. Keys are never 0. Not thread-safe: owners lock.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

template <typename T, int kIndexBits, int kGenerationBits>
class SlotTable {
  static_assert(kIndexBits + kGenerationBits <= 64);

 public:
  static constexpr std::uint64_t kCapacity = std::uint64_t{1} << kIndexBits;

  // The new object's key, or 0 when every slot is taken.
  std::uint64_t Add(T value) {
    std::uint64_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() >= kCapacity) return 0;
      index = slots_.size();
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.value.emplace(std::move(value));
    ++count_;
    return (slot.generation << kIndexBits) | index;
  }

  // nullptr for a key that names no live object.
  T* Find(std::uint64_t key) {
    Slot* slot = SlotOf(key);
    return slot != nullptr ? &*slot->value : nullptr;
  }

  // The object, taken out of the table; nothing for a key that names none.
  std::optional<T> Remove(std::uint64_t key) {
    Slot* slot = SlotOf(key);
    if (slot == nullptr) return std::nullopt;
    std::optional<T> value = std::move(slot->value);
    slot->value.reset();
    slot->generation = slot->generation + 1 >= kGenerationLimit ? 1 : slot->generation + 1;
    free_.push_back(key & (kCapacity - 1));
    --count_;
    return value;
  }

  std::size_t Count() const { return count_; }

 private:
  static constexpr std::uint64_t kGenerationLimit =
      kGenerationBits >= 64 ? ~std::uint64_t{0} : std::uint64_t{1} << kGenerationBits;

  struct Slot {
    std::optional<T> value;
    std::uint64_t generation = 1;
  };

  Slot* SlotOf(std::uint64_t key) {
    const std::uint64_t index = key & (kCapacity - 1);
    if (index >= slots_.size()) return nullptr;
    Slot& slot = slots_[index];
    if (!slot.value.has_value() || (key >> kIndexBits) != slot.generation) return nullptr;
    return &slot;
  }

  std::vector<Slot> slots_;
  std::vector<std::uint64_t> free_;
  std::size_t count_ = 0;
};
