/*
 * Lays out the win panel from the layout's winPanel screen, then attaches its logic. BuildWinPanel
 * makes the objects and shows or hides the offer parts as the WinPanelLook asks, which is enough
 * for a still picture of the panel. AddWinPanelComponents takes the resulting WinPanelParts, hands
 * them to a ScreenshotManager on the root and switches the panel off. The card's parts hang under
 * the body, while the mask sits on the canvas beside the root and the heart directly under the
 * root.
 */
#include "game/scenes/WinPanelBuilder.h"

#include "engine/io/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "game/ui/CueOnShow.h"
#include "game/ui/ShopToggle.h"

namespace game {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// A group at the element's place, children laid out about its centre; `size`
// (the sprite's, by default) is its rectangle, for a button's presses.
SceneObject* Holder(Composer& c, SceneObject& body, Vec2 bodyAt, const std::string& path, bool button) {
  auto el = c.data().Element("winPanel", path);
  if (!el || !el->pos) {
    engine::log::Warn("layout: no placed sprite at winPanel/" + path);
    return nullptr;
  }
  // Layout positions are on the canvas, so the body's own is subtracted: an element at (540, 400)
  // in a body at (540, 960) lands at (0, -560) from its centre.
  SceneObject& g = c.Group(body, path, *el->pos - bodyAt, kCentre);
  if (const SpriteInfo* info = c.data().Sprite(el->sprite)) g.SetAnchoredSize(info->size);
  if (button) g.Add<engine::Button>().pressTint = true;
  return &g;
}

}  // namespace

WinPanelParts BuildWinPanel(Composer& c, SceneObject& canvas, const WinPanelLook& look) {
  const LayoutData& d = c.data();
  const Color white = Color::White();
  WinPanelParts p;
  p.mask = c.Element(canvas, "winPanel", "mask", {0, 0}, 1, kBottomLeft);
  if (p.mask) {
    p.mask->SetName("WinMask");
    // Invisible: the photo is taken while it is up.
    p.mask->Require<engine::Image>().color = Color::Clear();
  }
  SceneObject& root = c.Panel(canvas, "WinPanel");
  p.root = &root;
  // The body's own picture is the shade over the scene behind the card, so it
  // draws first; it appears (and fades) with the card, after the photo is taken.
  p.body = c.Element(root, "winPanel", "dim", {0, 0}, 1, kBottomLeft);
  // Everything below hangs on the body or comes after it, so those parts stay null and
  // AddWinPanelComponents will refuse the panel.
  if (!p.body) return p;
  SceneObject& body = *p.body;
  body.SetName("Body");
  body.Require<engine::Image>().pointerTarget = false;
  // Reading the element without a test leans on c.Element having just made the body from it; only
  // the position has a fallback.
  const Vec2 at = d.Element("winPanel", "dim")->pos.value_or(Vec2{540, 960});
  if (SceneObject* card = c.Element(body, "winPanel", "body", at)) card->SetName("Card");

  p.ribbon = c.Element(body, "winPanel", "ribbon", at);
  if (auto ribbon = d.Element("winPanel", "ribbon"); ribbon && ribbon->text)
    p.ribbonText = PassPresses(&AddOutlinedText(body, ribbon->suggested, ribbon->textSize, *ribbon->text - at, white,
                                                c.textColor(), 5, kCentre));
  p.photoFrame = c.Element(body, "winPanel", "photoFrame", at);
  if (auto el = d.Element("winPanel", "photo"); el && el->pos)
    p.photo = &c.Raw(body, look.photo, *el->pos - at, el->size.value_or(Vec2{600, 600}), kCentre);
  p.starCounter = c.Element(body, "winPanel", "starCounter", at);
  p.starText = PassPresses(c.ElementText(body, "winPanel", "starCounter", look.stars, at, white, 1, kCentre));
  p.heartTarget = c.Element(body, "winPanel", "heartTarget", at);

  const bool offered = look.offer == "free" || look.offer == "ad";
  if ((p.skinIcon = Holder(c, body, at, "skinIcon", false))) {
    // Holder found a position for this element, so it can be read directly; the frame and icon are
    // placed relative to it.
    const Vec2 icon = *d.Element("winPanel", "skinIcon")->pos;
    p.skinIconFrame = c.Element(*p.skinIcon, "winPanel", "skinIcon", icon, 1, kCentre);
    if (auto el = d.Element("winPanel", "skinIcon/icon"); el && el->pos)
      p.skinIconImage = &c.Image(*p.skinIcon, look.skinIcon, *el->pos - icon, kCentre, el->size, "Icon");
    p.skinIcon->SetActive(offered);
  }
  // Fills the two parts through the references; without a placed element both stay null. The
  // picture takes no presses, so that they reach the holder, which carries the Button.
  auto button = [&](const char* name, SceneObject*& btn, SceneObject*& text, bool shown) {
    if (!(btn = Holder(c, body, at, name, true))) return;
    const Vec2 pos = *d.Element("winPanel", name)->pos;
    if (SceneObject* image = c.Element(*btn, "winPanel", name, pos, 1, kCentre))
      image->Require<engine::Image>().pointerTarget = false;
    text = PassPresses(c.ElementText(*btn, "winPanel", name, d.String("winPanel", std::string(name) + "/suggested"),
                                     pos, white, 1, kCentre));
    btn->SetActive(shown);
  };
  // An offer of "free" shows the first button, "ad" the second, and either brings the skin icon
  // and the next level button. "none" hides them all; any other word leaves just the next level
  // button.
  button("firstADSBtn", p.firstADSBtn, p.firstADSText, look.offer == "free");
  button("nextADSBtn", p.nextADSBtn, p.nextADSText, look.offer == "ad");
  button("nextLevelBtn", p.nextLevelBtn, p.nextLevelText, look.offer != "none");
  if ((p.getSkinPanel = Holder(c, body, at, "getSkinPanel", false))) {
    const Vec2 plate = *d.Element("winPanel", "getSkinPanel")->pos;
    c.Element(*p.getSkinPanel, "winPanel", "getSkinPanel", plate, 1, kCentre);
    if (auto el = d.Element("winPanel", "getSkinPanel/icon"); el && el->pos)
      p.getSkinIcon = &c.Image(*p.getSkinPanel, look.skinIcon, *el->pos - plate, kCentre, el->size, "Icon");
    p.getSkinText =
        PassPresses(c.ElementText(*p.getSkinPanel, "winPanel", "getSkinPanel",
                                  d.String("winPanel", "getSkinPanel/suggested"), plate, c.textColor(), 1, kCentre));
    p.getSkinPanel->SetActive(look.granted);
  }

  // Placed under the root rather than the body, so its position needs no shift, and made after the
  // body so that it draws over the card.
  p.heart = c.Element(root, "winPanel", "heart", {0, 0}, 1, kBottomLeft);
  if (p.heart) {
    p.heart->SetName("Heart");
    p.heart->Require<engine::Image>().pointerTarget = false;
    p.heart->SetActive(false);
  }
  return p;
}

