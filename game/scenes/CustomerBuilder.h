#pragma once
// A customer as the game assembles it, placed from the customer section of
// the layout ("play/customer/..."). The tree, in sibling order:
//
//   HeadGroup       at headCentre
//     Head
//     <hair>        an instance of the hair layout (sibling kCustomerHairIndex)
//     Body
//     Face
//       Nose, Cloth, EyeL, EyeR
//       <moustache> an instance of the moustache layout (sibling kFaceMoustacheIndex), if any
//       Eyebrows    BrowL, BrowR
//       Eyelids     LidL, EyeShineL, LidR, EyeShineR
//       Mouth
//
// Later siblings draw over earlier ones: the hair goes behind the body and
// the face, the moustache under the brows, lids and mouth.

#include <cstddef>
#include <string>

#include "engine/core/SceneObject.h"
#include "game/scenes/Composer.h"

namespace game {

/// The hair layout's place among the head group's children.
inline constexpr std::size_t kCustomerHairIndex = 1;
/// The moustache layout's place among Face's children.
inline constexpr std::size_t kFaceMoustacheIndex = 4;

/// Which hair and sprites a customer wears; an empty sprite name keeps the
/// layout's own sprite, an empty moustache means none.
struct CustomerLook {
  std::string hair = "Hair1";  // a stored hair layout name (HairLayoutNames())
  std::string moustache;       // a stored moustache layout name, or empty
  std::string body, cloth, eyes, brows, lids, mouth;
};

/// What BuildCustomer made; a part the layout or the templates lack is null.
struct CustomerParts {
  engine::SceneObject* group = nullptr;
  engine::SceneObject* head = nullptr;
  engine::SceneObject* hair = nullptr;
  engine::SceneObject* body = nullptr;
  engine::SceneObject* face = nullptr;
  engine::SceneObject* nose = nullptr;
  engine::SceneObject* cloth = nullptr;
  engine::SceneObject* eyeL = nullptr;
  engine::SceneObject* eyeR = nullptr;
  engine::SceneObject* moustache = nullptr;
  engine::SceneObject* eyebrows = nullptr;
  engine::SceneObject* browL = nullptr;
  engine::SceneObject* browR = nullptr;
  engine::SceneObject* eyelids = nullptr;
  engine::SceneObject* lidL = nullptr;
  engine::SceneObject* shineL = nullptr;
  engine::SceneObject* lidR = nullptr;
  engine::SceneObject* shineR = nullptr;
  engine::SceneObject* mouth = nullptr;
};

/// Builds a customer under `parent` (a canvas-wide object anchored at its
/// bottom-left). The hair templates must be registered
/// (RegisterHairLayoutTemplates).
CustomerParts BuildCustomer(Composer& composer, engine::SceneObject& parent, const CustomerLook& look);

}  // namespace game
