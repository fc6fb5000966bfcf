#pragma once
// An eyebrow, eyelid or mouth image of a customer's face: Refresh shows the
// resting step (3) of the customer's set for its face area. Assembly calls
// Refresh once the customer's sets are drawn.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "game/play/FaceArea.h"

namespace game {

class InitSprite : public engine::Copyable<InitSprite> {
 public:
  engine::Ref<engine::Image> image;
  FaceArea faceArea = FaceArea::Eyebrow;

  InitSprite() = default;
  explicit InitSprite(FaceArea area) : faceArea(area) {}

  /// Takes its own image.
  void OnCreate() override;
  /// Shows step 3 of the nearest customer's set for `faceArea`, at its native size.
  void Refresh();
  void RemapReferences(const engine::CopyMap& map) override { map.Remap(image); }
};

}  // namespace game
