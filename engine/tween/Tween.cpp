/*
 * Animates values through a list of State records that TweenSystem::Run advances in the tween
 * phase. A Tween handle shares its state with that list, so the setters and Kill merely write to
 * it and Run acts on it later. The helpers in namespace tween turn a getter and a setter into
 * `begin` and `apply`: the first stores the start value, the second writes the blend. The object
 * helpers capture raw pointers, which is why Run keeps checking the target's liveness token.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cassert>

namespace engine {

// On an empty handle the setters do nothing, and chaining still works.
Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> f) {
  if (state_) state_->onComplete = std::move(f);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void(float)> f) {
  if (state_) state_->onUpdate = std::move(f);
  return *this;
}

void Tween::Kill() {
  // Only marks the state; the next Run skips it and drops it from the list, so Count() includes it
  // until then.
  if (state_) state_->done = true;
}

bool Tween::active() const { return state_ && !state_->done && !state_->target.expired(); }

TweenSystem& TweenSystem::Of(Engine& engine) {
  auto* s = engine.Get<TweenSystem>();
  assert(s && "no tween system: install the standard systems or EmplaceSystem<TweenSystem>()");
  return *s;
}

Tween TweenSystem::Start(const Tracked& target, float duration, std::function<void()> begin,
                         std::function<void(float)> apply) {
  auto s = std::make_shared<Tween::State>();
  s->target = target.LivenessToken();
  s->duration = std::max(0.0f, duration);
  s->begin = std::move(begin);
  s->apply = std::move(apply);
  tweens_.push_back(s);
  // Nothing has run yet, so the caller can still set the easing and callbacks through the handle.
  return Tween(s);
}

void TweenSystem::Run(Phase phase, Engine& engine) {
  if (phase != Phase::Tweens) return;
  float dt = engine.time().deltaTime();
  // Tweens started by callbacks of this phase begin next frame.
  std::vector<std::shared_ptr<Tween::State>> snapshot = tweens_;
  // Walking the copy also keeps the loop valid when a callback starts a tween and so grows
  // `tweens_`.
  for (auto& s : snapshot) {
    if (s->done) continue;
    if (s->target.expired()) {
      s->done = true;
      continue;
    }
    if (!s->begun) {
      s->begun = true;
      if (s->begin) s->begin();
    }
    s->elapsed += dt;
    // A zero duration jumps to the end and avoids dividing by zero. With duration 0.5 and elapsed
    // 0.125, t is 0.25, which OutQuad eases to 0.4375.
    float t = s->duration <= 0 ? 1.0f : std::min(1.0f, s->elapsed / s->duration);
    // The last update gets exactly 1, free of any rounding in the curve.
    float eased = t >= 1.0f ? 1.0f : Evaluate(s->ease, t);
    // `begin` may have destroyed the target, so it is checked again here, and once more before
    // each later callback.
    if (s->target.expired()) {
      s->done = true;
      continue;
    }
    if (s->apply) s->apply(eased);
    if (s->onUpdate && !s->target.expired()) s->onUpdate(eased);
    if (t >= 1.0f) {
      // Set before the callback, so active() is already false inside onComplete.
      s->done = true;
      if (s->onComplete && !s->target.expired()) s->onComplete();
    }
  }
  // Removal waits until the loop is over; tweens added meanwhile are not done and stay for the
  // next frame.
  std::erase_if(tweens_, [](auto& s) { return s->done; });
}

namespace tween {
namespace {

template <class V, class Get, class Set>
Tween Between(const Tracked& target, Get get, Set set, V to, float duration) {
  // Shared because two separate closures use it: `begin` fills it and `apply` reads it on every
  // update.
  auto from = std::make_shared<V>();
  Engine* engine = nullptr;
  // A Tracked reference is not enough to reach the engine here, so the target must be one of these
  // two types.
  if (auto* c = dynamic_cast<const Component*>(&target)) engine = &c->engine();
  if (auto* o = dynamic_cast<const SceneObject*>(&target)) engine = &o->engine();
  assert(engine && "tween target must be a scene object or component");
  // From 10 to 20, a fraction of 0.4375 sets 14.375; a fraction above 1, as OutBack gives, passes
  // `to` for a while.
  return TweenSystem::Of(*engine).Start(
      target, duration, [from, get] { *from = get(); }, [from, set, to](float e) { set(*from + (to - *from) * e); });
}

}  // namespace

Tween Move(SceneObject& o, Vec3 to, float duration) {
  SceneObject* p = &o;
  return Between(
      o, [p] { return p->position(); }, [p](Vec3 v) { p->SetPosition(v); }, to, duration);
}

Tween LocalMove(SceneObject& o, Vec3 to, float duration) {
  SceneObject* p = &o;
  return Between(
      o, [p] { return p->localPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, to, duration);
}

Tween AnchorPos(SceneObject& o, Vec2 to, float duration) {
  SceneObject* p = &o;
  return Between(
      o, [p] { return p->anchoredPosition(); }, [p](Vec2 v) { p->SetAnchoredPosition(v); }, to, duration);
}

Tween AnchorPosX(SceneObject& o, float to, float duration) {
  SceneObject* p = &o;
  return Between(
      o, [p] { return p->anchoredPosition().x; },
      [p](float x) {
        // Reads y afresh at each update, so other changes to y during the tween survive.
        p->SetAnchoredPosition({x, p->anchoredPosition().y});
      },
      to, duration);
}

Tween Scale(SceneObject& o, Vec3 to, float duration) {
  SceneObject* p = &o;
  return Between(
      o, [p] { return p->localScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, to, duration);
}

// Angles blend as plain numbers: from a read value of 350 to 10 it turns back through 340 degrees,
// not on through 20.
Tween Rotate(SceneObject& o, float to, float duration) {
  SceneObject* p = &o;
  return Between(
      o, [p] { return p->rotation(); }, [p](float r) { p->SetRotation(r); }, to, duration);
}

Tween LocalRotate(SceneObject& o, float to, float duration) {
  SceneObject* p = &o;
  return Between(
      o, [p] { return p->localRotation(); }, [p](float r) { p->SetLocalRotation(r); }, to, duration);
}

Tween Float(const Tracked& target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration) {
  return Between(target, std::move(get), std::move(set), to, duration);
}

// The start is fixed by the caller, so `target` serves only to find the engine and to end the
// tween when it is destroyed.
Tween Value(const Tracked& target, float from, float to, float duration, std::function<void(float)> set) {
  return Between(
      target, [from] { return from; }, std::move(set), to, duration);
}

}  // namespace tween
}  // namespace engine
