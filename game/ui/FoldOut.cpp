/*
 * Animates fold-out buttons with tweens on their images and their x position. Open chains a timed
 * tween onto a zero-length one, while Close runs slide and fade together and deactivates the
 * button through FadeImages' callback.
 */
#include "game/ui/FoldOut.h"

#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/tween/Tween.h"

namespace game::foldout {

void FadeImages(engine::SceneObject& root, float alpha, float duration, std::function<void()> done) {
  for (engine::Image* image : root.GetInChildren<engine::Image>()) {
    auto fade = engine::tween::Fade(*image, alpha, duration);
    // Each fade gets `done`, so three images run it three times and a subtree without images never
    // does.
    if (done) fade.OnComplete(done);
  }
}

void Open(engine::SceneObject& button, float restX, float duration) {
  for (engine::Image* image : button.GetInChildren<engine::Image>()) {
    engine::Ref<engine::Image> ref(image);
    // Chaining makes the fade-in start from alpha 0.
    engine::tween::Fade(*image, 0, 0).OnComplete([ref, duration] {
      if (ref) engine::tween::Fade(*ref, 1, duration);
    });
  }
  engine::Ref<engine::SceneObject> ref(button);
  engine::tween::AnchorPosX(button, restX - 100, 0).OnComplete([ref, restX, duration] {
    if (ref) engine::tween::AnchorPosX(*ref, restX, duration);
  });
}

void Close(engine::SceneObject& button, float restX, float duration) {
  engine::tween::AnchorPosX(button, restX + 100, duration);
  engine::Ref<engine::SceneObject> ref(button);
  FadeImages(button, 0, duration, [ref] {
    if (ref) ref->SetActive(false);
  });
}

}  // namespace game::foldout
