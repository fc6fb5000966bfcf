/*
 * Feeds circle colliders to a TriggerSpace and turns the contacts it finds into OnContact calls. A
 * joining collider waits in `pending_` until the next step gives it a slot, which indexes both
 * `entries_` and the space. From then on movers are re-read each step, while non-movers are
 * re-read only when queued in `stale_`, by Refresh or because their group's key object moved.
 * Hooks run after the space has stepped, and colliders they add wait for the following step.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/io/Log.h"
#include "engine/physics2d/CircleCollider2D.h"

namespace engine {

namespace {

// Far beyond any view (world units are camera units, or pixels on an overlay
// canvas); also keeps the grid's extent finite.
constexpr float kFarthest = 1e7f;

// NaN fails these comparisons too, so a broken transform counts as unusable; a radius of 0 passes.
bool Usable(const Circle& c) {
  return std::fabs(c.center.x) <= kFarthest && std::fabs(c.center.y) <= kFarthest && std::isfinite(c.radius) &&
         c.radius >= 0;
}

bool SameAffine(const Affine2& x, const Affine2& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

}  // namespace

PhysicsWorld2D::~PhysicsWorld2D() {
  // Colliders that outlive the world (engine teardown order) must not call back.
  for (Entry& e : entries_)
    if (e.collider) e.collider->world_ = nullptr;
  // Pending colliders have no entry yet, so the loop above misses them.
  for (CircleCollider2D* c : pending_) c->world_ = nullptr;
}

void PhysicsWorld2D::Run(Phase phase, Engine&) {
  if (phase == Phase::Physics) Step();
}

void PhysicsWorld2D::OnComponentDestroyed(Component& component) {
  if (auto* c = dynamic_cast<CircleCollider2D*>(&component); c && c->world_ == this) Leave(*c);
}

// Stores the baseline CheckGroups compares against; a changed size or pivot counts as a move even
// when the transform is equal.
void PhysicsWorld2D::Snapshot(const SceneObject& key, Group& group) {
  group.world = key.LocalToWorld();
  group.size = key.size();
  group.pivot = key.pivot();
}

void PhysicsWorld2D::Join(CircleCollider2D& collider) {
  if (collider.world_ == this) return;
  assert(!collider.world_ && "a collider can be in one world only");
  // Taken in at the next step, so fields set right after Add (mover, radius) count.
  collider.world_ = this;
  collider.slot_ = kPending;
  pending_.push_back(&collider);
}

void PhysicsWorld2D::Admit(CircleCollider2D& collider) {
  Circle circle = collider.WorldCircle();
  TriggerSpace::Slot slot = space_.Add(circle, collider.mover, collider.isTrigger);
  if (slot >= entries_.size()) entries_.resize(slot + 1);
  entries_[slot] = Entry{&collider};
  collider.slot_ = slot;
  if (collider.mover) {
    movers_.push_back(slot);
  } else {
    SceneObject& o = collider.object();
    // Non-movers with the same parent share one group, so a step compares one transform for all of
    // them; a collider on a root object is keyed by that object itself.
    SceneObject& key = o.parent() ? *o.parent() : o;
    auto [it, added] = groupOf_.try_emplace(&key, -1);
    if (added) {
      if (!freeGroups_.empty()) {
        it->second = freeGroups_.back();
        freeGroups_.pop_back();
      } else {
        it->second = static_cast<int>(groups_.size());
        groups_.emplace_back();
      }
      // Taken only after `groups_` may have grown, since growth can move its elements.
      Group& g = groups_[it->second];
      g = Group{};
      g.key = Ref<SceneObject>(key);
      Snapshot(key, g);
    }
    ++groups_[it->second].count;
    entries_[slot].group = it->second;
  }
  // Puts the new collider through the usability check, so a negative radius is suspended before
  // the space steps.
  Sync(slot);
}

void PhysicsWorld2D::Leave(CircleCollider2D& collider) {
  if (collider.world_ != this) return;
  if (collider.slot_ == kPending) {
    std::erase(pending_, &collider);
    collider.world_ = nullptr;
    return;
  }
  TriggerSpace::Slot slot = collider.slot_;
  Entry& e = entries_[slot];
  // Only non-movers were given a group in Admit, so this tells which list holds the slot even if
  // `mover` was changed since.
  if (e.group >= 0) {
    Group& g = groups_[e.group];
    if (--g.count == 0) {
      // The key may already be gone; erase by value.
      for (auto it = groupOf_.begin(); it != groupOf_.end(); ++it)
        if (it->second == e.group) {
          groupOf_.erase(it);
          break;
        }
      g.key.reset();
      // The index is recycled rather than erased from `groups_`, because other entries refer to
      // their groups by index.
      freeGroups_.push_back(e.group);
    }
  } else {
    std::erase(movers_, slot);
  }
  // Otherwise a queued re-read could hit whichever collider gets this slot next.
  std::erase(stale_, slot);
  e = Entry{};
  space_.Remove(slot);
  collider.world_ = nullptr;
}

void PhysicsWorld2D::Teleport(CircleCollider2D& collider) {
  if (collider.world_ == this && collider.slot_ != kPending && collider.mover) space_.Teleport(collider.slot_);
}

// Only queues the slot; queuing it twice merely repeats the read. Movers are skipped because Step
// reads them anyway.
void PhysicsWorld2D::Refresh(CircleCollider2D& collider) {
  if (collider.world_ == this && collider.slot_ != kPending && !collider.mover) stale_.push_back(collider.slot_);
}

void PhysicsWorld2D::Sync(TriggerSpace::Slot slot) {
  Entry& e = entries_[slot];
  Circle c = e.collider->WorldCircle();
  bool usable = Usable(c);
  if (!usable && !e.reported) {
    log::Warn("CircleCollider2D on '" + e.collider->object().Path() + "': radius " + std::to_string(c.radius) +
              " at (" + std::to_string(c.center.x) + ", " + std::to_string(c.center.y) +
              ") is not a usable circle; it detects nothing until it is");
  }
  // Warns once per bad spell: a radius of -1 kept for ten steps logs one line, and a usable circle
  // re-arms the warning.
  e.reported = !usable;
  space_.Suspend(slot, !usable);
  if (usable) space_.Place(slot, c);
}

void PhysicsWorld2D::CheckGroups() {
  bool any = false;
  for (Group& g : groups_) {
    g.moved = false;
    if (g.count == 0) continue;
    SceneObject* key = g.key.get();
    if (!key) continue;
    Affine2 world = key->LocalToWorld();
    Vec2 size = key->size(), pivot = key->pivot();
    if (SameAffine(world, g.world) && size == g.size && pivot == g.pivot) continue;
    g.world = world;
    g.size = size;
    g.pivot = pivot;
    g.moved = any = true;
  }
  if (!any) return;
  // Rare (a whole group sliding in): re-read the non-movers of the groups that moved.
  for (TriggerSpace::Slot s = 0; s < entries_.size(); ++s) {
    const Entry& e = entries_[s];
    if (e.collider && e.group >= 0 && groups_[e.group].moved) stale_.push_back(s);
  }
}

// Admissions, group checks and re-reads must all precede space_.Step(), so that it tests current
// positions.
void PhysicsWorld2D::Step() {
  for (CircleCollider2D* c : pending_) Admit(*c);
  pending_.clear();
  CheckGroups();
  for (TriggerSpace::Slot s : stale_)
    if (entries_[s].collider) Sync(s);
  stale_.clear();
  for (TriggerSpace::Slot s : movers_) Sync(s);
  space_.Step();

  auto begins = space_.Begins();
  // Hooks can make colliders leave and so change the space, so the loop walks its own copy.
  delivering_.assign(begins.begin(), begins.end());
  for (const ContactBegin& contact : delivering_) {
    auto both = [&] { return space_.Holds(contact.mover) && space_.Holds(contact.other); };
    if (!both()) continue;
    CircleCollider2D& a = *entries_[contact.mover.slot].collider;
    CircleCollider2D& b = *entries_[contact.other.slot].collider;
    Deliver(a.object(), b);
    // The first delivery may have removed or destroyed either collider, leaving `a` or `b`
    // dangling, so both are checked again.
    if (!both()) continue;
    Deliver(b.object(), a);
  }
}

void PhysicsWorld2D::Deliver(SceneObject& target, CircleCollider2D& other) {
  // Hooks may add or remove components of the target while it is walked.
  // Components known not to take contacts are left out (the collider itself
  // mostly): calling them does nothing.
  receivers_.clear();
  for (auto& c : target.components())
    if (c->hearsContacts()) receivers_.emplace_back(c.get());
  if (receivers_.empty()) return;
  Ref<Component> otherRef(other);
  // Refs notice components destroyed by an earlier hook. Only the destruction of `other` ends the
  // loop; if it merely leaves the world, the remaining receivers are still called.
  for (Ref<Component>& r : receivers_) {
    if (!otherRef) break;
    if (Component* c = r.get()) c->OnContact(other);
  }
}

}  // namespace engine
