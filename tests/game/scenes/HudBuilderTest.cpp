// The HUD as the game scene builds it from the layout: its buttons work
// through the pointer, it hides without taking the meter along, and where it
// rests it covers no hair of any stored layout, nor the clipper at its start,
// nor the touch pad.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/io/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/testing/TestDriver.h"
#include "game/play/HairLayouts.h"
#include "game/scenes/HudBuilder.h"
#include "game/state/GameStatics.h"
#include "game/ui/AudioManager.h"

namespace game {
namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;

const std::string kAssets = SNIP_TEST_ASSET_DIR;

// A layout element's rectangle on the reference screen.
Rect Placed(const LayoutData& d, std::string_view screen, std::string_view path) {
  // A path names an element only when it can be placed: a missing element, position or sprite
  // gives an empty rectangle. Callers therefore check that the width is above 0 before they trust
  // a result, as an empty rectangle would pass the overlap checks too easily.
  auto el = d.Element(screen, path);
  const SpriteInfo* info = el ? d.Sprite(el->sprite) : nullptr;
  if (!el || !el->pos || !info) return {};
  // The element's own size wins over the sprite's, and the scale applies to either. The position
  // is where the pivot sits, so the corner is size * pivot before it: width 100, pivot 0.5 and x
  // 540 give a left edge at 490.
  const Vec2 size = el->size.value_or(info->size) * el->scale;
  return {*el->pos - size * info->pivot, size};
}

// Clamps the point into the rectangle to get its nearest point, so a point inside has distance 0.
// For x and y both from 0 to 10, the point (13, 4) clamps to (10, 4) and the distance is 3.
float DistanceToRect(Vec2 p, const Rect& r) {
  const Vec2 q{std::clamp(p.x, r.min.x, r.max().x), std::clamp(p.y, r.min.y, r.max().y)};
  return engine::Distance(p, q);
}

// Strict comparisons: rectangles that only share an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// Paths in the layout's "hud" screen, not object names. An element added to the HUD is checked
// against the hair only if it is listed here.
const char* const kHudElements[] = {"btnSettings", "vibrationBtn", "soundBtn", "btnShop", "btnCollection", "goldPanel"};

TEST(HudLayout, TheHudCoversNoHairNoClipperAtItsStartAndNoTouchPad) {
  engine::assets::SetRoot(kAssets);
  const LayoutData d = LayoutData::LoadBuilt();
  ASSERT_TRUE(d.hasLayout() && d.hasManifest());

  // The clipper hangs from its blade at the start point.
  const SpriteInfo* clipper = d.Sprite("clipper/clipper0");
  ASSERT_TRUE(clipper);
  const Vec2 start = *d.Point("play", "clipperStart");
  const Rect clipperRect{start - clipper->size * clipper->pivot, clipper->size};
  const Rect pad = Placed(d, "play", "touchpad");
  ASSERT_GT(pad.size.x, 0);

  std::vector<std::pair<std::string, Vec2>> hair;  // every dot on the screen, by layout
  for (const std::string& layout : HairLayoutNames()) {
    if (layout.starts_with("Moustache")) continue;  // on the face, far from the HUD
    std::string error;
    auto loaded = LoadHairLayout(engine::assets::Path("hair/layouts/" + layout + ".json"), error);
    ASSERT_TRUE(loaded) << error;
    // Both lists count, since a dot of either kind is drawn at its place on the screen and could
    // lie under a button.
    for (const auto* list : {&loaded->trueDots, &loaded->falseDots})
      for (Vec2 local : *list) hair.emplace_back(layout, loaded->frame.ToScreen(local));
  }
  for (const char* name : kHudElements) {
    SCOPED_TRACE(name);
    const Rect r = Placed(d, "hud", name);
    ASSERT_GT(r.size.x, 0);
    EXPECT_FALSE(Overlap(r, clipperRect));
    // The pad is taken as a circle as wide as its rectangle, so a button may reach into the empty
    // corners but not within the radius of the centre.
    EXPECT_GT(DistanceToRect(pad.center(), r), pad.size.x / 2) << "over the touch pad";
    // Dots are circles too: their centre has to stay more than half a dot from the button. ASSERT
    // ends the test at the first hit instead of printing thousands of them.
    for (const auto& [layout, dot] : hair) ASSERT_GT(DistanceToRect(dot, r), kHairDotSize / 2) << layout;
  }
  // Without dots the loop above would pass with nothing checked.
  EXPECT_GT(hair.size(), 10000u);
}

// Builds only the HUD on a camera canvas, with an AudioManager for the sound switch to act on, and
// no other part of the play screen. Tests read the built objects from hud and the components from
// parts.
class HudBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The switches and the Instance pointers are static and outlive a test, so they are reset
    // before the build and again in TearDown, which runs while the engine still exists.
    ResetGameStatics();
    engine::assets::SetRoot(kAssets);
    data = LayoutData::LoadBuilt();
    engine::Engine::BuildScope scope(engine);
    SceneObject& canvas = CreateCanvas(engine, engine::Canvas::Mode::Camera);
    SceneObject& sounds = engine.CreateObject("AudioManager");
    auto& audio = sounds.Add<AudioManager>();
    audio.audioSourceOne = &engine.CreateObject("One", &sounds).Add<engine::AudioSource>();
    audio.audioSourceTwo = &engine.CreateObject("Two", &sounds).Add<engine::AudioSource>();
    audio.audioSourceThree = &engine.CreateObject("Three", &sounds).Add<engine::AudioSource>();
    Composer c(engine, data);
    hud = BuildHud(c, canvas, {.meter = 417});
    parts = AddHudComponents(c, hud);
  }
  void TearDown() override { ResetGameStatics(); }

  // The layout position serves both as the point to tap and as the anchored position expected of
  // the object.
  Vec2 At(const char* name) { return *data.Element("hud", name)->pos; }
  // The icon is the image on the switch's first child. Its sprite is named by the full asset path,
  // which is why the tests compare it with assets::Path.
  std::string IconOf(SceneObject& foldOut) { return foldOut.Child(0).Require<engine::Image>().sprite->name; }
  float Alpha(SceneObject& o) { return o.Require<engine::Image>().color.a; }

  engine::TestDriver driver;
  // Bound to the driver's engine, so driver has to stay declared before it: members are
  // initialised in order of declaration.
  engine::Engine& engine = driver.engine();
  LayoutData data;
  HudParts hud;
  HudComponents parts;
};

