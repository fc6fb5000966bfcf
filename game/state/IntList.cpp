/*
 * Keeps the list's three stored fields in step, so that a list loaded from a save and then changed
 * has predictable bytes when saved again. Add and RemoveAt make the changes and each ends in one
 * BumpVersion. Remove finds its index with IndexOf and leaves the rest to RemoveAt, so a miss
 * changes nothing.
 */
#include "game/state/IntList.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace game {

std::optional<IntList> IntList::FromStored(std::vector<std::int32_t> items, std::int32_t size, std::int32_t version) {
  if (size < 0 || static_cast<std::size_t>(size) > items.size()) return std::nullopt;
  // Capacity() narrows the length to 32 bits, and this limit keeps that exact.
  if (items.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
  IntList list;
  list._items = std::move(items);
  list._size = size;
  list._version = version;
  return list;
}

void IntList::Add(std::int32_t value) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  assert(_size < kMax && "IntList is full");
  if (_size == Capacity()) {
    // Doubling in 64 bits cannot overflow before the cap applies. A full loaded list of 3 slots
    // grows to 6.
    std::int32_t grown = _items.empty() ? 4 : static_cast<std::int32_t>(std::min<std::int64_t>(2LL * Capacity(), kMax));
    _items.resize(static_cast<std::size_t>(grown), 0);
  }
  _items[static_cast<std::size_t>(_size)] = value;
  ++_size;
  BumpVersion();
}

bool IntList::Remove(std::int32_t value) {
  std::int32_t index = IndexOf(value);
  if (index < 0) return false;
  RemoveAt(index);
  return true;
}

void IntList::RemoveAt(std::int32_t index) {
  assert(index >= 0 && index < _size && "IntList::RemoveAt index out of range");
  auto first = _items.begin() + index;
  // Must run before _size drops. Removing index 0 of 5, 7, 9 gives 7, 9, 9, then the last slot is
  // cleared: 7, 9, 0.
  std::move(first + 1, _items.begin() + _size, first);
  --_size;
  _items[static_cast<std::size_t>(_size)] = 0;
  BumpVersion();
}

std::int32_t IntList::IndexOf(std::int32_t value) const {
  for (std::int32_t i = 0; i < _size; ++i)
    if (_items[static_cast<std::size_t>(i)] == value) return i;
  return -1;
}

std::int32_t IntList::operator[](std::int32_t index) const {
  assert(index >= 0 && index < _size && "IntList index out of range");
  return _items[static_cast<std::size_t>(index)];
}

void IntList::BumpVersion() {
  // Unsigned arithmetic wraps where signed overflow would be undefined.
  _version = static_cast<std::int32_t>(static_cast<std::uint32_t>(_version) + 1u);
}

}  // namespace game
