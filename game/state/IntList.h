#pragma once
// A growable list of 32-bit integers whose storage is part of the save file:
// `_items` is the storage (its length is the capacity), `_size` the element
// count and `_version` a modification counter.
//
// Storage rules (they decide the bytes written to the file):
// - a new list has no storage; the first add makes room for 4 elements, an
//   add to a full list doubles the storage (4, 8, 16, ...);
// - a removal never shrinks the storage: it moves the later elements one
//   place towards the front and clears the freed last slot to 0;
// - `_version` goes up by 1 for every add and every removal that found its
//   element, wrapping around instead of overflowing;
// - a list made from a stored form keeps that storage, tail included, and
//   that counter.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace game {

class IntList {
 public:
  IntList() = default;

  /// A list with the given storage, element count and counter; nullopt when
  /// `size` is negative or above the storage length.
  static std::optional<IntList> FromStored(std::vector<std::int32_t> items, std::int32_t size, std::int32_t version);

  /// Appends a value, growing the storage by the rules above.
  void Add(std::int32_t value);
  /// Removes the first element equal to `value`; false (and no change) when
  /// there is none.
  bool Remove(std::int32_t value);
  /// Removes the element at `index` (0 <= index < Count()).
  void RemoveAt(std::int32_t index);

  /// Index of the first element equal to `value`, or -1.
  std::int32_t IndexOf(std::int32_t value) const;
  bool Contains(std::int32_t value) const { return IndexOf(value) >= 0; }

  /// The number of elements (`_size`).
  std::int32_t Count() const { return _size; }
  /// The storage length.
  std::int32_t Capacity() const { return static_cast<std::int32_t>(_items.size()); }
  /// The modification counter (`_version`).
  std::int32_t Version() const { return _version; }
  /// The whole storage, elements first, then the tail.
  std::span<const std::int32_t> Items() const { return _items; }
  /// The elements alone.
  std::span<const std::int32_t> Elements() const { return {_items.data(), static_cast<std::size_t>(_size)}; }

  /// The element at `index` (0 <= index < Count()).
  std::int32_t operator[](std::int32_t index) const;

  const std::int32_t* begin() const { return _items.data(); }
  const std::int32_t* end() const { return _items.data() + _size; }

  /// Same storage, count and counter.
  bool operator==(const IntList&) const = default;

 private:
  void BumpVersion();

  std::vector<std::int32_t> _items;
  std::int32_t _size = 0;
  std::int32_t _version = 0;
};

}  // namespace game
