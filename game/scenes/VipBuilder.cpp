#include "game/scenes/VipBuilder.h"

#include <string>

namespace game {

using engine::SceneObject;
using engine::Vec2;

VipParts BuildVip(Composer& c, SceneObject& canvas, bool shown) {
  const LayoutData& d = c.data();
  VipParts p;
  const Vec2 at = d.Point("vip", "root/pos").value_or(Vec2{540, 1100});
  SceneObject& root = c.Group(canvas, "VIP", at, kBottomLeft);
  p.root = &root;
  for (std::size_t i = 0; i < d.Count("vip", "children"); ++i) {
    const std::string path = "children/" + std::to_string(i);
    SceneObject* child = c.Element(root, "vip", path, at);
    // The streaks rest off to the side and sweep in when the banner plays.
    if (auto rest = d.Point("vip", path + "/anchored"); child && rest) child->SetAnchoredPosition(*rest);
    if (child && i < kVipHiddenChildren) child->SetActive(shown);
    p.children.push_back(child);
  }
  return p;
}

}  // namespace game
