#pragma once
// Trigger detection without scene objects: circles in world space, a uniform
// grid over the ones that stay put, swept tests for the ones that move, and
// contact-begin events from the difference of the overlap sets of two steps.
//
// Movers are tested along the segment from where the previous step saw them
// to where they are now, so a fast one cannot jump over a circle; a mover that
// is new or marked teleported is tested where it is only. Pairs of non-movers
// are never tested. A removed proxy leaves every overlap set at once: its id
// is never reused, so a proxy added again later begins its contacts anew.
//
// After warm-up a step allocates nothing: every buffer keeps its capacity.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

/// A circle in world space.
struct Circle {
  Vec2 center;
  float radius = 0;
};

/// One side of a contact: the proxy's slot and the serial it had when the
/// contact was found (a slot is reused, a serial never).
struct ProxyKey {
  std::uint32_t slot = 0;
  std::uint32_t serial = 0;
  constexpr bool operator==(const ProxyKey&) const = default;
};

/// A contact that began in the last step. `mover` is the side that moved (for
/// two movers, the one added first); `at` is where along the mover's path it
/// began (0 = previous position, 1 = current).
struct ContactBegin {
  ProxyKey mover;
  ProxyKey other;
  float at = 0;
};

class TriggerSpace {
 public:
  using Slot = std::uint32_t;

  /// Adds a circle; a mover is swept each step, a non-mover sits in the grid.
  /// Pairs report contacts only if at least one side is a trigger.
  Slot Add(Circle circle, bool mover, bool trigger = true);
  /// Removes a proxy; its contacts end (nothing is reported for them).
  void Remove(Slot slot);
  /// True while the slot holds a proxy with this serial.
  bool Holds(ProxyKey key) const;
  /// The key of a live slot.
  ProxyKey KeyOf(Slot slot) const { return {slot, proxies_[slot].serial}; }

  /// Sets where a proxy is now. A mover's way here is swept at the next step;
  /// a non-mover's new place is taken into the grid.
  void Place(Slot slot, Circle circle);
  /// The next step tests this mover where it is then, without the way there.
  void Teleport(Slot slot);
  /// Leaves a proxy out of the next steps (bad input); it leaves every
  /// overlap set, and when it comes back it is tested like a new one.
  void Suspend(Slot slot, bool suspended);

  /// Finds the overlaps of this step and the contacts that began in it.
  void Step();
  /// Contacts that began in the last step, per mover in path order.
  std::span<const ContactBegin> Begins() const { return begins_; }
  /// Pairs overlapping after the last step.
  std::size_t OverlapCount() const { return previous_.size(); }
  /// Proxies held now.
  std::size_t Count() const { return count_; }

 private:
  struct Proxy {
    Circle now;
    Vec2 previous;  // mover: centre at the last step
    std::uint32_t serial = 0;
    bool alive = false;
    bool mover = false;
    bool trigger = true;
    bool suspended = false;
    bool teleport = true;  // mover: test `now` alone at the next step
  };
  struct Pair {
    std::uint64_t key;  // (serial of the first side << 32) | serial of the second
    ContactBegin contact;
  };

  void RebuildGrid();
  void QueryMover(Slot slot);
  void AddPair(Slot mover, Slot other, float at);

  std::vector<Proxy> proxies_;
  std::vector<Slot> freeSlots_;
  std::vector<Slot> movers_;  // unordered; rebuilt lazily
  std::uint32_t nextSerial_ = 1;
  std::size_t count_ = 0;
  bool moversDirty_ = false;

  // Uniform grid of non-movers, bucketed by the cell of their centre.
  bool gridDirty_ = false;
  Vec2 gridMin_;
  float cellSize_ = 1;
  float invCell_ = 1;
  float maxStaticRadius_ = 0;
  int cols_ = 0, rows_ = 0;
  std::vector<std::uint32_t> cellStart_;  // cols*rows + 1 offsets into cellItems_
  std::vector<Slot> cellItems_;
  std::vector<std::uint32_t> cellOf_;  // scratch for the counting sort: cell per slot
  std::vector<std::uint32_t> cursor_;  // scratch for the counting sort: next write per cell

  std::vector<Pair> current_, previous_;
  std::vector<ContactBegin> begins_;
};

/// Where along the segment a0->a1 of a circle of radius `r` moving against a
/// point `p` the circle first touches it, as a fraction in [0, 1]; negative
/// when it never does.
float SweepTouch(Vec2 a0, Vec2 a1, Vec2 p, float r);

}  // namespace engine
