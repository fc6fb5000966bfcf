#include "game/scenes/CustomerBuilder.h"

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/Image.h"
#include "game/play/CollisionManager.h"
#include "game/play/EyeMoveWithMouse.h"
#include "game/play/HairLayouts.h"
#include "game/play/HumanManager.h"
#include "game/play/InitSprite.h"

namespace game {

using engine::SceneObject;
using engine::Vec2;

namespace {

// Parts are found by their short names ("Head", "Face", "Cloth").
SceneObject* Named(SceneObject* part, const char* name) {
  if (part) part->SetName(name);
  return part;
}

// An eye image inside a holder that stands at the eye's rest point: the eye
// moves within the holder and returns to its local origin.
SceneObject* Eye(Composer& c, SceneObject& face, const char* name, SceneObject* image) {
  if (!image) return nullptr;
  SceneObject& holder = c.Group(face, name, image->anchoredPosition());
  image->SetParent(&holder, false);
  image->SetAnchoredPosition({0, 0});
  image->SetName("Eye");
  return image;
}

}  // namespace

CustomerParts BuildCustomer(Composer& c, SceneObject& parent, const CustomerLook& look) {
  engine::Engine& e = c.engine();
  const LayoutData& d = c.data();
  CustomerParts m;
  const Vec2 centre = d.Point("play", "customer/headCentre").value_or(Vec2{540, 1080});
  SceneObject& group = c.Group(parent, "HeadGroup", centre, kBottomLeft);
  // Most of a customer holds still while the player cuts: a software frame
  // keeps its picture and draws again only where dots go, bits fly, eyes move.
  group.Add<engine::CachedLayer>();
  m.group = &group;
  m.head = Named(c.Element(group, "play", "customer/Head", centre), "Head");
  if (!look.hair.empty()) m.hair = e.Instantiate(HairLayoutPath(look.hair), &group);
  // The game's offset of a hair layout in the head group.
  if (m.hair) m.hair->SetAnchoredPosition(kHairAnchor);
  m.body = Named(c.Element(group, "play", "customer/Body", centre, 1, kCentre, look.body), "Body");
  SceneObject* face = Named(c.Element(group, "play", "customer/Face", centre), "Face");
  m.face = face;
  if (!face) return m;
  const Vec2 faceAt = d.Element("play", "customer/Face")->pos.value_or(centre);
  m.nose = Named(c.Element(*face, "play", "customer/Nose", faceAt), "Nose");
  m.cloth = Named(c.Element(*face, "play", "customer/Cloth", faceAt, 1, kCentre, look.cloth), "Cloth");
  m.eyeL = Eye(c, *face, "EyeL", c.Element(*face, "play", "customer/EyeL", faceAt, 1, kCentre, look.eyes));
  m.eyeR = Eye(c, *face, "EyeR", c.Element(*face, "play", "customer/EyeR", faceAt, 1, kCentre, look.eyes));
  if (!look.moustache.empty()) m.moustache = e.Instantiate(HairLayoutPath(look.moustache), face);
  if (m.moustache) {
    m.moustache->SetLocalScale({kMoustacheScale, kMoustacheScale, 1});
    m.moustache->SetAnchoredPosition(kMoustacheAnchor);
  }
  SceneObject& brows = c.Group(*face, "Eyebrows", {0, 0});
  m.eyebrows = &brows;
  m.browL = Named(c.Element(brows, "play", "customer/BrowL", faceAt, 1, kCentre, look.brows), "BrowL");
  m.browR = Named(c.Element(brows, "play", "customer/BrowR", faceAt, 1, kCentre, look.brows), "BrowR");
  SceneObject& lids = c.Group(*face, "Eyelids", {0, 0});
  m.eyelids = &lids;
  m.lidL = Named(c.Element(lids, "play", "customer/LidL", faceAt, 1, kCentre, look.lids), "LidL");
  m.shineL = Named(c.Element(lids, "play", "customer/EyeShineL", faceAt), "EyeShineL");
  m.lidR = Named(c.Element(lids, "play", "customer/LidR", faceAt, 1, kCentre, look.lids), "LidR");
  m.shineR = Named(c.Element(lids, "play", "customer/EyeShineR", faceAt), "EyeShineR");
  m.mouth = Named(c.Element(*face, "play", "customer/Mouth", faceAt, 1, kCentre, look.mouth), "Mouth");
  return m;
}

namespace {

// The height of the hint clip's sweep above the hint's place.
constexpr float kHintSweepHeight = 180;

void BuildCustomerTemplate(const LayoutData& data, SceneObject& root, int tutorial) {
  Composer c(root.engine(), data);
  root.SetAnchors({0, 0}, {1, 1});
  root.SetAnchoredSize({0, 0});
  CustomerLook look;
  look.hair = tutorial < 0 ? std::string() : "Tutorial" + std::to_string(tutorial);
  const CustomerParts m = BuildCustomer(c, root, look);
  HumanManager& human = root.Add<HumanManager>();
  human.headGroup = m.group;
  human.hairCountTrans = m.hair;
  human.eyebrowImageParent = m.eyebrows;
  human.eyelidImageParent = m.eyelids;
  if (m.mouth) human.mouseImage = m.mouth->Get<engine::Image>();
  human.imageTrue = c.Sprite("hair/marker_true");
  human.imageFalse = c.Sprite("hair/marker_false");
  for (SceneObject* brow : {m.browL, m.browR})
    if (brow) brow->Add<InitSprite>(FaceArea::Eyebrow);
  for (SceneObject* lid : {m.lidL, m.lidR})
    if (lid) lid->Add<InitSprite>(FaceArea::Eyelid);
  if (m.mouth) m.mouth->Add<InitSprite>(FaceArea::Mouth);
  for (SceneObject* eye : {m.eyeL, m.eyeR})
    if (eye) eye->Add<EyeMoveWithMouse>();
  if (tutorial < 0) return;
  // The clip sweeps the finger from (-160, 180) to (160, 180) of the hint's
  // place: the hint stands so that the sweep crosses the middle of the hair to cut.
  const Vec2 centre = data.Point("play", "customer/headCentre").value_or(Vec2{540, 1080});
  Vec2 middle{0, kHintSweepHeight};
  if (m.hair && m.hair->childCount() > kTrueHairGroup && m.hair->Child(kTrueHairGroup).childCount() > 0) {
    const SceneObject& cut = m.hair->Child(kTrueHairGroup);
    Vec2 sum;
    for (const auto& dot : cut.children()) sum += dot->anchoredPosition();
    middle = m.hair->anchoredPosition() + sum / static_cast<float>(cut.childCount());
  }
  SceneObject& hint = c.Group(root, "TutorialHint", centre + middle - Vec2{0, kHintSweepHeight}, kBottomLeft);
  c.Image(hint, "play/hint_finger", {0, 0}, kCentre, std::nullopt, "Finger");
  engine::Animation& animation = hint.Add<engine::Animation>();
  if (auto clip = engine::LoadClip("TutorialHint")) animation.AddClip(std::move(clip));
  animation.playAutomatically = true;
  hint.SetActive(false);
}

}  // namespace

void DecorateHairDot(SceneObject& dot, Hair kind, const std::shared_ptr<engine::Sprite>& bit) {
  dot.Add<CollisionManager>(kind);
  // Dots of a scaled layout (the moustache) are sized in its units; so are their bits.
  const float s = dot.anchoredSize().x / kHairDotSize;
  engine::ParticleSystem& burst = dot.Add<engine::ParticleSystem>();
  burst.sprite = bit;
  burst.burstCount = 10;
  burst.lifetime = kHairBitSeconds;
  burst.minStartSpeed = 140 * s;
  burst.maxStartSpeed = 420 * s;
  burst.minStartSize = 10 * s;
  burst.maxStartSize = 20 * s;
  burst.gravity = {0, -1500 * s};
}

void RegisterCustomerTemplates(engine::Engine& e, const LayoutData& data) {
  Composer c(e, data);
  std::shared_ptr<engine::Sprite> bit = c.Sprite("hair/hair_bit");
  RegisterHairLayoutTemplates(e, [bit](SceneObject& dot, Hair kind) { DecorateHairDot(dot, kind, bit); });
  e.RegisterTemplate(std::string(kCustomerTemplate),
                     [data](SceneObject& root) { BuildCustomerTemplate(data, root, -1); });
  for (int k = 0; k < kTutorialCustomers; ++k)
    e.RegisterTemplate(std::string(kCustomerTemplate) + std::to_string(k),
                       [data, k](SceneObject& root) { BuildCustomerTemplate(data, root, k); });
}

}  // namespace game
