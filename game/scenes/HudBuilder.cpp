#include "game/scenes/HudBuilder.h"

#include "engine/render/Image.h"

namespace game {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

void BuildMeter(Composer& c, SceneObject& parent, float reading, HudParts& p) {
  const LayoutData& d = c.data();
  auto root = d.Element("play", "meter/root");
  if (!root || !root->pos) return;
  const Vec2 at = *root->pos;
  const float scale = root->scale;
  SceneObject& meter = c.Group(parent, "Progress", at, kBottomLeft, scale);
  p.meter = &meter;
  c.Element(meter, "play", "meter/frame", at, scale);
  SceneObject& icons = c.Group(meter, "Icons", {0, 0});
  p.sadIcon = c.Element(icons, "play", "meter/sadIcon", at, scale);
  p.happyIcon = c.Element(icons, "play", "meter/happyIcon", at, scale);
  auto bar = d.Element("play", "meter/bar");
  if (!bar || !bar->localPos) return;
  const float holderScale = d.Number("play", "meter/bar/holderScale").value_or(1);
  SceneObject& holder = c.Group(meter, "BarHolder", *bar->localPos, kCentre, holderScale);
  p.barHolder = &holder;
  const float height = d.Sprite(bar->sprite) ? d.Sprite(bar->sprite)->size.y : 140;
  p.bar = &c.Image(holder, bar->sprite, {0, 0}, kCentre, Vec2{reading, height}, "Bar");
}

void BuildLevelRow(Composer& c, SceneObject& parent, const HudLook& look, HudParts& p) {
  const LayoutData& d = c.data();
  const Vec2 at = d.Point("play", "levelRow/levelParents/pos").value_or(Vec2{735, 1690});
  SceneObject& row = c.Group(parent, "LevelParents", at, kBottomLeft);
  p.levelParents = &row;
  for (std::size_t i = 0; i < d.Count("play", "levelRow/children"); ++i) {
    std::string path = "levelRow/children/" + std::to_string(i);
    auto el = d.Element("play", path);
    bool on = el && !el->alternate.empty() && static_cast<int>(i) <= look.litLevelChild;
    p.levelChildren.push_back(
        c.Element(row, "play", path, at, 1, kCentre, on ? std::string_view(el->alternate) : std::string_view()));
  }
  p.levelLabel = c.Element(parent, "play", "levelRow/label", {0, 0}, 1, kBottomLeft);
  p.levelText = c.ElementText(parent, "play", "levelRow/label", look.levelText, {0, 0}, Color::White(), 1, kBottomLeft);
}

// A fold-out setting button: its icon is child 0 (the switch shows its state
// there), over the same sprite on the button, which takes the presses.
SceneObject* FoldOut(Composer& c, SceneObject& parent, std::string_view path) {
  SceneObject* button = c.Element(parent, "hud", path, {0, 0}, 1, kBottomLeft);
  if (!button) return nullptr;
  const auto& image = button->Require<engine::Image>();
  SceneObject& icon = c.engine().CreateObject("Icon", button);
  icon.SetSizeDelta(button->sizeDelta());
  icon.SetPivot(button->pivot());
  auto& shown = icon.Add<engine::Image>();
  shown.sprite = image.sprite;
  shown.raycastTarget = false;
  return button;
}

void BuildButtons(Composer& c, SceneObject& parent, const HudLook& look, HudParts& p) {
  p.btnShop = c.Element(parent, "hud", "btnShop", {0, 0}, 1, kBottomLeft);
  p.btnCollection = c.Element(parent, "hud", "btnCollection", {0, 0}, 1, kBottomLeft);
  if (SceneObject* fill = c.Element(parent, "hud", "btnCollection/loveFill", {0, 0}, 1, kBottomLeft)) {
    p.loveFill = fill;
    auto& image = fill->Require<engine::Image>();
    image.type = engine::Image::Type::Filled;
    image.fillMethod = engine::Image::FillMethod::Vertical;
    image.fillAmount = look.loveFill;
  }
  p.btnSettings = c.Element(parent, "hud", "btnSettings", {0, 0}, 1, kBottomLeft);
  p.vibrationBtn = FoldOut(c, parent, "vibrationBtn");
  p.soundBtn = FoldOut(c, parent, "soundBtn");
  for (SceneObject* b : {p.vibrationBtn, p.soundBtn})
    if (b) b->SetActive(look.settingsOpen);
  p.goldPanel = c.Element(parent, "hud", "goldPanel", {0, 0}, 1, kBottomLeft);
  if (!p.goldPanel) return;
  // The coin and the count ride on the panel when it slides away.
  const Vec2 panel = c.data().Element("hud", "goldPanel")->pos.value_or(Vec2{});
  const Vec2 centre = panel + (Vec2{0.5f, 0.5f} - p.goldPanel->pivot()) * p.goldPanel->sizeDelta();
  p.goldCoin = c.Element(*p.goldPanel, "hud", "goldPanel/coin", centre);
  p.coinText = c.ElementText(*p.goldPanel, "hud", "goldPanel", look.coinText, centre, Color::White());
}

}  // namespace

HudParts BuildHud(Composer& c, SceneObject& canvas, const HudLook& look) {
  HudParts p;
  SceneObject& hud = c.Group(canvas, "HUD", {0, 0}, kBottomLeft);
  p.root = &hud;
  BuildMeter(c, hud, look.meter, p);
  BuildLevelRow(c, hud, look, p);
  p.touchpad = c.Element(hud, "play", "touchpad", {0, 0}, 1, kBottomLeft);
  // The dot is the indicator's child at its centre: its anchored position is
  // its offset from there, and showing or hiding the indicator takes it along.
  if (p.touchpad) {
    const Vec2 pad = c.data().Element("play", "touchpad")->pos.value_or(Vec2{});
    p.touchpadDot = c.Element(*p.touchpad, "play", "touchpad/dot", pad, 1, kCentre);
  }
  p.coinPulse = c.Element(hud, "play", "coin", {0, 0}, 1, kBottomLeft);
  SceneObject& buttons = c.Group(hud, "Buttons", {0, 0}, kBottomLeft);
  p.buttons = &buttons;
  BuildButtons(c, buttons, look, p);
  return p;
}

}  // namespace game
