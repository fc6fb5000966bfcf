/*
 * Hangs sixteen clipper skins under one container stretched over the canvas, made in order so that
 * k names the same clipper as child, as sprite in the layout's list and as entry of the returned
 * skins.
 */
#include "game/scenes/ClipperBuilder.h"

#include <string>

#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Image.h"
#include "game/play/MouseBehavior.h"
#include "game/play/MouseManager.h"

namespace game {

using engine::SceneObject;

ClipperParts BuildClippers(Composer& c, SceneObject& canvas, int inUse) {
  engine::Engine& e = c.engine();
  ClipperParts p;
  SceneObject& container = e.CreateObject("Mouse", &canvas);
  container.SetAnchors({0, 0}, {1, 1});
  container.SetAnchoredSize({0, 0});
  p.container = &container;
  std::vector<std::string> sprites = c.data().List("clippers");
  const engine::Vec2 start = MouseManager::RestingPlace(container);
  for (int k = 0; k < kClipperCount; ++k) {
    // A list shorter than sixteen is filled by name: with 3 entries, skin 3 takes
    // clipper/clipper3.
    const std::string sprite =
        k < static_cast<int>(sprites.size()) ? sprites[k] : "clipper/clipper" + std::to_string(k);
    SceneObject& skin = c.Image(container, sprite, start, kBottomLeft, std::nullopt, "Mouse" + std::to_string(k));
    skin.SetTag("Mouse");
    skin.Require<engine::Image>().pointerTarget = false;  // the finger's presses go to what lies below
    auto& collider = skin.Add<engine::CircleCollider2D>();
    collider.radius = kClipperRadius;
    collider.mover = true;
    skin.Add<MouseBehavior>();
    // An inUse outside 0 to 15 matches no skin and leaves them all inactive.
    skin.SetActive(k == inUse);
    p.skins.push_back(&skin);
  }
  return p;
}

}  // namespace game
