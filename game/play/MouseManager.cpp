#include "game/play/MouseManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "game/round/Round.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kRadToDeg = 57.29578f;

}  // namespace

Vec2 MouseManager::RestingPlace(const SceneObject& clipper) {
  // Layout units, not pixels: a pixel count taken as layout units would put the
  // clipper lower and further left on every screen smaller than the layout's.
  const engine::Canvas* canvas = engine::CanvasOf(clipper);
  const Vec2 screen = clipper.engine().screenSize();
  const bool scaled = canvas && canvas->mode == engine::Canvas::Mode::Camera;
  return kTouchPadStart * (scaled ? screen * (1 / canvas->ScaleFactor()) : screen);
}

void MouseManager::OnCreate() { Instance.Claim(this); }

void MouseManager::OnDestroyed() { Instance.Release(this); }

void MouseManager::Tick() {
  engine::Engine& e = engine();
  const engine::Input& input = e.input();
  const Vec2 pointer = input.pointerPosition();
  SceneObject* clipper = mouseRect.get();
  if (!clipper) {
    if (!reportedMissing_)
      engine::log::Error("MouseManager: no clipper skin is set (mouseRect); the clipper stays put");
    reportedMissing_ = true;
    return;
  }

  if (round::ClipperHeld() || !input.pointerHeld()) {
    ifTwoTouchDown = false;
    underFinger_ = false;
    if (rectMouseDot) rectMouseDot->SetAnchoredPosition({0, 0});
  } else if (pointer.y > kTouchPadZone * e.screenSize().y) {
    FollowFinger(*clipper, pointer);
  } else if (ifTwoTouchDown) {
    Creep(*clipper, pointer);
  } else {
    ifTwoTouchDown = true;
    dotMousePos = lastMousePos = Vec3(pointer, 0);
    underFinger_ = false;
    // Shown by the next tick's creep, so it does not flash at its old place.
    if (!clipper->activeSelf()) clipper->SetAnchoredPosition(RestingPlace(*clipper));
  }

  if (input.pointerReleased())
    if (auto* collider = clipper->Get<engine::CircleCollider2D>()) collider->SetEnabled(true);
}

void MouseManager::FollowFinger(SceneObject& clipper, Vec2 pointer) {
  engine::Engine& e = engine();
  ifTwoTouchDown = false;
  clipper.SetActive(true);
  Vec2 local;
  if (canvas) engine::ScreenToLocalPoint(canvas->object(), pointer, &e.mainCamera(), local);
  clipper.SetLocalPosition({local.x, local.y, 0});
  // The turn mixes a world point with a canvas-local position, and that is
  // kept: under the game's camera the mix leans the clipper away from the
  // middle of the screen, the way a hand holding it from below would.
  const Vec3 world = e.mainCamera().ScreenToWorld({pointer.x, pointer.y, 0});
  const Vec3 d = world - clipper.localPosition();
  clipper.SetRotation(std::atan2(d.y, d.x - 10) * kRadToDeg - 90);
  // A jump under the finger cuts nothing on the way.
  if (!underFinger_)
    if (auto* collider = clipper.Get<engine::CircleCollider2D>()) collider->Teleported();
  underFinger_ = true;
}

void MouseManager::Creep(SceneObject& clipper, Vec2 pointer) {
  clipper.SetActive(true);
  underFinger_ = false;
  Vec3 at = clipper.localPosition();
  Vec2 moved = at.xy() + (pointer - lastMousePos.xy()).Normalized() * kTouchPadStep;
  // Held inside the container, which covers the screen.
  if (SceneObject* parent = clipper.parent()) {
    const engine::Rect bounds = parent->rect();
    moved = {std::clamp(moved.x, bounds.min.x, bounds.max().x), std::clamp(moved.y, bounds.min.y, bounds.max().y)};
  }
  clipper.SetLocalPosition({moved.x, moved.y, at.z});
  if (rectMouseDot) rectMouseDot->SetAnchoredPosition((pointer - dotMousePos.xy()).Normalized() * kDotReach);
  lastMousePos = Vec3(pointer, 0);
}

}  // namespace game
