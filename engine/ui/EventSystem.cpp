#include "engine/ui/EventSystem.h"

#include <typeinfo>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Canvas.h"
#include "engine/render/Graphic.h"
#include "engine/render/RectClip.h"

namespace engine {
namespace {

bool IsWidget(const Component& c) {
  return dynamic_cast<const PressHandler*>(&c) || dynamic_cast<const ClickHandler*>(&c) ||
         dynamic_cast<const DragHandler*>(&c);
}

// What a component is to the pointer, found by dynamic_cast once per
// concrete type: a failed cast walks the type's bases comparing their names,
// and a look for the object under a point meets every component on the
// screen.
struct Kinds {
  bool canvas = false, mask = false, graphic = false, widget = false;
};
Kinds KindsOf(const Component& c) {
  struct Known {
    const std::type_info* type;
    Kinds kinds;
  };
  thread_local std::vector<Known> known;
  const std::type_info* type = &typeid(c);
  for (const Known& k : known)
    if (k.type == type) return k.kinds;
  const Kinds kinds{dynamic_cast<const Canvas*>(&c) != nullptr, dynamic_cast<const RectClip*>(&c) != nullptr,
                    dynamic_cast<const Graphic*>(&c) != nullptr, IsWidget(c)};
  known.push_back({type, kinds});
  return kinds;
}

bool IsPointerTarget(const SceneObject& object) {
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    const Kinds kinds = KindsOf(*c);
    if (kinds.graphic && static_cast<const Graphic&>(*c).pointerTarget) return true;
    if (kinds.widget) return true;
  }
  return false;
}

bool Masks(const SceneObject& object) {
  for (const auto& c : object.components())
    if (c->enabled() && KindsOf(*c).mask) return true;
  return false;
}

bool HasCanvas(const SceneObject& object) {
  for (const auto& c : object.components())
    if (KindsOf(*c).canvas) return true;
  return false;
}

// Pre-order walk: the last hit is the one drawn on top. What
// ContainsScreenPoint would find again for each object from the root (the
// canvas above it, its world transform) is carried down the walk instead:
// the parent's world transform times the object's own, as LocalToWorld
// multiplies them.
void Walk(const SceneObject& object, Vec2 screen, SceneObject*& top, const Canvas* canvas, const Affine2* parentWorld) {
  if (!object.activeInTree()) return;
  if (HasCanvas(object))
    if (const Canvas* own = object.Get<Canvas>()) canvas = own;
  const Affine2 local = object.LocalTransform();
  const Affine2 world = parentWorld ? *parentWorld * local : local;
  const Camera* camera = canvas ? canvas->camera() : &object.engine().mainCamera();
  bool inside = false;
  if (!camera || camera->OnScreen(screen)) {
    const Vec2 at = camera ? camera->ScreenToWorld(Vec3(screen, 0)).xy() : screen;
    Affine2 inverse;
    inside = world.Invert(inverse) && object.rect().Contains(inverse.Apply(at));
  }
  if (inside && IsPointerTarget(object)) top = const_cast<SceneObject*>(&object);
  if (!inside && Masks(object)) return;  // nothing below shows here
  for (const auto& child : object.children()) Walk(*child, screen, top, canvas, &world);
}

// The nearest active, enabled component among `from` and its ancestors that passes `is`.
template <class Pred>
Component* Nearest(SceneObject* from, Pred is) {
  for (SceneObject* o = from; o; o = o->parent())
    for (const auto& c : o->components())
      if (c->IsActiveAndEnabled() && is(*c)) return c.get();
  return nullptr;
}

bool IsPressTarget(const Component& c) {
  return dynamic_cast<const PressHandler*>(&c) || dynamic_cast<const ClickHandler*>(&c);
}
bool IsDragTarget(const Component& c) { return dynamic_cast<const DragHandler*>(&c) != nullptr; }

// The handler behind a reference, while it may still hear events.
template <class I>
I* Live(const Ref<Component>& ref) {
  Component* c = ref.get();
  return c && c->IsActiveAndEnabled() ? dynamic_cast<I*>(c) : nullptr;
}

}  // namespace

SceneObject* EventSystem::TargetAt(const Engine& engine, Vec2 screen) {
  SceneObject* top = nullptr;
  for (SceneObject* root : engine.Roots()) Walk(*root, screen, top, nullptr, nullptr);
  return top;
}

SceneObject* EventSystem::pressedObject() const {
  Component* c = press_.get();
  return c ? &c->object() : nullptr;
}

void EventSystem::Run(Phase phase, Engine& engine) {
  if (phase != Phase::UiEvents) return;
  const Input& in = engine.input();
  Vec2 at = in.pointerPosition();
  // A press and a release reported in the same frame are both handled, press first, so a quick tap
  // still clicks.
  if (in.pointerPressed()) Press(engine, at);
  if (in.pointerReleased())
    Release(engine, at);
  else if (in.pointerHeld())
    Move(at);
}

void EventSystem::Press(Engine& engine, Vec2 at) {
  SceneObject* hit = TargetAt(engine, at);
  press_ = Nearest(hit, IsPressTarget);
  drag_ = Nearest(hit, IsDragTarget);
  held_ = true;
  dragging_ = false;
  event_ = {at, at, {}};
  if (auto* h = Live<PressHandler>(press_)) h->OnPointerDown(event_);
}

void EventSystem::Move(Vec2 at) {
  if (!held_) return;
  event_.delta = at - event_.position;
  event_.position = at;
  // Measured straight from the press, not along the path. With a threshold of 10, a press at (0,0)
  // and a move to (6,0) start nothing; going on to (6,8) is a distance of 10 and begins the drag,
  // with a delta of (0,8) that OnDrag receives in the same call.
  if (!dragging_ && drag_ && Distance(at, event_.pressPosition) >= dragThreshold) {
    dragging_ = true;
    // A component that is both press and drag target keeps its press, and can still be clicked
    // after a drag.
    if (press_.get() != drag_.get()) CancelPress();
    if (auto* h = Live<DragHandler>(drag_)) h->OnBeginDrag(event_);
  }
  if (dragging_ && (event_.delta.x != 0 || event_.delta.y != 0))
    if (auto* h = Live<DragHandler>(drag_)) h->OnDrag(event_);
}

void EventSystem::Release(Engine& engine, Vec2 at) {
  if (!held_) return;
  Move(at);
  held_ = false;
  if (auto* h = Live<PressHandler>(press_)) h->OnPointerUp(event_);
  if (auto* h = Live<ClickHandler>(press_)) {
    // Only a release over the element that was pressed is a click.
    Component* under = Nearest(TargetAt(engine, at), IsPressTarget);
    if (under == press_.get()) h->OnPointerClick(event_);
  }
  if (dragging_)
    if (auto* h = Live<DragHandler>(drag_)) h->OnEndDrag(event_);
  press_.reset();
  drag_.reset();
  dragging_ = false;
}

void EventSystem::CancelPress() {
  if (auto* h = Live<PressHandler>(press_)) h->OnPointerUp(event_);
  // With press_ empty, Release sends neither a second OnPointerUp nor a click.
  press_.reset();
}

}  // namespace engine
