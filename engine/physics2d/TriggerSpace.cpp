/*
 * Finds which circles touch between two calls of Step and reports the touches that are new. Still
 * circles are bucketed into a grid that is rebuilt when marked dirty; moving ones search the cells
 * around their path and are then tested against each other. Hits collect in current_ under a key
 * made of both serials, and a merge against the sorted previous_ leaves the new ones in begins_.
 * The editing calls change proxies and set flags for the next Step, but Remove and Suspend also
 * prune previous_ at once.
 */
#include "engine/physics2d/TriggerSpace.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxCells = 1 << 16;

// The first serial fills the high half, so sorting by key groups the pairs of one mover. Serials 3
// and 7 give 3 * 2^32 + 7; swapped, they give a different key.
std::uint64_t PairKey(std::uint32_t first, std::uint32_t second) {
  return (static_cast<std::uint64_t>(first) << 32) | second;
}

}  // namespace

// Solves for the moment the centre distance falls to r. From (0,0) to (10,0) against p = (5,0)
// with r = 1: a = 100, b = -50, c = 24, disc = 100, so t = (50 - 10) / 100 = 0.4, a touch at x =
// 4.
float SweepTouch(Vec2 a0, Vec2 a1, Vec2 p, float r) {
  Vec2 m = a0 - p;
  float c = m.SqrLength() - r * r;
  if (c <= 0) return 0;  // touching already at the start
  Vec2 d = a1 - a0;
  float a = d.SqrLength();
  // No movement and no overlap at the start means no touch; this also keeps a zero out of the
  // division below.
  if (a <= 0) return -1;
  // |m + t d|^2 = r^2  ->  a t^2 + 2 b t + c = 0; the first root is the touch.
  float b = m.x * d.x + m.y * d.y;
  if (b >= 0) return -1;  // moving away
  float disc = b * b - a * c;
  if (disc < 0) return -1;
  float t = (-b - std::sqrt(disc)) / a;
  return t <= 1 ? t : -1;
}

TriggerSpace::Slot TriggerSpace::Add(Circle circle, bool mover, bool trigger) {
  Slot slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<Slot>(proxies_.size());
    proxies_.emplace_back();
  }
  Proxy& p = proxies_[slot];
  // Wipes what a former proxy left in the slot, such as suspended, and restores teleport to true,
  // so a new mover is not swept.
  p = Proxy{};
  p.now = circle;
  p.previous = circle.center;
  p.serial = nextSerial_++;
  p.alive = true;
  p.mover = mover;
  p.trigger = trigger;
  ++count_;
  if (mover)
    moversDirty_ = true;
  else
    gridDirty_ = true;
  return slot;
}

void TriggerSpace::Remove(Slot slot) {
  assert(slot < proxies_.size() && proxies_[slot].alive && "removing a proxy that is not there");
  Proxy& p = proxies_[slot];
  std::uint32_t serial = p.serial;
  p.alive = false;
  if (p.mover) moversDirty_ = true;
  // The grid keeps the slot until its next rebuild; dead slots are skipped.
  std::erase_if(previous_, [serial](const Pair& pair) {
    return pair.contact.mover.serial == serial || pair.contact.other.serial == serial;
  });
  freeSlots_.push_back(slot);
  --count_;
}

// The range check comes first, so a key with an unknown slot yields false. Begins keeps its list
// until the next Step, so after a Remove this tells whether a contact's side is still there.
bool TriggerSpace::Holds(ProxyKey key) const {
  return key.slot < proxies_.size() && proxies_[key.slot].alive && proxies_[key.slot].serial == key.serial;
}

// Several calls between two steps count as one straight move, from previous to the last centre
// given.
void TriggerSpace::Place(Slot slot, Circle circle) {
  Proxy& p = proxies_[slot];
  if (!p.mover && (p.now.center != circle.center || p.now.radius != circle.radius)) gridDirty_ = true;
  p.now = circle;
}

// Step reads the flag and clears it at its end, so this may come before or after the Place for the
// same step.
void TriggerSpace::Teleport(Slot slot) { proxies_[slot].teleport = true; }

void TriggerSpace::Suspend(Slot slot, bool suspended) {
  Proxy& p = proxies_[slot];
  // Without this return, a repeated call with false would take a new serial each time and begin
  // the same contacts again.
  if (p.suspended == suspended) return;
  p.suspended = suspended;
  if (suspended) {
    std::uint32_t serial = p.serial;
    std::erase_if(previous_, [serial](const Pair& pair) {
      return pair.contact.mover.serial == serial || pair.contact.other.serial == serial;
    });
  } else {
    // Back from bad input: a new serial so its contacts begin again, and no sweep.
    p.serial = nextSerial_++;
    p.teleport = true;
    // A rebuild during the suspension may have left this slot out of the grid.
    if (!p.mover) gridDirty_ = true;
  }
}

