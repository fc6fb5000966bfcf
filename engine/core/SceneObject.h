#pragma once
// Scene objects: the nodes of the scene tree.
//
// Each object has a name, a tag, a layer, its own active flag, a place among
// its siblings, components, and a layout rectangle (anchored position, size,
// pivot, anchors, rotation about the screen normal, scale). Active-in-tree is
// its own flag and all its ancestors'. Searches and broadcasts skip inactive
// objects unless asked otherwise. Draw order is tree order: a later sibling is
// drawn over an earlier one.
//
// Hooks run as Component.h describes. Changing a child list while an engine
// search or broadcast walks it, or moving the object a walk started from, is
// a programming error (asserted) for as long as the walk runs, a broadcast's
// callbacks included; hooks may otherwise create, move and destroy objects
// freely.
//
// Coordinates: a layout rectangle's local position is its anchor reference
// point in the parent's rectangle plus its anchored position. World positions
// are in the main camera's units (see Camera.h); the parent chain's
// translation, rotation and scale give the world transform.

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class Engine;

/// A rectangle in some space: its lower-left corner and its size.
struct Rect {
  Vec2 min;
  Vec2 size;
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

class SceneObject : public Tracked {
 public:
  /// Refuses (asserts) changes to the child lists of a subtree's active
  /// objects (every object's, with `includeInactive`) and moves of those
  /// objects while it lives.
  class WalkGuard {
   public:
    explicit WalkGuard(const SceneObject& root, bool includeInactive = false);
    ~WalkGuard();
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

   private:
    std::vector<Ref<const SceneObject>> held_;
  };

  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject() override;

  Engine& engine() const { return *engine_; }

  // --- identity ---
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  /// The resource path of the template this object was made from, if any.
  const std::string& templatePath() const { return templatePath_; }

  // --- activation ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInTree() const { return activeInTree_; }
  /// Sets the own active flag; runs the hooks of every component whose
  /// active-in-tree state changes.
  void SetActive(bool active);
  /// True once Destroy has been asked for this object or an ancestor.
  bool doomed() const;

  // --- tree ---
  SceneObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  /// The child at `index`; asserts it exists.
  SceneObject& Child(std::size_t index) const;
  /// The first direct child with this name, or nullptr. A path "A/B" walks
  /// down by names.
  SceneObject* FindChild(std::string_view nameOrPath) const;
  /// Every direct child, in sibling order.
  const std::vector<SceneObject*>& children() const { return children_; }
  int siblingIndex() const;
  /// Moves this object to `index` among its siblings (clamped).
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  /// Makes this object a child of `parent` (nullptr: a root), as the last
  /// sibling. With `keepWorld` the world position, rotation and scale stay.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  /// True when `ancestor` is this object or one of its ancestors.
  bool IsInSubtreeOf(const SceneObject& ancestor) const;
  /// The path of names from the root, "Canvas/Panel/Button".
  std::string Path() const;

  // --- components ---
  /// Adds a component; runs OnCreate/OnActivate at once when the object is active
  /// in the tree (unless the engine is building a scene or template).
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  /// The first component of type T (or derived) on this object, or nullptr.
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->doomed_) return t;
    return nullptr;
  }
  /// Like Get, asserting that the component exists.
  template <class T>
  T& Require() const {
    T* t = Get<T>();
    assert(t && "required component missing");
    return *t;
  }
  /// The nearest T among this object and its ancestors (active objects
  /// only unless `includeInactive`).
  template <class T>
  T* GetInParents(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (includeInactive || o->activeInTree_)
        if (T* t = o->Get<T>()) return t;
    return nullptr;
  }
  /// Every T in this object's subtree, itself included, in pre-order;
  /// inactive objects (and their subtrees) are skipped unless asked.
  template <class T>
  std::vector<T*> GetInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitSubtree(includeInactive, [&](const SceneObject& o) {
      for (auto& c : o.components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->doomed_) out.push_back(t);
    });
    return out;
  }
  /// The first T in the subtree in pre-order, or nullptr.
  template <class T>
  T* GetFirstInChildren(bool includeInactive = false) const {
    auto all = GetInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  /// Calls `f` on every component of type T in the subtree (active objects
  /// only, enabled or not). Until it returns, the walked child lists and this
  /// object's place may not change (asserted), callbacks included.
  template <class T, class F>
  void Broadcast(F&& f) const {
    WalkGuard guard(*this);
    for (T* t : GetInChildren<T>()) f(*t);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- layout rectangle and transform ---
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
  float localZ() const { return localZ_; }
  Vec2 anchoredSize() const { return anchoredSize_; }
  void SetAnchoredSize(Vec2 s) { anchoredSize_ = s; }
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 p) { pivot_ = p; }
  /// The rectangle's size: the anchors' span of the parent plus anchoredSize.
  Vec2 size() const;
  /// Sets the size by changing anchoredSize.
  void SetSize(Vec2 size);
  /// The rectangle in this object's own local space (pivot at the origin).
  Rect rect() const;

  /// Position relative to the parent (anchor reference + anchored position).
  Vec3 localPosition() const;
  void SetLocalPosition(Vec3 p);
  /// Rotation about the screen normal, degrees counter-clockwise.
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  /// This object's own transform of the x/y plane, within its parent.
  Affine2 LocalTransform() const;
  /// Local-to-world transform of the x/y plane (the parent's times LocalTransform()).
  Affine2 LocalToWorld() const;
  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  /// The world scale of the x and y axes.
  Vec2 worldScale() const;
  /// Converts a point of this object's local space to world space and back.
  Vec2 LocalToWorldPoint(Vec2 p) const { return LocalToWorld().Apply(p); }
  /// False when the world transform is singular (a zero scale on the way).
  bool WorldToLocalPoint(Vec2 world, Vec2& local) const;

 private:
  friend class Engine;
  friend class Component;
  SceneObject(Engine& engine, std::string name);

  // Where an object is in the world, to keep across a change of parent.
  struct WorldPlacement {
    Vec3 position;
    float rotation = 0;
    Vec2 scale{1, 1};
  };
  WorldPlacement worldPlacement() const { return {position(), rotation(), worldScale()}; }
  // Sets the local placement under the current parent that gives `p` in the
  // world (a scale axis of the parent that is zero keeps the local one).
  void SetWorldPlacement(const WorldPlacement& p);

  void Attach(std::unique_ptr<Component> component);
  // Its index in its sibling list (the parent's children or the roots), or -1.
  std::ptrdiff_t FindInSiblings() const;
  void VisitSubtree(bool includeInactive, const std::function<void(const SceneObject&)>& f) const;
  Vec2 AnchorReference() const;
  Vec2 ParentSize() const;

  Engine* engine_;
  SceneObject* parent_ = nullptr;
  // Owned, deleted with this object. Plain pointers, so that taking one out
  // of thousands of siblings is a move of memory, not a walk of handles.
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string templatePath_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInTree_ = false;
  bool doomed_ = false;
  bool keptAcrossLoads_ = false;
  mutable int walkers_ = 0;  // engine searches walking the child list now
  // The index it had when last placed or found. Removing earlier siblings only
  // lowers it, so a search from here downwards finds it in a few steps even
  // among thousands of siblings.
  mutable std::size_t siblingHint_ = 0;

  Vec2 anchoredPosition_;
  float localZ_ = 0;
  Vec2 anchoredSize_{100, 100};
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
