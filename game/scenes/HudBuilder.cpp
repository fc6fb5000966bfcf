#include "game/scenes/HudBuilder.h"

#include "engine/io/Log.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"

namespace game {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// The layout gives the meter's parts in screen positions, so the root's position and scale are
// handed on with each of them. Without a root position nothing is built and the meter's parts stay
// null.
void BuildMeter(Composer& c, SceneObject& parent, float reading, HudParts& p) {
  const LayoutData& d = c.data();
  auto root = d.Element("play", "meter/root");
  if (!root || !root->pos) return;
  const Vec2 at = *root->pos;
  const float scale = root->scale;
  SceneObject& meter = c.Group(parent, "Progress", at, kBottomLeft, scale);
  p.meter = &meter;
  c.Element(meter, "play", "meter/frame", at, scale);
  // Sits at the meter's origin without a scale of its own, so the icons can use the same position
  // and scale as the frame.
  SceneObject& icons = c.Group(meter, "Icons", {0, 0});
  p.sadIcon = c.Element(icons, "play", "meter/sadIcon", at, scale);
  p.happyIcon = c.Element(icons, "play", "meter/happyIcon", at, scale);
  auto bar = d.Element("play", "meter/bar");
  // The frame and icons stay even when the bar cannot be placed.
  if (!bar || !bar->localPos) return;
  const float holderScale = d.Number("play", "meter/bar/holderScale").value_or(1);
  SceneObject& holder = c.Group(meter, "BarHolder", *bar->localPos, kCentre, holderScale);
  p.barHolder = &holder;
  // The height comes from the sprite, or is 140 when the manifest lacks it. The width is the
  // reading itself: 417.5 shows a half-full bar, as 835 is full.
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
    // The limit is inclusive: with litLevelChild 2, children 0, 1 and 2 are lit. A child that
    // names no alternate sprite keeps its normal one.
    bool on = el && !el->alternate.empty() && static_cast<int>(i) <= look.litLevelChild;
    // Null results are pushed too, so an index here stays equal to the index in the layout's list.
    p.levelChildren.push_back(
        c.Element(row, "play", path, at, 1, kCentre, on ? std::string_view(el->alternate) : std::string_view()));
  }
  // Label and text hang on the HUD and not on the row, hence the parent position of {0, 0}. Both
  // come from the same layout element.
  p.levelLabel = c.Element(parent, "play", "levelRow/label", {0, 0}, 1, kBottomLeft);
  p.levelText = c.ElementText(parent, "play", "levelRow/label", look.levelText, {0, 0}, Color::White(), 1, kBottomLeft);
}

// A Button widget on a placed element (nothing when the layout lacked it).
SceneObject* WithButton(SceneObject* o) {
  if (o) o->Add<engine::Button>();
  return o;
}

// A setting fold-out: a button the size of its picture, the picture on child 0.
SceneObject* FoldOut(Composer& c, SceneObject& parent, std::string_view path, bool open) {
  auto el = c.data().Element("hud", path);
  const SpriteInfo* info = el ? c.data().Sprite(el->sprite) : nullptr;
  if (!el || !el->pos || !info) {
    engine::log::Warn("layout: no fold-out button at hud/" + std::string(path));
    return nullptr;
  }
  SceneObject& button = c.Group(parent, std::string(path), *el->pos, kBottomLeft);
  button.SetAnchoredSize(info->size);
  button.SetPivot(info->pivot);
  button.Add<engine::Button>();
  c.Image(button, el->sprite, info->size * info->pivot, kBottomLeft, std::nullopt, "Icon");
  button.SetActive(open);
  return &button;
}