void TriggerSpace::RebuildGrid() {
  gridDirty_ = false;
  Vec2 lo{0, 0}, hi{0, 0};
  std::size_t n = 0;
  maxStaticRadius_ = 0;
  for (const Proxy& p : proxies_) {
    if (!p.alive || p.mover || p.suspended) continue;
    if (n == 0) lo = hi = p.now.center;
    lo = {std::min(lo.x, p.now.center.x), std::min(lo.y, p.now.center.y)};
    hi = {std::max(hi.x, p.now.center.x), std::max(hi.y, p.now.center.y)};
    maxStaticRadius_ = std::max(maxStaticRadius_, p.now.radius);
    ++n;
  }
  cellItems_.clear();
  cellOf_.clear();
  if (n == 0) {
    cols_ = rows_ = 0;
    // Zero columns mark an empty grid, on which QueryMover returns early.
    cellStart_.assign(1, 0);
    return;
  }
  // About four centres per cell, never smaller than a circle's diameter, so a
  // query needs to look only one static radius beyond its own bounds.
  Vec2 extent = hi - lo;
  float area = std::max(extent.x, 1e-6f) * std::max(extent.y, 1e-6f);
  // With 100 centres spread over 50 x 50 and small radii, each centre has an area of 25, so the
  // cell side is 2 * 5 = 10.
  float cell = std::max({2 * maxStaticRadius_, 2 * std::sqrt(area / static_cast<float>(n)), 1e-4f});
  auto fits = [&](float c) {
    return (std::floor(extent.x / c) + 1) * (std::floor(extent.y / c) + 1) <= static_cast<float>(kMaxCells);
  };
  // Centres along a line give tiny cells: 4 of them over a length of 10000 start at a side of 0.1,
  // about 100000 cells, and one doubling brings that under the limit.
  for (int i = 0; i < 128 && !fits(cell); ++i) cell *= 2;
  cellSize_ = cell;
  invCell_ = 1 / cell;
  gridMin_ = lo;
  cols_ = static_cast<int>(extent.x * invCell_) + 1;
  rows_ = static_cast<int>(extent.y * invCell_) + 1;

  // Counting sort of the slots by cell: counts, then exclusive prefix sums,
  // then each slot written at its cell's cursor.
  std::size_t cells = static_cast<std::size_t>(cols_) * rows_;
  // Counts are stored one place up, so the sums turn into start offsets: cells holding 2, 0 and 1
  // items give 0 2 0 1, then 0 2 2 3.
  cellStart_.assign(cells + 1, 0);
  for (Slot s = 0; s < proxies_.size(); ++s) {
    const Proxy& p = proxies_[s];
    if (!p.alive || p.mover || p.suspended) {
      cellOf_.push_back(UINT32_MAX);
      continue;
    }
    // Rounding can put a centre on the far edge one column too high, hence the cap.
    int cx = std::min(cols_ - 1, static_cast<int>((p.now.center.x - lo.x) * invCell_));
    int cy = std::min(rows_ - 1, static_cast<int>((p.now.center.y - lo.y) * invCell_));
    std::uint32_t c = static_cast<std::uint32_t>(cy * cols_ + cx);
    cellOf_.push_back(c);
    ++cellStart_[c + 1];
  }
  for (std::size_t i = 1; i <= cells; ++i) cellStart_[i] += cellStart_[i - 1];
  cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
  cellItems_.resize(n);
  for (Slot s = 0; s < proxies_.size(); ++s)
    if (cellOf_[s] != UINT32_MAX) cellItems_[cursor_[cellOf_[s]]++] = s;
}

void TriggerSpace::AddPair(Slot mover, Slot other, float at) {
  const Proxy& m = proxies_[mover];
  const Proxy& o = proxies_[other];
  current_.push_back({PairKey(m.serial, o.serial), {{mover, m.serial}, {other, o.serial}, at}});
}

