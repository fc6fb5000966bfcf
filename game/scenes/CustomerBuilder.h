#pragma once
// A customer as the game assembles it, placed from the customer section of
// the layout ("play/customer/..."). The tree, in sibling order:
//
//   HeadGroup       at headCentre, a CachedLayer
//     Head
//     <hair>        an instance of the hair layout (sibling kCustomerHairIndex)
//     Body
//     Face
//       Nose, Cloth, EyeL, EyeR (holders at the eyes' rest points, each
//                   with the eye image "Eye" at its origin)
//       <moustache> an instance of the moustache layout (sibling kFaceMoustacheIndex), if any
//       Eyebrows    BrowL, BrowR
//       Eyelids     LidL, EyeShineL, LidR, EyeShineR
//       Mouth
//
// Later siblings draw over earlier ones: the hair goes behind the body and
// the face, the moustache under the brows, lids and mouth.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/play/Hair.h"
#include "game/scenes/Composer.h"
#include "game/scenes/LayoutData.h"

namespace game {

/// The hair layout's place among the head group's children.
inline constexpr std::size_t kCustomerHairIndex = 1;
/// The moustache layout's place among Face's children.
inline constexpr std::size_t kFaceMoustacheIndex = 4;
/// Where a hair layout sits in the head group.
inline constexpr engine::Vec2 kHairAnchor{0, 1};

/// Which hair and sprites a customer wears; an empty sprite name keeps the
/// layout's own sprite, an empty moustache means none.
struct CustomerLook {
  std::string hair = "Hair1";  // a stored hair layout name (HairLayoutNames()), or empty for none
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
  engine::SceneObject* eyeL = nullptr;  // the eye images (their parents are the holders)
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

/// The resource path of the customer assembled at random; the tutorial
/// customers' paths add the position in the level, "Human(Next)0".."Human(Next)4".
inline constexpr std::string_view kCustomerTemplate = "Human(Next)";
/// Tutorial customers: one per position in the tutorial level.
inline constexpr int kTutorialCustomers = 5;
/// Seconds a cut dot's burst of hair bits lasts (the dot goes 0.5 s after its cut).
inline constexpr float kHairBitSeconds = 0.45f;

/// Gives a hair dot of a layout template what play needs: its CollisionManager
/// and a burst of hair bits (the `bit` sprite, sized for the layout's scale),
/// which assembly tints in the dot's colour.
void DecorateHairDot(engine::SceneObject& dot, Hair kind, const std::shared_ptr<engine::Sprite>& bit);

/// Registers the hair layouts with decorated dots and the six customer templates:
///   "Human(Next)"     root (HumanManager) > HeadGroup as BuildCustomer makes it,
///                     without hair: assembly loads a layout at sibling 1;
///   "Human(Next)0".."Human(Next)4"
///                     the same with the stored layout "Hair/Tutorial<k>" at
///                     sibling 1, and root child 1 "TutorialHint": the finger
///                     playing the "TutorialHint" clip over the head, kept
///                     inactive until the customer has arrived.
/// Each root stretches over its parent; the eyebrow, eyelid and mouth images
/// carry InitSprite, the eyes EyeMoveWithMouse.
void RegisterCustomerTemplates(engine::Engine& engine, const LayoutData& data);

}  // namespace game
