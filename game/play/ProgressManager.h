#pragma once
// The satisfaction meter: a horizontal bar whose width, in layout units, is
// the customer's satisfaction (835 is full, each customer starts at 417).
// Cuts change the width through SetProgress; the width is not limited
// between checks. While the finger is up and the haircut is not over, the
// meter judges every frame: a width of 0 or less is a loss, a width of 845 or
// more, or a customer with at most 5 true-hair dots left, is a win. The
// result is raised as the round's result event; the level flow takes it and
// ends the haircut (isOver).
//
// Scene contract (the game scene's builder wires it):
// - The meter's object has its pivot at its centre, so that a flying marker
//   made its child, with centre anchors, reaches GetProgressRightVector()
//   as its anchored position.
// - `bar`, handed by the builder, is the bar: an Image with its pivot at its
//   left end (0, 0.5) and centre anchors, whose width is the value, under a
//   holder scaled by kHolderScale (0.36) relative to the meter. So a width w
//   reaches w x 0.36 meter units right of the bar's pivot.
// Everything is read in OnCreate, so the canvas above must be laid out first
// (a parent's OnCreate runs before its children's).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "game/round/Round.h"
#include "game/state/Instance.h"

namespace game {

class ProgressManager : public engine::Component {
 public:
  /// Bar width at which the meter reads 1; SetProgress fractions are of it.
  static constexpr float kFullWidth = 835;
  /// Width and height of the bar for a newly assembled customer.
  static constexpr float kStartWidth = 417;
  static constexpr float kStartHeight = 140;
  /// A width of this or more on release is a win.
  static constexpr float kWinWidth = 845;
  /// A width of this or less on release is a loss.
  static constexpr float kLossWidth = 0;
  /// A customer with at most this many true-hair dots left is won on release.
  static constexpr std::int32_t kHairLeftForWin = 5;
  /// Meter-local units per bar unit: the bar holder's scale.
  static constexpr float kHolderScale = 0.36f;

  /// The haircut is over: set at each result, cleared when the next customer
  /// has arrived. True until the first customer arrives (the round's flag).
  static inline bool& isOver = round::isOver;
  /// The bar, handed by the builder before OnCreate.
  engine::Ref<engine::SceneObject> bar;
  /// The bar of the meter in play (the last meter created), taken from `bar` in OnCreate.
  static inline engine::Ref<engine::SceneObject> progressImage;
  static inline SingleInstance<ProgressManager> Instance;
  /// The bar's pivot in the meter's own local coordinates, found in OnCreate.
  engine::Vec2 progressVector2;

  /// Widens the bar by num x 835 (narrows it for a negative num), then shows
  /// the customer's expression for the new width.
  static void SetProgress(float num);
  /// The bar's width as a fraction of full, limited to 0..1.
  static float GetProgress();
  /// Same as SetProgress(num).
  void OnChangeNum(float num);
  /// The bar's fill end in the meter's local coordinates: where markers fly.
  engine::Vec2 GetProgressRightVector() const;

  void OnCreate() override;
  void OnDestroyed() override;
  /// Judges the haircut while the finger is up.
  void Tick() override;

 private:
  static float Width();
};

}  // namespace game
