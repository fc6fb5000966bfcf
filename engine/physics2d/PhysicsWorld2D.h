#pragma once
// The trigger step of a scene: every CircleCollider2D that is enabled and
// active joins it, and once per frame, in the physics phase, it reads where
// the colliders are, finds the pairs that overlap (movers swept along their
// path), and delivers the contacts that began since the last step.
//
// A contact begin calls OnContact(other collider) on every component of
// the mover's object, then on every component of the other object; each side
// only while both colliders are still in the world, so a hook that disables
// or deactivates the other side ends the delivery. Several contacts of one
// mover come in the order the mover met them along its path.

#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/physics2d/TriggerSpace.h"

namespace engine {

class CircleCollider2D;

class PhysicsWorld2D : public System {
 public:
  PhysicsWorld2D() = default;
  ~PhysicsWorld2D() override;

  /// Runs the trigger step in Phase::Physics.
  void Run(Phase phase, Engine& engine) override;
  void OnComponentDestroyed(Component& component) override;

  /// Syncs the colliders, steps and delivers the contacts that began.
  void Step();
  /// Colliders in the world now (those joined since the last step included).
  std::size_t ColliderCount() const { return space_.Count() + pending_.size(); }
  /// Pairs overlapping after the last step.
  std::size_t OverlapCount() const { return space_.OverlapCount(); }

  // Used by CircleCollider2D.
  /// Adds an enabled, active collider; it is read from the next step on.
  void Join(CircleCollider2D& collider);
  /// Removes a collider; its contacts end.
  void Leave(CircleCollider2D& collider);
  /// Marks a mover's next step as a teleport.
  void Teleport(CircleCollider2D& collider);
  /// Re-reads a non-mover at the next step.
  void Refresh(CircleCollider2D& collider);

 private:
  // Non-movers that share a parent; the group is re-read when the parent's
  // placement changes. Root objects form a group of their own, keyed by themselves.
  struct Group {
    Ref<SceneObject> key;
    Affine2 world;
    Vec2 size;
    Vec2 pivot;
    int count = 0;
    bool moved = false;  // this step
  };
  struct Entry {
    CircleCollider2D* collider = nullptr;
    int group = -1;         // non-movers only
    bool reported = false;  // bad input already logged
  };

  static constexpr TriggerSpace::Slot kPending = UINT32_MAX;

  /// Takes a joined collider into the space, reading its settings.
  void Admit(CircleCollider2D& collider);
  /// Reads a collider's circle into the space; suspends it on bad input.
  void Sync(TriggerSpace::Slot slot);
  void CheckGroups();
  void Deliver(SceneObject& target, CircleCollider2D& other);
  static void Snapshot(const SceneObject& key, Group& group);

  TriggerSpace space_;
  std::vector<Entry> entries_;              // by slot
  std::vector<CircleCollider2D*> pending_;  // joined since the last step
  std::vector<TriggerSpace::Slot> movers_;
  std::vector<TriggerSpace::Slot> stale_;  // non-movers to re-read
  std::vector<Group> groups_;
  std::vector<int> freeGroups_;
  std::unordered_map<const SceneObject*, int> groupOf_;
  std::vector<ContactBegin> delivering_;
  std::vector<Ref<Component>> receivers_;
};

}  // namespace engine
