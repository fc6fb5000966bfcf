/*
 * Pins down how IntList manages its storage as well as its visible elements, because the save file
 * stores the backing array, the count and the version counter. Expected values therefore include
 * the unused slots behind the last element.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/state/Data.h"
#include "game/state/IntList.h"

namespace game {
namespace {

using Ints = std::vector<std::int32_t>;

// Copies the whole backing storage, unused slots included; iterating the list itself gives only
// the counted elements.
Ints Items(const IntList& list) { return Ints(list.Items().begin(), list.Items().end()); }

TEST(IntList, StorageGrowsFromFourByDoubling) {
  struct Case {
    int adds;
    std::int32_t capacity;
  };
  // Each pair sits on a growth step: the fifth add moves storage from 4 to 8, the ninth to 16 and
  // the seventeenth to 32.
  for (Case c : {Case{0, 0}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}}) {
    IntList list;
    for (int i = 0; i < c.adds; ++i) list.Add(100 + i);
    EXPECT_EQ(list.Capacity(), c.capacity) << c.adds << " adds";
    EXPECT_EQ(list.Count(), c.adds);
    EXPECT_EQ(list.Version(), c.adds);
    for (int i = c.adds; i < c.capacity; ++i) EXPECT_EQ(list.Items()[i], 0);
  }
}

TEST(IntList, DefaultLockedClippersAreOneToFifteenInStorageOfSixteen) {
  IntList list = DefaultMouse();
  EXPECT_EQ(Items(list), (Ints{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
  EXPECT_EQ(list.Count(), 15);
  EXPECT_EQ(list.Version(), 15);
}

// Only a removal that finds its number raises the version, which starts at 15 after the fifteen
// adds. Removing 1 twice therefore ends at 16, and removing everything at 30.
TEST(IntList, RemovalShiftsClearsTheFreedSlotAndCountsOnlyWhenFound) {
  struct Case {
    const char* name;
    Ints removals;
    Ints storage;
    std::int32_t version;
  };
  const Case cases[] = {
      {"clipper 7", {7}, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0}, 16},
      {"absent number", {40}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, 15},
      {"same number twice", {1, 1}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0}, 16},
      {"last element", {15}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0}, 16},
      {"everything", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, Ints(16, 0), 30},
  };
  for (const Case& c : cases) {
    IntList list = DefaultMouse();
    for (auto n : c.removals) list.Remove(n);
    EXPECT_EQ(Items(list), c.storage) << c.name;
    EXPECT_EQ(list.Version(), c.version) << c.name;
    EXPECT_EQ(list.Capacity(), 16) << c.name;
  }
}

TEST(IntList, StoredFormKeepsItsTailAndCounter) {
  auto list = IntList::FromStored({5, 6, 7, 9}, 2, 100);
  ASSERT_TRUE(list);
  EXPECT_EQ(Ints(list->begin(), list->end()), (Ints{5, 6}));
  // The add overwrites the stale 7 in the first free slot, while the 9 behind it stays as it was
  // stored.
  list->Add(8);
  EXPECT_EQ(Items(*list), (Ints{5, 6, 8, 9}));
  EXPECT_EQ(list->Version(), 101);

  // The count must lie between 0 and the storage length, both ends included.
  EXPECT_FALSE(IntList::FromStored({1, 2}, -1, 0));
  EXPECT_FALSE(IntList::FromStored({1, 2}, 3, 0));
  EXPECT_TRUE(IntList::FromStored({1, 2}, 2, 0));
  EXPECT_TRUE(IntList::FromStored({}, 0, 0));
}

// Signed overflow is undefined in C++, so the counter has to step from the maximum to the minimum
// by a defined wrap.
TEST(IntList, CounterWrapsInsteadOfOverflowing) {
  auto list = IntList::FromStored({1}, 1, std::numeric_limits<std::int32_t>::max());
  ASSERT_TRUE(list);
  list->Remove(1);
  EXPECT_EQ(list->Version(), std::numeric_limits<std::int32_t>::min());
}

TEST(Data, AddsHoldAtTheEndsOfTheRange) {
  EXPECT_EQ(SaturatingAdd(std::numeric_limits<std::int32_t>::max(), 1), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(SaturatingAdd(std::numeric_limits<std::int32_t>::min(), -1), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(SaturatingAdd(30, 1), 31);
}

}  // namespace
}  // namespace game