void TriggerSpace::QueryMover(Slot slot) {
  const Proxy& m = proxies_[slot];
  if (cols_ == 0) return;
  Vec2 a0 = m.teleport ? m.now.center : m.previous;
  Vec2 a1 = m.now.center;
  // Items are filed by centre alone, so the search widens by the largest still radius as well as
  // the mover's own.
  float reach = m.now.radius + maxStaticRadius_;
  auto cellX = [&](float x) {
    return std::clamp(static_cast<int>(std::floor((x - gridMin_.x) * invCell_)), 0, cols_ - 1);
  };
  auto cellY = [&](float y) {
    return std::clamp(static_cast<int>(std::floor((y - gridMin_.y) * invCell_)), 0, rows_ - 1);
  };
  float x0 = std::min(a0.x, a1.x) - reach, x1 = std::max(a0.x, a1.x) + reach;
  float y0 = std::min(a0.y, a1.y) - reach, y1 = std::max(a0.y, a1.y) + reach;
  // Entirely outside the grid: nothing to find (clamping would look at edge cells).
  if (x1 < gridMin_.x || y1 < gridMin_.y || x0 > gridMin_.x + cols_ * cellSize_ || y0 > gridMin_.y + rows_ * cellSize_)
    return;
  int cx0 = cellX(x0), cx1 = cellX(x1), cy0 = cellY(y0), cy1 = cellY(y1);
  for (int cy = cy0; cy <= cy1; ++cy) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      std::size_t c = static_cast<std::size_t>(cy) * cols_ + cx;
      for (std::uint32_t i = cellStart_[c]; i < cellStart_[c + 1]; ++i) {
        Slot s = cellItems_[i];
        const Proxy& o = proxies_[s];
        // The slot may also have been reused by a mover, and Step tests pairs of movers itself.
        if (!o.alive || o.mover || o.suspended) continue;  // removed since the rebuild
        if (!m.trigger && !o.trigger) continue;
        float at = SweepTouch(a0, a1, o.now.center, m.now.radius + o.now.radius);
        if (at >= 0) AddPair(slot, s, at);
      }
    }
  }
}

void TriggerSpace::Step() {
  if (moversDirty_) {
    movers_.clear();
    for (Slot s = 0; s < proxies_.size(); ++s)
      if (proxies_[s].alive && proxies_[s].mover) movers_.push_back(s);
    // Lower serial first, so a pair of movers is keyed by the one added first.
    std::sort(movers_.begin(), movers_.end(), [&](Slot a, Slot b) { return proxies_[a].serial < proxies_[b].serial; });
    moversDirty_ = false;
  }
  if (gridDirty_) RebuildGrid();

  current_.clear();
  for (std::size_t i = 0; i < movers_.size(); ++i) {
    Slot s = movers_[i];
    if (proxies_[s].suspended) continue;
    QueryMover(s);
    const Proxy& a = proxies_[s];
    Vec2 a0 = a.teleport ? a.now.center : a.previous;
    // Starting at i + 1 tests each pair once. If A goes from x = 0 to 4 and B from 10 to 4 with
    // radii summing to 2, A relative to B goes from -10 to 0 and touches at 0.8.
    for (std::size_t j = i + 1; j < movers_.size(); ++j) {
      const Proxy& b = proxies_[movers_[j]];
      if (b.suspended || (!a.trigger && !b.trigger)) continue;
      Vec2 b0 = b.teleport ? b.now.center : b.previous;
      // Both move during the step: test A's motion relative to B.
      float at = SweepTouch(a0 - b0, a.now.center - b.now.center, Vec2{}, a.now.radius + b.now.radius);
      if (at >= 0) AddPair(s, movers_[j], at);
    }
  }

  // The merge below needs both lists in key order; previous_ has it from the last step, and
  // erasing keeps it.
  std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  begins_.clear();
  auto prev = previous_.begin();
  for (const Pair& pair : current_) {
    while (prev != previous_.end() && prev->key < pair.key) ++prev;
    if (prev == previous_.end() || prev->key != pair.key) begins_.push_back(pair.contact);
  }
  // The serial of the other side breaks ties, so equal touch times still come out in a fixed
  // order.
  std::sort(begins_.begin(), begins_.end(), [](const ContactBegin& x, const ContactBegin& y) {
    if (x.mover.serial != y.mover.serial) return x.mover.serial < y.mover.serial;
    if (x.at != y.at) return x.at < y.at;
    return x.other.serial < y.other.serial;
  });
  std::swap(previous_, current_);

  // Suspended movers are updated too. This must follow the tests, which read both fields.
  for (Slot s : movers_) {
    proxies_[s].previous = proxies_[s].now.center;
    proxies_[s].teleport = false;
  }
}

}  // namespace engine