ScreenshotManager* AddWinPanelComponents(const WinPanelParts& p, const std::vector<ShopToggle*>& shopEntries,
                                         SceneObject* clippers, engine::Image* loveFill) {
  // Tested before anything is added. The ribbon, photo frame, star counter picture, button labels
  // and icon pictures are not used here, so they may be null.
  if (!p.root || !p.mask || !p.body || !p.photo || !p.starText || !p.heartTarget || !p.heart || !p.skinIcon ||
      !p.firstADSBtn || !p.nextADSBtn || !p.nextLevelBtn || !p.getSkinPanel) {
    engine::log::Warn("layout: the win panel lacks a part; it does not open");
    return nullptr;
  }
  auto& panel = p.root->Add<ScreenshotManager>();
  panel.photo = p.photo->Get<engine::RawImage>();
  panel.heartObj = p.heart;
  panel.heartTarget = p.heartTarget;
  panel.scheduleBtnImg = loveFill;
  // Nothing is filtered out, so an index into shopToggles matches the one in shopEntries.
  for (ShopToggle* entry : shopEntries) panel.shopToggles.emplace_back(entry);
  panel.starText = p.starText->Get<engine::Text>();
  panel.mask = p.mask;
  panel.firstADSBtn = p.firstADSBtn->Get<engine::Button>();
  panel.nextADSBtn = p.nextADSBtn->Get<engine::Button>();
  panel.nextLevelBtn = p.nextLevelBtn->Get<engine::Button>();
  panel.skinIcon = p.skinIcon;
  panel.getSkinPanel = p.getSkinPanel;
  p.getSkinPanel->Add<CueOnShow>();
  panel.mouse = clippers;
  // Overrides whatever the look had shown, so the panel starts closed. The mask needs its own call
  // because it is not under the root; the heart is already off.
  for (SceneObject* o : {p.skinIcon, p.firstADSBtn, p.nextADSBtn, p.nextLevelBtn, p.getSkinPanel, p.mask})
    o->SetActive(false);
  p.root->SetActive(false);
  return &panel;
}

}  // namespace game
