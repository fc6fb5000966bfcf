#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::~Component() = default;

Engine& Component::engine() const { return object_->engine(); }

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

RoutineId Component::StartRoutine(Routine routine) { return engine().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineId id) { engine().StopRoutine(*this, id); }

void Component::StopAllRoutines() { engine().StopRoutines(*this); }

}  // namespace engine