void BuildButtons(Composer& c, SceneObject& parent, const HudLook& look, HudParts& p) {
  SceneObject& root = c.Group(parent, "Buttons", {0, 0}, kBottomLeft);
  p.buttons = &root;
  p.btnSettings = WithButton(c.Element(root, "hud", "btnSettings", {0, 0}, 1, kBottomLeft));
  p.vibrationBtn = FoldOut(c, root, "vibrationBtn", look.settingsOpen);
  p.soundBtn = FoldOut(c, root, "soundBtn", look.settingsOpen);
  p.btnShop = WithButton(c.Element(root, "hud", "btnShop", {0, 0}, 1, kBottomLeft));
  p.btnCollection = WithButton(c.Element(root, "hud", "btnCollection", {0, 0}, 1, kBottomLeft));
  if (p.btnCollection) {
    // Children of the elements they belong to, placed about the parent's pivot.
    const Vec2 at = *c.data().Element("hud", "btnCollection")->pos;
    if (SceneObject* fill = c.Element(*p.btnCollection, "hud", "btnCollection/loveFill", at, 1, kCentre)) {
      p.loveFill = fill;
      auto& image = fill->Require<engine::Image>();
      image.type = engine::Image::Type::Filled;
      image.fillMethod = engine::Image::FillMethod::Vertical;
      image.fillAmount = look.loveFill;
      image.pointerTarget = false;
    }
  }
  // Beside the buttons' root, not in it: the HUD's fade would take its
  // background and coin along while it peeks in for a coin.
  p.goldPanel = c.Element(parent, "hud", "goldPanel", {0, 0}, 1, kBottomLeft);
  if (p.goldPanel) {
    // The coin and the count ride with the panel when it slides away.
    const Vec2 at = *c.data().Element("hud", "goldPanel")->pos;
    p.goldCoin = c.Element(*p.goldPanel, "hud", "goldPanel/coin", at, 1, kCentre);
    p.coinText = c.ElementText(*p.goldPanel, "hud", "goldPanel", look.coinText, at, Color::White(), 1, kCentre);
  }
}

}  // namespace

HudParts BuildHud(Composer& c, SceneObject& canvas, const HudLook& look) {
  HudParts p;
  // At the canvas's bottom-left corner with no offset, so layout positions apply to direct
  // children as they are.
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
  BuildButtons(c, hud, look, p);
  return p;
}

HudComponents AddHudComponents(Composer& c, const HudParts& p) {
  HudComponents h;
  // The icon shows the switch's state: the "off" picture (a line through it)
  // while vibration or sound is off, which is what the fold-out's field
  // for a false switch (shockOn, soundOn: press to turn it on) holds.
  if (p.vibrationBtn) {
    h.shockSettingBtn = &p.vibrationBtn->Add<ShockSettingBtn>();
    h.shockSettingBtn->shockOn = c.Sprite("hud/vibration_off");
    h.shockSettingBtn->shockOff = c.Sprite("hud/vibration_on");
  }
  if (p.soundBtn) {
    h.soundSettingBtn = &p.soundBtn->Add<SoundSettingBtn>();
    h.soundSettingBtn->soundOn = c.Sprite("hud/sound_off");
    h.soundSettingBtn->soundOff = c.Sprite("hud/sound_on");
  }

  if (!p.buttons || !p.vibrationBtn || !p.soundBtn || !p.goldPanel) {
    engine::log::Warn("layout: the HUD lacks a fold-out or the gold panel; it neither hides nor shows");
  } else {
    h.uiButtonMng = &p.buttons->Add<UIButtonMng>();
    h.uiButtonMng->shockBtn = p.vibrationBtn->Get<engine::Button>();
    h.uiButtonMng->soundBtn = p.soundBtn->Get<engine::Button>();
    h.uiButtonMng->goldPanle = p.goldPanel;
  }
  if (!p.btnSettings || !h.soundSettingBtn || !h.shockSettingBtn) return h;

  engine::Ref<SoundSettingBtn> sound(h.soundSettingBtn);
  engine::Ref<SceneObject> vibration(p.vibrationBtn), soundObj(p.soundBtn);
  p.btnSettings->Require<engine::Button>().onClick.AddListener([sound, vibration, soundObj] {
    if (!sound || !vibration || !soundObj) return;
    sound->SettingBtnOnClick(*vibration);
    sound->SettingBtnOnClick(*soundObj);
  });
  return h;
}

}  // namespace game