TEST_F(HudBuilderTest, TheSettingsButtonFoldsOutSwitchesThatShowTheirState) {
  EXPECT_EQ(UIButtonMng::Instance.Get(), parts.uiButtonMng);
  // The icon is already right while the switch is still folded away.
  EXPECT_EQ(IconOf(*hud.vibrationBtn), engine::assets::Path("art/hud/vibration_off.png"));
  EXPECT_FALSE(hud.vibrationBtn->activeSelf());
  driver.Tap(At("btnSettings"));
  // Gives the fold-out time to end, as the position below is compared exactly.
  driver.Step(60);
  ASSERT_TRUE(hud.vibrationBtn->activeSelf());
  ASSERT_TRUE(hud.soundBtn->activeSelf());
  EXPECT_EQ(hud.soundBtn->anchoredPosition(), At("soundBtn"));

  driver.Tap(At("vibrationBtn"));
  EXPECT_TRUE(ShockSettingBtn::shock);
  EXPECT_EQ(IconOf(*hud.vibrationBtn), engine::assets::Path("art/hud/vibration_on.png"));
  driver.Tap(At("soundBtn"));
  EXPECT_FALSE(SoundSettingBtn::sound);
  // Switching the sound off works through the volume of the audio source, so the AudioManager has
  // to be there.
  EXPECT_EQ(AudioManager::Instance->audioSourceThree->volume, 0);
  EXPECT_EQ(IconOf(*hud.soundBtn), engine::assets::Path("art/hud/sound_off.png"));

  driver.Tap(At("btnSettings"));
  driver.Step(60);
  EXPECT_FALSE(hud.vibrationBtn->activeSelf());
  EXPECT_FALSE(hud.soundBtn->activeSelf());
}

TEST_F(HudBuilderTest, HidingTakesTheButtonsAndTheGoldPanelNotTheMeter) {
  const Vec2 text = hud.coinText->position().xy();
  parts.uiButtonMng->HideAllBtn();
  driver.Step(31);
  for (SceneObject* o : {hud.btnShop, hud.btnCollection, hud.loveFill, hud.btnSettings}) {
    SCOPED_TRACE(o->name());
    EXPECT_EQ(Alpha(*o), 0);
  }
  // The gold panel slides away whole instead of fading (it peeks in whole).
  for (SceneObject* o : {hud.bar, hud.sadIcon, hud.levelLabel, hud.touchpad, hud.goldPanel, hud.goldCoin}) {
    SCOPED_TRACE(o->name());
    EXPECT_EQ(Alpha(*o), 1);
  }
  EXPECT_EQ(hud.goldPanel->anchoredPosition().x, At("goldPanel").x + 864);
  EXPECT_GT(hud.coinText->position().x, text.x) << "the count rides with the panel";
  driver.Tap(At("btnSettings"));
  EXPECT_FALSE(hud.soundBtn->activeSelf()) << "a hidden settings button opens nothing";
}

// A coin collected while the HUD is hidden brings the gold panel in for a
// moment: background, coin and count all show, where it rests when shown.
TEST_F(HudBuilderTest, TheGoldPanelPeeksInWholeWhileTheHudIsHidden) {
  parts.uiButtonMng->HideAllBtn();
  driver.Step(31);
  parts.uiButtonMng->ShowCoinPanel();
  driver.Step(29);  // nearly in: the way out starts once it is
  EXPECT_NEAR(hud.goldPanel->anchoredPosition().x, At("goldPanel").x, 2);
  for (SceneObject* o : {hud.goldPanel, hud.goldCoin}) {
    SCOPED_TRACE(o->name());
    EXPECT_EQ(Alpha(*o), 1);
  }
  EXPECT_EQ(hud.coinText->Require<engine::Text>().color.a, 1);
  EXPECT_EQ(Alpha(*hud.btnShop), 0) << "the rest of the HUD stays hidden";
  driver.Step(40);
  EXPECT_EQ(hud.goldPanel->anchoredPosition().x, At("goldPanel").x + 500) << "and it slides out again";
}

// Built from a layout that lacks every part (a wrong or damaged art folder in
// a tool or a test), the HUD is an empty group with nothing dereferenced.
TEST(HudWithoutLayout, BuildsAndWiresNothingItLacks) {
  ResetGameStatics();
  engine::TestDriver driver;
  const LayoutData empty;
  {
    engine::Engine::BuildScope scope(driver.engine());
    SceneObject& canvas = CreateCanvas(driver.engine(), engine::Canvas::Mode::Camera);
    Composer c(driver.engine(), empty);
    const HudParts hud = BuildHud(c, canvas, {});
    EXPECT_TRUE(hud.root && !hud.btnSettings && !hud.goldPanel && !hud.vibrationBtn);
    const HudComponents made = AddHudComponents(c, hud);
    EXPECT_FALSE(made.uiButtonMng || made.shockSettingBtn || made.soundSettingBtn);
  }
  driver.Step(2);
  ResetGameStatics();
}

}  // namespace
}  // namespace game
