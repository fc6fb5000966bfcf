/*
 * Puts a face image into its neutral look: it walks up to the customer and takes the sprite from
 * the set its face area selects.
 */
#include "game/play/InitSprite.h"

#include "engine/core/SceneObject.h"
#include "game/play/HumanManager.h"

namespace game {

void InitSprite::OnCreate() { image = object().Get<engine::Image>(); }

void InitSprite::Refresh() {
  HumanManager* human = object().GetInParents<HumanManager>();
  if (!human || !image) return;
  const SpriteList* set = nullptr;
  switch (faceArea) {
    case FaceArea::Eyebrow:
      set = &human->eyebrowSprites;
      break;
    case FaceArea::Eyelid:
      set = &human->eyelidSprites;
      break;
    case FaceArea::Mouth:
      set = &human->mouths;
      break;
  }
  // Index 3 needs four sprites; with fewer the image stays as it is.
  if (!set || set->size() <= 3) return;
  image->sprite = (*set)[3];
  image->ApplyNativeSize();
}

}  // namespace game
