#include "game/scenes/LevelBuilder.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/io/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "game/levels/LevelManager.h"
#include "game/levels/VIPAnimation.h"
#include "game/scenes/VipBuilder.h"
#include "game/ui/CoinAnimation.h"

namespace game {

using engine::SceneObject;
using engine::Vec2;

namespace {

// The track's glow: the track's picture, warmer.
constexpr engine::Color kGlow{1, 0.78f, 0.35f, 0};

void AddClip(SceneObject& element, const char* name) {
  auto& animation = element.Add<engine::Animation>();
  // When the clip does not load, the element keeps an Animation without a clip and the build goes
  // on.
  if (auto clip = engine::LoadClip(name)) animation.AddClip(std::move(clip));
}

// A hidden copy-sized picture over `element`, the pose its clip starts from.
SceneObject& Over(Composer& c, SceneObject& element, std::string_view sprite, const char* name,
                  engine::Color color = engine::Color::White()) {
  SceneObject& o = c.Image(element, sprite, {0, 0}, kCentre, element.size(), name);
  auto& image = o.Require<engine::Image>();
  image.color = color;
  image.color.a = 0;
  image.pointerTarget = false;
  o.SetActive(false);
  return o;
}

}  // namespace

void RegisterCoinTemplate(engine::Engine& e, const LayoutData& data) {
  e.RegisterTemplate(LevelManager::kCoinTemplate, [data](SceneObject& root) {
    Composer c(root.engine(), data);
    auto& image = root.Add<engine::Image>();
    image.sprite = c.Sprite("hud/coin_pulse");
    image.pointerTarget = false;
    image.ApplyNativeSize();
    if (image.sprite) root.SetPivot(image.sprite->pivot());
    root.SetAnchors({0, 0}, {0, 0});
    root.Add<CoinAnimation>().coinSprite = c.Sprite("hud/coin_collected");
  });
}

void AddLevelRowClips(Composer& c, const HudParts& hud) {
  if (!hud.levelParents || hud.levelChildren.size() != 5) {
    engine::log::Error("game scene: the level row needs its track and four dots");
    return;
  }
  // All five children are checked before the first change, so a row with a gap is left wholly
  // undecorated, not half done.
  for (SceneObject* child : hud.levelChildren)
    if (!child) {
      engine::log::Error("game scene: the level row lacks a dot");
      return;
    }
  SceneObject& track = *hud.levelChildren[0];
  track.SetName("Track");
  if (auto el = c.data().Element("play", "levelRow/children/0")) Over(c, track, el->sprite, "Glow", kGlow);
  // Child 0 is the track, so the dots are children 1 to 4, and the same index names their layout
  // entries.
  for (std::size_t i = 1; i < 5; ++i) {
    auto el = c.data().Element("play", "levelRow/children/" + std::to_string(i));
    SceneObject& dot = *hud.levelChildren[i];
    Over(c, dot, el && !el->alternate.empty() ? el->alternate : el->sprite, "Lit");
    // Dots 1, 2 and 3 share one clip; dot 4 is the big one with its own.
    AddClip(dot, i < 4 ? "dotAnimation" : "bigdotAnimation");
  }
  AddClip(*hud.levelParents, "LevelAnimation");
}

LevelParts BuildLevelLoop(Composer& c, SceneObject& canvas, SceneObject& customers, const HudParts& hud) {
  engine::Engine& e = c.engine();
  LevelParts p;
  // Nobody in the chair yet: a sign where customers stand, that leaves as the
  // first one comes. It is drawn over that customer while it slides away, so
  // it keeps to the shirt, below the hair and the tutorial's finger.
  SceneObject& placeholder = c.Panel(customers, "Placeholder");
  if (SceneObject* sign = c.Element(placeholder, "play", "placeholder", {0, 0}, 1, kBottomLeft)) {
    sign->SetName("Sign");
    sign->Require<engine::Image>().pointerTarget = false;
    c.ElementText(placeholder, "play", "placeholder", c.data().String("play", "placeholder/suggested"), {0, 0},
                  c.textColor(), 1, kBottomLeft);
  }
  p.placeholder = &placeholder;

  AddLevelRowClips(c, hud);

  // Coins share the gold panel's space (a group at the canvas's bottom-left)
  // and draw over the HUD.
  SceneObject& coins = c.Group(canvas, "Coins", {0, 0}, kBottomLeft);
  if (hud.root) coins.SetSiblingIndex(hud.root->siblingIndex() + 1);
  p.coins = &coins;

  if (SceneObject* lose = c.Element(canvas, "play", "loseText", {0, 0}, 1, kBottomLeft)) {
    lose->SetName("LoseText");
    // Bold white lettering outlined dark on a red banner: it has to read at a
    // glance while it grows and fades.
    auto el = c.data().Element("play", "loseText");
    const Vec2 at = el->pos.value_or(Vec2{540, 620});
    AddOutlinedText(*lose, kLoseMessage, el->textSize > 0 ? el->textSize : 92, el->text.value_or(at) - at,
                    engine::Color::White(), c.textColor(), c.data().Number("play", "loseText/outline").value_or(7),
                    kCentre);
    lose->SetActive(false);
    p.loseText = lose;
  }
  VipParts vip = BuildVip(c, canvas);
  vip.root->Add<VIPAnimation>();
  vip.root->SetActive(false);
  p.vip = vip.root;

  SceneObject& object = e.CreateObject("LevelManager");
  LevelManager& level = object.Add<LevelManager>();
  level.levelParents = hud.levelParents;
  if (hud.levelText) level.levelText = hud.levelText->Get<engine::Text>();
  level.loseText = p.loseText;
  level.vipAnimation = p.vip;
  level.initObj = p.placeholder;
  level.coinParent = p.coins;
  p.levelManager = &object;
  return p;
}

}  // namespace game
