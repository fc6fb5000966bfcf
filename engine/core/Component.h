#pragma once
// Components: behaviour and data attached to a scene object.
//
// Lifecycle contract (pinned by tests/engine/core/LifecycleTest.cpp). Each
// hook is named for the moment it marks:
// - OnCreate, the creation hook: once per component, at its object's first
//   activation in the tree (or when added to an object that is already active
//   in the tree). When a whole subtree becomes active, every pending creation
//   hook runs first, in tree pre-order (parent first, siblings in order), then
//   every OnActivate, also in pre-order; each only if its object is still
//   active in the tree by then.
// - OnActivate, the activation hook: each time the component becomes
//   active-and-enabled.
// - BeforeFirstTick: once, before the component's first Tick. Runs in the
//   frame's before-first-tick phase, a drain loop: components that become
//   active while it runs get theirs in the same phase; components activated
//   later in the frame get theirs at the start of the next frame. The drain
//   also runs before the input, UI-event, host-message and physics phases, so
//   no pointer event, host message or trigger contact reaches a component
//   before its BeforeFirstTick.
// - Tick, the frame tick: every frame while active and enabled (after
//   BeforeFirstTick has run), in the order the components were enabled,
//   unless the component turned its tick off with SetTicking(false). A type
//   that does not override Tick is dropped from the tick after its first one.
// - OnDeactivate, the deactivation hook: each time active-and-enabled turns
//   off; children before parents.
// - OnDestroyed, the destruction hook: when the engine destroys the component
//   or its object (deferred to the end of the frame, or to a timed destroy);
//   OnDeactivate comes first.
// - OnContact: a trigger contact began, delivered by the physics step.
// Timed routines started by a component stop when its object is deactivated
// (active-in-tree turns off) or the component is destroyed. Disabling the
// component alone does not stop them, and a disabled component on an active
// object may start one.

#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class SceneObject;
class Component;

/// Maps originals to their copies while a subtree is copied, so references
/// inside the copy can be pointed into the copy.
class CopyMap {
 public:
  void Add(const Tracked* original, Tracked* copy) { map_[original] = copy; }
  /// The copy of `original`, or `original` itself when it was not copied.
  template <class T>
  T* Map(T* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? original : static_cast<T*>(it->second);
  }
  template <class T>
  void Remap(Ref<T>& ref) const {
    if (ref) ref = Map(ref.get());
  }

 private:
  std::unordered_map<const Tracked*, Tracked*> map_;
};

class Component : public Tracked {
 public:
  Component() = default;
  /// Copies the settings (enabled flag), not the attachment or hook state.
  Component(const Component& other) : Tracked(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Engine& engine() const { return *engine_; }

  bool enabled() const { return enabled_; }
  /// Enables or disables the component; runs OnActivate/OnDeactivate as needed.
  void SetEnabled(bool enabled);
  /// True when enabled and its object is active in the tree.
  bool IsActiveAndEnabled() const;

  /// Starts a timed routine owned by this component (enabled or not; its
  /// object must be active in the tree). Its first step runs at once, up to
  /// its first wait.
  RoutineId StartRoutine(Routine routine);
  /// Stops one routine of this component.
  void StopRoutine(RoutineId id);
  /// Stops every routine of this component.
  void StopAllRoutines();

  /// A copy of this component for a copied object, or nullptr when the type
  /// cannot be copied. Use `Copyable<T>` to get one from the copy constructor.
  virtual std::unique_ptr<Component> Copy() const { return nullptr; }
  /// Points references into the copied subtree at the copies.
  virtual void RemapReferences(const CopyMap&) {}

  /// Hooks; see the contract at the top of this file.
  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void BeforeFirstTick() {}
  virtual void Tick();
  virtual void OnDeactivate() {}
  virtual void OnDestroyed() {}
  /// A trigger contact began; `other` is the other collider component.
  virtual void OnContact(Component& other);
  /// False once the component was seen not to take trigger contacts (its
  /// type does not override OnContact): the physics step skips it.
  bool hearsContacts() const { return !contactDeaf_; }

 protected:
  /// Turns the frame tick off while the component has nothing to do (an
  /// emitter with no particles) and on again; it keeps its place in the
  /// update order, and an idle one costs the frame nothing. A tick turned on
  /// during the frame ticks runs this frame if its place comes later.
  void SetTicking(bool ticking);

 private:
  friend class SceneObject;
  friend class Engine;

  SceneObject* object_ = nullptr;
  Engine* engine_ = nullptr;  // its object's, kept here for the hot paths
  bool enabled_ = true;
  bool created_ = false;
  bool activated_ = false;      // OnActivate ran and OnDeactivate has not
  std::size_t updateSlot_ = 0;  // its place in the engine's update order while enabled
  bool ticking_ = true;         // SetTicking
  bool tickless_ = false;       // its type does not override Tick
  bool contactDeaf_ = false;    // its type does not override OnContact
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;  // OnDestroyed ran
  bool doomed_ = false;     // a destroy is pending
};

/// Gives a component type a Copy() made from its copy constructor.
template <class Derived, class Base = Component>
class Copyable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Copy() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
