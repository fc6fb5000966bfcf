/*
 * Moves an eye in screen space around a recorded rest point, then converts the target back to
 * world space and eases the object towards it.
 */
#include "game/play/EyeMoveWithMouse.h"

#include "engine/core/Engine.h"
#include "game/play/ProgressManager.h"

namespace game {

void EyeMoveWithMouse::BeforeFirstTick() { StartRoutine(RecordRestPoint()); }

engine::Routine EyeMoveWithMouse::RecordRestPoint() {
  selfRect = &object();
  co_await engine::WaitSeconds(1);
  oldVector = engine().mainCamera().WorldToScreen(object().position()).xy();
}

void EyeMoveWithMouse::Tick() {
  if (ProgressManager::isOver) {
    object().SetLocalPosition({0, 0, 0});
    return;
  }
  // (0, 0) doubles as "not recorded yet", so the eye stays put until RecordRestPoint has finished
  // its wait.
  if (oldVector == engine::Vec2{0, 0}) return;
  const engine::Input& input = engine().input();
  const engine::Camera& camera = engine().mainCamera();
  engine::Vec2 target = oldVector;
  if (input.pointerHeld()) {
    const engine::Vec2 p = input.pointerPosition();
    const float d = engine::Distance(oldVector, p);
    // Integer division first, as the screen width is a whole number of pixels.
    const int near = static_cast<int>(engine().screenSize().x) / 45;
    // On a screen 1080 pixels wide, near is 24: a finger 10 pixels away shifts the target by 5,
    // one 100 pixels away by 6.
    target =
        d < static_cast<float>(near) ? oldVector + (p - oldVector) / 2 : oldVector + (p - oldVector).Normalized() * 6;
  }
  const engine::Vec2 q = camera.ScreenToWorld({target.x, target.y, 0}).xy();
  const engine::Vec2 now = object().position().xy();
  // At 60 ticks a second the factor is 20 / 60, so each tick closes about a third of the remaining
  // gap.
  const engine::Vec2 to = engine::Lerp(now, q, engine().time().deltaTime() * 20);
  object().SetPosition({to.x, to.y, 0});
}

}  // namespace game
