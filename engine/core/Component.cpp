/*
 * Turns changes of a component's flags into engine work: enabling or disabling runs the hooks that
 * are due, at once or when a build ends, a ticking change is mirrored into the update order, and
 * routine calls are passed on.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::~Component() = default;

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->activeInTree(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an object only the flag changes; ReconcileMany reads it once the component sits in an
  // active tree.
  if (!object_ || doomed_) return;
  Engine& e = engine();
  if (enabled) {
    if (e.buildDepth_ > 0)
      e.TouchDuringBuild(*object_);
    else if (created_ && !activated_ && object_->activeInTree())
      e.DispatchActivate(*this);
  } else if (activated_) {
    e.DispatchDeactivate(*this);
  }
}

// The base tick does nothing: the engine stops calling it.
void Component::Tick() { tickless_ = true; }

void Component::OnContact(Component&) { contactDeaf_ = true; }

void Component::SetTicking(bool ticking) {
  if (ticking_ == ticking) return;
  ticking_ = ticking;
  if (object_ && activated_) engine().MirrorTicking(*this);
}

RoutineId Component::StartRoutine(Routine routine) { return engine().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineId id) { engine().StopRoutine(*this, id); }

void Component::StopAllRoutines() { engine().StopRoutines(*this); }

}  // namespace engine
