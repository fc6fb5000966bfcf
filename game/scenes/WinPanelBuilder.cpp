#include "game/scenes/WinPanelBuilder.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

WinPanelParts BuildWinPanel(Composer& c, SceneObject& canvas, const WinPanelLook& look) {
  const LayoutData& d = c.data();
  const Color white = Color::White();
  WinPanelParts p;
  SceneObject& root = c.Panel(canvas, "WinPanel");
  p.root = &root;
  p.mask = c.Element(root, "winPanel", "mask", {0, 0}, 1, kBottomLeft);
  p.body = c.Element(root, "winPanel", "body", {0, 0}, 1, kBottomLeft);
  p.ribbon = c.Element(root, "winPanel", "ribbon", {0, 0}, 1, kBottomLeft);
  if (auto ribbon = d.Element("winPanel", "ribbon"); ribbon && ribbon->text)
    p.ribbonText = &AddOutlinedText(root, ribbon->suggested, ribbon->textSize, *ribbon->text, white, c.textColor(), 5,
                                    kBottomLeft);
  p.photoFrame = c.Element(root, "winPanel", "photoFrame", {0, 0}, 1, kBottomLeft);
  if (auto el = d.Element("winPanel", "photo"); el && el->pos)
    p.photo = &c.Raw(root, look.photo, *el->pos, el->size.value_or(Vec2{600, 600}), kBottomLeft);
  p.starCounter = c.Element(root, "winPanel", "starCounter", {0, 0}, 1, kBottomLeft);
  p.starText = c.ElementText(root, "winPanel", "starCounter", look.stars, {0, 0}, white, 1, kBottomLeft);
  p.heartTarget = c.Element(root, "winPanel", "heartTarget", {0, 0}, 1, kBottomLeft);
  p.skinIconFrame = c.Element(root, "winPanel", "skinIcon", {0, 0}, 1, kBottomLeft);
  if (auto icon = d.Element("winPanel", "skinIcon/icon"); icon && icon->pos)
    p.skinIcon = &c.Image(root, look.skinIcon, *icon->pos, kBottomLeft, icon->size);
  auto button = [&](const char* name, SceneObject*& btn, SceneObject*& text) {
    btn = c.Element(root, "winPanel", name, {0, 0}, 1, kBottomLeft);
    text = c.ElementText(root, "winPanel", name, d.String("winPanel", std::string(name) + "/suggested"), {0, 0}, white,
                         1, kBottomLeft);
  };
  button("firstADSBtn", p.firstADSBtn, p.firstADSText);
  button("nextLevelBtn", p.nextLevelBtn, p.nextLevelText);
  return p;
}

}  // namespace game
