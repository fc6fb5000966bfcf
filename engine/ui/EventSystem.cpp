#include "engine/ui/EventSystem.h"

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

bool IsPointerTarget(const SceneObject& object) {
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->pointerTarget) return true;
    if (IsWidget(*c)) return true;
  }
  return false;
}

bool Masks(const SceneObject& object) {
  for (const auto& c : object.components())
    if (c->enabled() && dynamic_cast<const RectClip*>(c.get())) return true;
  return false;
}

// Pre-order walk: the last hit is the one drawn on top.
void Walk(const SceneObject& object, Vec2 screen, SceneObject*& top) {
  if (!object.activeInTree()) return;
  bool inside = ContainsScreenPoint(object, screen, CameraOf(object));
  if (inside && IsPointerTarget(object)) top = const_cast<SceneObject*>(&object);
  if (!inside && Masks(object)) return;  // nothing below shows here
  for (const auto& child : object.children()) Walk(*child, screen, top);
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
  for (SceneObject* root : engine.Roots()) Walk(*root, screen, top);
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
  if (!dragging_ && drag_ && Distance(at, event_.pressPosition) >= dragThreshold) {
    dragging_ = true;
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
  press_.reset();
}

}  // namespace engine
