#pragma once
// Tweens: values animated over time, bound to a target.
//
// - A tween binds to a target (an object or component) and is killed only
//   when the target is destroyed (or by Kill); it keeps running while the
//   target is inactive, so closing panels can fade after their root is off.
// - It reads its start value at its first update; tweens update in creation
//   order, in the frame's tween phase.
// - A zero-length tween completes in the first tween phase after its
//   creation (the same frame if created before that phase); its completion
//   may start the next tween, which then runs from the next frame.
// - Several tweens on one property coexist; the one updated last wins.
// - No callback ever runs on a destroyed target. The default easing is OutQuad.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Easing.h"

namespace engine {

class TweenSystem;

/// A handle to a running tween; configure it right after creating it.
class Tween {
 public:
  Tween() = default;
  Tween& SetEase(Ease ease);
  /// Runs once when the tween completes (not when it is killed).
  Tween& OnComplete(std::function<void()> f);
  /// Runs after every update with the eased fraction.
  Tween& OnUpdate(std::function<void(float)> f);
  /// Stops the tween where it is; no completion callback.
  void Kill();
  /// True while the tween runs.
  bool active() const;

 private:
  friend class TweenSystem;
  struct State;
  explicit Tween(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

class TweenSystem : public System {
 public:
  void Run(Phase phase, Engine& engine) override;
  /// Starts a tween bound to `target`. `begin` runs at the first update (to
  /// read the start value); `apply` gets the eased fraction every update.
  Tween Start(const Tracked& target, float duration, std::function<void()> begin, std::function<void(float)> apply);
  /// Tweens still running.
  std::size_t Count() const { return tweens_.size(); }
  /// The system of an engine; asserts it is installed (the standard systems
  /// have it; an engine of its own adds it with EmplaceSystem<TweenSystem>()).
  static TweenSystem& Of(Engine& engine);

 private:
  std::vector<std::shared_ptr<Tween::State>> tweens_;
};

struct Tween::State {
  std::weak_ptr<char> target;
  float duration = 0;
  float elapsed = 0;
  Ease ease = Ease::OutQuad;
  bool begun = false;
  bool done = false;
  std::function<void()> begin;
  std::function<void(float)> apply;
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;
};

namespace tween {

/// World position.
Tween Move(SceneObject& object, Vec3 to, float duration);
/// Local position (relative to the parent).
Tween LocalMove(SceneObject& object, Vec3 to, float duration);
/// Anchored position of the layout rectangle, and its x alone.
Tween AnchorPos(SceneObject& object, Vec2 to, float duration);
Tween AnchorPosX(SceneObject& object, float to, float duration);
/// Local scale.
Tween Scale(SceneObject& object, Vec3 to, float duration);
/// World rotation about the screen normal, degrees.
Tween Rotate(SceneObject& object, float toDegrees, float duration);
/// Local rotation about the screen normal, degrees.
Tween LocalRotate(SceneObject& object, float toDegrees, float duration);
/// A plain float read through `get` at the first update and written with `set`.
Tween Float(const Tracked& target, std::function<float()> get, std::function<void(float)> set, float to,
            float duration);
/// A plain float from `from` to `to`, handed to `set` every update.
Tween Value(const Tracked& target, float from, float to, float duration, std::function<void(float)> set);

/// Alpha of any drawn element with a public `color` (image, raw image, text).
template <class Graphic>
Tween Fade(Graphic& graphic, float to, float duration) {
  Graphic* g = &graphic;
  return Float(
      graphic, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, duration);
}

/// Fill amount of an image with a public `fillAmount`.
template <class Image>
Tween FillAmount(Image& image, float to, float duration) {
  Image* i = &image;
  return Float(
      image, [i] { return i->fillAmount; }, [i](float f) { i->fillAmount = f; }, to, duration);
}

}  // namespace tween
}  // namespace engine
