/*
 * Keeps the scene tree's order, parenting and component lists, and derives layout rectangles and
 * world transforms from them. World values are not stored: each call walks up the parent links, so
 * a change to an ancestor shows at once below it. The active-in-tree flag is stored instead, so
 * SetActive and SetParent pass the earlier state to the engine's ApplyActivation. Subtree walks
 * raise walkers_ counters, which must be zero before siblings are reordered.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

// Children go first, recursively, while this object's own components still exist; those are
// released after the body, with the other members.
SceneObject::~SceneObject() {
  for (SceneObject* child : children_) delete child;
}

bool SceneObject::doomed() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o->doomed_) return true;
  return false;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = activeInTree_;
  activeSelf_ = active;
  engine_->ApplyActivation(*this, wasActive);
}

SceneObject& SceneObject::Child(std::size_t index) const {
  assert(index < children_.size() && "child index out of range");
  return *children_[index];
}

// Takes the first match at each level without backtracking: with two children named "A", "A/B"
// looks only under the first. An empty path returns this object, and a trailing slash is ignored.
SceneObject* SceneObject::FindChild(std::string_view nameOrPath) const {
  const SceneObject* current = this;
  while (!nameOrPath.empty()) {
    auto slash = nameOrPath.find('/');
    std::string_view part = nameOrPath.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const SceneObject* c : current->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    nameOrPath.remove_prefix(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

int SceneObject::siblingIndex() const { return static_cast<int>(FindInSiblings()); }

// Searches from the hint down to 0, then upwards from just above it. With a hint of 5 and two
// earlier siblings removed, it tests 5, 4 and 3. An empty list gives a start of -1, so neither
// loop runs.
std::ptrdiff_t SceneObject::FindInSiblings() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots_;
  const auto n = static_cast<std::ptrdiff_t>(list.size());
  const std::ptrdiff_t hint = std::min(static_cast<std::ptrdiff_t>(siblingHint_), n - 1);
  for (std::ptrdiff_t i = hint; i >= 0; --i)
    if (list[static_cast<std::size_t>(i)] == this) return static_cast<std::ptrdiff_t>(siblingHint_ = i);
  for (std::ptrdiff_t i = hint + 1; i < n; ++i)
    if (list[static_cast<std::size_t>(i)] == this) return static_cast<std::ptrdiff_t>(siblingHint_ = i);
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : engine_->roots_;
  assert((parent_ ? parent_->walkers_ : engine_->rootWalkers_) == 0 &&
         "child list changed while an engine search walks it");
  int from = siblingIndex();
  if (from < 0) return;
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  SceneObject* item = list[static_cast<std::size_t>(from)];
  list.erase(list.begin() + from);
  // The index counts after the removal: moving A to 2 in A B C D leaves B C D, then gives B C A D.
  list.insert(list.begin() + to, item);
  ++engine_->treeVersion_;
  siblingHint_ = static_cast<std::size_t>(to);
}

bool SceneObject::IsInSubtreeOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) path = o->name_ + "/" + path;
  return path;
}

// Under the same parent this only moves the object to the end.
void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_) {
    SetAsLastSibling();
    return;
  }
  assert((!parent || !parent->IsInSubtreeOf(*this)) && "cannot make an object a child of its own subtree");
  // Read before detaching, because the placement and the active state both depend on the old
  // ancestors.
  const WorldPlacement world = worldPlacement();
  bool wasActive = activeInTree_;

  auto owned = engine_->DetachFromParent(*this);
  engine_->AttachToParent(std::move(owned), parent);

  if (keepWorld) SetWorldPlacement(world);
  engine_->ApplyActivation(*this, wasActive);
}

void SceneObject::SetWorldPlacement(const WorldPlacement& p) {
  SetPosition(p.position);
  SetRotation(p.rotation);
  Vec2 parentScale = parent_ ? parent_->worldScale() : Vec2{1, 1};
  // A world scale of 3 under a parent scale of 2 gives a local 1.5.
  if (parentScale.x != 0) localScale_.x = p.scale.x / parentScale.x;
  if (parentScale.y != 0) localScale_.y = p.scale.y / parentScale.y;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  c.engine_ = engine_;
  components_.push_back(std::move(component));
  ++engine_->treeVersion_;
  if (engine_->buildDepth_ > 0) {
    engine_->TouchDuringBuild(*this);
  } else if (activeInTree_) {
    c.created_ = true;
    c.OnCreate();
    // OnCreate may have disabled, activated or doomed the component or deactivated its object, so
    // everything is checked again.
    if (c.enabled_ && !c.activated_ && c.object_->activeInTree_ && !c.doomed_) engine_->DispatchActivate(c);
  }
}

SceneObject::WalkGuard::WalkGuard(const SceneObject& root, bool includeInactive) {
  root.VisitSubtree(includeInactive, [this](const SceneObject& o) {
    ++o.walkers_;
    held_.emplace_back(o);
  });
}

SceneObject::WalkGuard::~WalkGuard() {
  // Objects destroyed during the guard's life read as empty here and are skipped.
  for (auto& ref : held_)
    if (const SceneObject* o = ref.get()) --o->walkers_;
}

// An inactive object ends the descent, so its whole subtree is skipped. The counter stays raised
// through the callback and all the children.
void SceneObject::VisitSubtree(bool includeInactive, const std::function<void(const SceneObject&)>& f) const {
  if (!includeInactive && !activeInTree_) return;
  ++walkers_;
  f(*this);
  for (auto& child : children_) child->VisitSubtree(includeInactive, f);
  --walkers_;
}

Vec2 SceneObject::ParentSize() const { return parent_ ? parent_->size() : Vec2{}; }

// With a parent 200 wide, anchors 0 to 1 and an anchored size of -20, the width is 180. A root has
// a zero parent size, so only anchoredSize_ counts.
Vec2 SceneObject::size() const {
  Vec2 span = anchorMax_ - anchorMin_;
  return ParentSize() * span + anchoredSize_;
}

void SceneObject::SetSize(Vec2 s) { anchoredSize_ = s - ParentSize() * (anchorMax_ - anchorMin_); }

Rect SceneObject::rect() const {
  Vec2 s = size();
  return {Vec2{-pivot_.x * s.x, -pivot_.y * s.y}, s};
}

// The pivot picks the point between the two anchors. In a parent spanning -100 to 100, anchors 0
// to 1 with pivot 0.25 give -100 + 200 * 0.25 = -50.
Vec2 SceneObject::AnchorReference() const {
  if (!parent_) return {};
  Rect pr = parent_->rect();
  Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return pr.min + pr.size * anchor;
}

Vec3 SceneObject::localPosition() const { return Vec3(AnchorReference() + anchoredPosition_, localZ_); }

void SceneObject::SetLocalPosition(Vec3 p) {
  anchoredPosition_ = p.xy() - AnchorReference();
  localZ_ = p.z;
}

Affine2 SceneObject::LocalTransform() const {
  return Affine2::TRS(AnchorReference() + anchoredPosition_, localRotation_, localScale_.xy());
}

Affine2 SceneObject::LocalToWorld() const {
  const Affine2 local = LocalTransform();
  return parent_ ? parent_->LocalToWorld() * local : local;
}

// The pivot is the local origin, so transforming (0, 0) gives x and y. Depth is a plain sum of
// localZ_, untouched by scale or rotation.
Vec3 SceneObject::position() const {
  float z = 0;
  for (const SceneObject* o = this; o; o = o->parent_) z += o->localZ_;
  return Vec3(LocalToWorld().Apply({0, 0}), z);
}

void SceneObject::SetPosition(Vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  Affine2 inv;
  // Returning here leaves depth unchanged too.
  if (!parent_->LocalToWorld().Invert(inv)) return;  // a zero-scaled parent has no local point for it
  Vec2 local = inv.Apply(world.xy());
  SetLocalPosition(Vec3(local, world.z - parent_->position().z));
}

// The sum isn't wrapped: 350 under 20 reads as 370.
float SceneObject::rotation() const {
  float r = 0;
  for (const SceneObject* o = this; o; o = o->parent_) r += o->localRotation_;
  return r;
}

void SceneObject::SetRotation(float worldDegrees) {
  localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vec2 SceneObject::worldScale() const {
  Vec2 s{1, 1};
  for (const SceneObject* o = this; o; o = o->parent_) s = s * o->localScale_.xy();
  return s;
}

bool SceneObject::WorldToLocalPoint(Vec2 world, Vec2& local) const {
  Affine2 inv;
  if (!LocalToWorld().Invert(inv)) {
    local = {};
    return false;
  }
  local = inv.Apply(world);
  return true;
}

}  // namespace engine
