/*
 * Plays a timed announcement in which four elements appear while two streaks sweep in and fly off.
 * Activation starts a routine that hands each streak to a two-stage tween chain. The second
 * chain's end deactivates the object, and deactivation restores the starting state. Rest positions
 * captured at creation feed both the targets and that reset.
 */
#include "game/levels/VIPAnimation.h"

#include "engine/core/Engine.h"
#include "engine/io/Log.h"

namespace game {

using engine::SceneObject;
using engine::Vec2;

Vec2 VIPAnimation::SweepTarget(Vec2 rest, float screenWidth) {
  // The integer division drops half a pixel on odd widths: 1081 gives 540. With width 1080 and
  // rest (-540, 0), the target is (0, 1080 * 1.7320508 / 3), about (0, 623.5).
  const float half = static_cast<float>(static_cast<int>(screenWidth) / 2);
  return {0, rest.y + (half - rest.x) * kSqrt3 / 3};
}

Vec2 VIPAnimation::FlyOffTarget(Vec2 rest, float screenWidth) {
  return {rest.x + 3 * screenWidth, rest.y + kSqrt3 * screenWidth};
}

void VIPAnimation::OnCreate() {
  SceneObject& o = object();
  if (o.childCount() < 6) {
    engine::log::Error("VIPAnimation: " + o.Path() + " needs six children (four elements, two streaks)");
    return;
  }
  obj1 = o.Child(0);
  obj2 = o.Child(1);
  obj3 = o.Child(2);
  obj4 = o.Child(3);
  rect1 = o.Child(4);
  rect2 = o.Child(5);
  oldPos1 = rect1->anchoredPosition();
  oldPos2 = rect2->anchoredPosition();
}

void VIPAnimation::OnActivate() {
  // OnCreate fills all six references or none, so testing `rect2` covers the others.
  if (rect2) StartRoutine(PlayAnimation());
}

void VIPAnimation::OnDeactivate() {
  for (auto* obj : {&obj1, &obj2, &obj3, &obj4})
    if (*obj) (*obj)->SetActive(false);
  // Each slot holds whichever stage is current; killing it first keeps a running tween from moving
  // the streak off its restored position.
  tween1_.Kill();
  tween2_.Kill();
  if (rect1) rect1->SetAnchoredPosition(oldPos1);
  if (rect2) rect2->SetAnchoredPosition(oldPos2);
}

void VIPAnimation::Sweep(SceneObject& rect, Vec2 rest, engine::Tween& slot, bool last) {
  const float width = engine().screenSize().x;
  engine::Ref<SceneObject> streak(rect);
  engine::Ref<VIPAnimation> self(*this);
  const Vec2 away = FlyOffTarget(rest, width);
  slot = engine::tween::AnchorPos(rect, SweepTarget(rest, width), kSweepSeconds)
             .SetEase(engine::Ease::OutCubic)
             .OnComplete([self, streak, away, &slot, last] {
               // `slot` refers to a member of this component, so `self` must be checked before it
               // is assigned.
               if (!self || !streak) return;
               slot = engine::tween::AnchorPos(*streak, away, kSweepSeconds).SetEase(engine::Ease::InCubic);
               if (last)
                 slot.OnComplete([self] {
                   if (self) self->object().SetActive(false);
                 });
             });
}

engine::Routine VIPAnimation::PlayAnimation() {
  co_await engine::WaitSeconds(0.1f);
  obj1->SetActive(true);
  Sweep(*rect1, oldPos1, tween1_, false);
  co_await engine::WaitSeconds(0.3f);
  obj2->SetActive(true);
  // Starting 0.3 s after the first with equal durations, this streak finishes last, so it carries
  // the flag that ends the show.
  Sweep(*rect2, oldPos2, tween2_, true);
  co_await engine::WaitSeconds(0.1f);
  obj3->SetActive(true);
  co_await engine::WaitSeconds(0.1f);
  obj4->SetActive(true);
}

}  // namespace game
