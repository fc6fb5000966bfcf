#include "game/scenes/ShopBuilder.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

ShopParts BuildShop(Composer& c, SceneObject& canvas, const ShopLook& look) {
  const LayoutData& d = c.data();
  const Color white = Color::White();
  ShopParts p;
  SceneObject& root = c.Panel(canvas, "Shop");
  p.root = &root;
  p.panel = c.Element(root, "shop", "panel", {0, 0}, 1, kBottomLeft);
  if (auto title = d.Element("shop", "title"); title && title->text)
    p.title = &c.Label(root, title->suggested, *title->text, title->textSize, c.textColor(), kBottomLeft);
  p.close = c.Element(root, "shop", "close", {0, 0}, 1, kBottomLeft);
  for (std::string tab : {"tabEpic", "tabCommon"}) {
    auto el = d.Element("shop", tab);
    if (!el) continue;
    bool on = tab == (look.page == "epic" ? "tabEpic" : "tabCommon");
    SceneObject* t =
        c.Element(root, "shop", tab, {0, 0}, 1, kBottomLeft, on ? std::string_view(el->alternate) : std::string_view());
    (tab == "tabEpic" ? p.tabEpic : p.tabCommon) = t;
    c.Element(root, "shop", tab + "/icon", {0, 0}, 1, kBottomLeft);
    if (el->text) c.Label(root, el->suggested, *el->text, 40, on ? white : c.textColor(), kBottomLeft);
  }
  Vec2 origin;
  SceneObject* view = c.Viewport(root, "shop", origin);
  p.viewport = view;
  if (!view) return p;
  const auto icon = d.Element("shop", "entryParts/icon");
  for (std::size_t i = 0; i < d.Count("shop", "entries"); ++i) {
    const std::string path = "entries/" + std::to_string(i);
    if (d.String("shop", path + "/page") != look.page) continue;
    auto at = d.Point("shop", path + "/posWhenShown");
    if (!at) continue;
    const int clipper = static_cast<int>(d.Number("shop", path + "/clipper").value_or(static_cast<float>(i)));
    const bool unlocked = clipper < look.unlockedBelow;
    SceneObject& entry = c.Group(*view, "Entry" + std::to_string(clipper), *at - origin, kBottomLeft);
    p.entries.push_back(&entry);
    if (clipper == look.selected) c.Element(entry, "shop", "entryParts/highlight", {0, 0});
    c.Image(entry, d.String("shop", path + "/bg"), {0, 0});
    if (icon && icon->localPos)
      c.Image(entry, d.String("shop", unlocked ? path + "/icon" : "entryParts/icon/locked"), *icon->localPos, kCentre,
              icon->size);
    if (clipper == look.selected) c.Element(entry, "shop", "entryParts/check", {0, 0});
  }
  // The epic page is the first, the common page the second.
  const std::size_t shownDot = look.page == "epic" ? 0 : 1;
  for (std::size_t i = 0; i < d.Count("shop", "pageDots"); ++i) {
    const std::string path = "pageDots/" + std::to_string(i);
    auto el = d.Element("shop", path);
    bool on = i == shownDot;
    p.pageDots.push_back(c.Element(root, "shop", path, {0, 0}, 1, kBottomLeft,
                                   on && el ? std::string_view(el->alternate) : std::string_view()));
  }
  p.buy = c.Element(root, "shop", "buy", {0, 0}, 1, kBottomLeft);
  p.buyText = c.ElementText(root, "shop", "buy", d.String("shop", "buy/suggested"), {0, 0}, white, 1, kBottomLeft);
  return p;
}

}  // namespace game
