#include "game/scenes/CustomerBuilder.h"

#include "game/play/HairLayouts.h"

namespace game {

using engine::SceneObject;
using engine::Vec2;

CustomerParts BuildCustomer(Composer& c, SceneObject& parent, const CustomerLook& look) {
  engine::Engine& e = c.engine();
  const LayoutData& d = c.data();
  CustomerParts m;
  const Vec2 centre = d.Point("play", "customer/headCentre").value_or(Vec2{540, 1080});
  SceneObject& group = c.Group(parent, "HeadGroup", centre, kBottomLeft);
  m.group = &group;
  m.head = c.Element(group, "play", "customer/Head", centre);
  m.hair = e.Instantiate(HairLayoutPath(look.hair), &group);
  // The game's offset of a hair layout in the head group.
  if (m.hair) m.hair->SetAnchoredPosition({0, 1});
  m.body = c.Element(group, "play", "customer/Body", centre, 1, kCentre, look.body);
  SceneObject* face = c.Element(group, "play", "customer/Face", centre);
  m.face = face;
  if (!face) return m;
  const Vec2 faceAt = d.Element("play", "customer/Face")->pos.value_or(centre);
  m.nose = c.Element(*face, "play", "customer/Nose", faceAt);
  m.cloth = c.Element(*face, "play", "customer/Cloth", faceAt, 1, kCentre, look.cloth);
  m.eyeL = c.Element(*face, "play", "customer/EyeL", faceAt, 1, kCentre, look.eyes);
  m.eyeR = c.Element(*face, "play", "customer/EyeR", faceAt, 1, kCentre, look.eyes);
  if (!look.moustache.empty()) m.moustache = e.Instantiate(HairLayoutPath(look.moustache), face);
  if (m.moustache) {
    m.moustache->SetLocalScale({kMoustacheScale, kMoustacheScale, 1});
    m.moustache->SetAnchoredPosition(kMoustacheAnchor);
  }
  SceneObject& brows = c.Group(*face, "Eyebrows", {0, 0});
  m.eyebrows = &brows;
  m.browL = c.Element(brows, "play", "customer/BrowL", faceAt, 1, kCentre, look.brows);
  m.browR = c.Element(brows, "play", "customer/BrowR", faceAt, 1, kCentre, look.brows);
  SceneObject& lids = c.Group(*face, "Eyelids", {0, 0});
  m.eyelids = &lids;
  m.lidL = c.Element(lids, "play", "customer/LidL", faceAt, 1, kCentre, look.lids);
  m.shineL = c.Element(lids, "play", "customer/EyeShineL", faceAt);
  m.lidR = c.Element(lids, "play", "customer/LidR", faceAt, 1, kCentre, look.lids);
  m.shineR = c.Element(lids, "play", "customer/EyeShineR", faceAt);
  m.mouth = c.Element(*face, "play", "customer/Mouth", faceAt, 1, kCentre, look.mouth);
  return m;
}

}  // namespace game
