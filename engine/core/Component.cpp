#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::~Component() = default;

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->activeInTree(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_ || doomed_) return;
  Engine& e = engine();
  if (enabled) {
    if (e.buildDepth_ > 0)
      e.TouchDuringBuild(*object_);
    else if (awoken_ && !enableDispatched_ && object_->activeInTree())
      e.DispatchEnable(*this);
  } else if (enableDispatched_) {
    e.DispatchDisable(*this);
  }
}

// The base tick does nothing: the engine stops calling it.
void Component::Update() { tickless_ = true; }

void Component::OnTriggerEnter(Component&) { triggerDeaf_ = true; }

void Component::SetTicking(bool ticking) {
  if (ticking_ == ticking) return;
  ticking_ = ticking;
  if (object_ && enableDispatched_) engine().MirrorTicking(*this);
}

RoutineId Component::StartRoutine(Routine routine) { return engine().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineId id) { engine().StopRoutine(*this, id); }

void Component::StopAllRoutines() { engine().StopRoutines(*this); }

}  // namespace engine
