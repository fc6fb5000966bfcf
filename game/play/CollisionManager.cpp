#include "game/play/CollisionManager.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "game/play/HumanManager.h"
#include "game/play/ProgressManager.h"
#include "game/round/Events.h"
#include "game/state/GameManager.h"

namespace game {
namespace {

constexpr float kCutDotSeconds = 0.5f;

}  // namespace

void CollisionManager::BeforeFirstTick() {
  image = object().Get<engine::Image>();
  if (image) oldColor = image->color;
}

void CollisionManager::OnInit() {
  humanManager = object().GetInParents<HumanManager>();
  if (hairSelf == Hair::True && humanManager) {
    humanManager->OnDestroyByOther.Subscribe(*this, [this] { DestroySelf(); });
    ++subscriptions_;
  }
}

void CollisionManager::Tick() {
  if (!image) return;
  const bool blink = !engine().input().pointerHeld() && !ProgressManager::isOver && hairSelf == Hair::True;
  image->color = blink && humanManager ? humanManager->newColor : oldColor;
}

void CollisionManager::OnContact(engine::Component& other) {
  if (other.object().tag() != "Mouse" || cut_) return;
  if (auto* burst = object().Get<engine::ParticleSystem>()) burst->Play();
  GameManager::Handeld();
  round::cut.Raise();
  DestroySelf();
}

void CollisionManager::DestroySelf() {
  // One cut per dot, whichever way it comes (a contact or a win's sweep).
  if (cut_) return;
  if (!humanManager) {
    engine::log::Error("hair dot " + object().Path() + " cut before it was linked to a customer");
    return;
  }
  cut_ = true;
  if (auto* own = object().Get<engine::Image>()) own->SetEnabled(false);
  if (auto* collider = object().Get<engine::CircleCollider2D>()) collider->SetEnabled(false);
  HumanManager& human = *humanManager;
  if (hairSelf == Hair::False) {
    human.DestroyFalse();
  } else {
    Unsubscribe();
    human.DestroyTrue();
  }
  if (engine::trace::Enabled()) {
    engine::trace::Fields f = engine::trace::Fields::object();
    f["hair"] = hairSelf == Hair::True ? "true" : "false";
    f["width"] =
        engine::trace::Number(ProgressManager::progressImage ? ProgressManager::progressImage->size().x : 0.0f);
    engine::trace::Emit("cut", f);
  }
  // Most cuts come too soon after the last marker; they skip the walk up the tree for the point.
  if (human.MarkerDue()) human.CreatSpriteToProgress(object().position().xy(), hairSelf);
  engine().Destroy(object(), kCutDotSeconds);
}

void CollisionManager::Unsubscribe() {
  // A cut dot is asked again as it is disabled and destroyed; those asks need no lookup.
  if (subscriptions_ == 0) return;
  if (hairSelf == Hair::True && humanManager) {
    humanManager->OnDestroyByOther.Unsubscribe(*this);
    --subscriptions_;
  }
}

void CollisionManager::RemapReferences(const engine::CopyMap& map) {
  map.Remap(humanManager);
  map.Remap(image);
}

}  // namespace game
