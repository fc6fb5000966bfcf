// The HUD and its two setting fold-outs, pressed through the pointer path.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/testing/TestDriver.h"
#include "engine/ui/Button.h"
#include "game/state/GameStatics.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ShockSettingBtn.h"
#include "game/ui/SoundSettingBtn.h"
#include "game/ui/UIButtonMng.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;

// The tests recognise an icon by its sprite name. Each on and off icon also gets its own width, so
// a size check shows which sprite set the native size.
std::shared_ptr<engine::Sprite> Icon(const char* name, int width) {
  auto texture = std::make_shared<engine::Texture>(width, 40, engine::TextureFormat::RGBA32);
  auto sprite = engine::Sprite::Create(texture);
  sprite->name = name;
  return sprite;
}

// A HUD laid out in screen pixels from the bottom-left (the root stretches
// over the canvas, children are anchored at its bottom-left corner): a shop
// button, a settings button, a gold panel with a coin and a count, and the
// two fold-outs beside the settings button, closed.
class HudTest : public ::testing::Test {
 protected:
  // The screen size is a parameter so that a derived fixture can run the same HUD on another
  // screen.
  explicit HudTest(Vec2 screen = {1080, 1920}) : driver(engine::EngineConfig{.screenSize = screen}) {}

  void SetUp() override {
    // The two switches and the manager instances are static, so a press in one test would
    // otherwise change the starting values of the next.
    ResetGameStatics();
    engine::Engine::BuildScope scope(engine);
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.Add<engine::Canvas>();

    SceneObject& sounds = engine.CreateObject("AudioManager", &canvas);
    audio = &sounds.Add<AudioManager>();
    audio->audioSourceOne = &engine.CreateObject("One", &sounds).Add<engine::AudioSource>();
    audio->audioSourceTwo = &engine.CreateObject("Two", &sounds).Add<engine::AudioSource>();
    audio->audioSourceThree = &engine.CreateObject("Three", &sounds).Add<engine::AudioSource>();

    hud = &engine.CreateObject("HUD", &canvas);
    hud->SetAnchors({0, 0}, {1, 1});
    hud->SetAnchoredSize({0, 0});
    mng = &hud->Add<UIButtonMng>();
    shop = &Element("BtnShop", {100, 1500}, {120, 120}, hud).Add<engine::Button>();
    settings = &Element("BtnSettings", {100, 1200}, {120, 120}, hud).Add<engine::Button>();
    gold = &Element("GoldPanel", {890, 1560}, {300, 100}, hud);
    Element("Coin", {40, 50}, {60, 60}, gold);
    // The count has a Text but no Image, unlike the elements made by Element. The hiding test
    // relies on this to show that labels are not faded.
    SceneObject& count = engine.CreateObject("Count", gold);
    label = &count.Add<engine::Text>();
    label->text = "12";

    shockObj = &FoldOut("VibrationBtn", {235, 1200});
    shock = &shockObj->Add<ShockSettingBtn>();
    shock->shockOn = Icon("shockOn", 50);
    shock->shockOff = Icon("shockOff", 60);
    soundObj = &FoldOut("SoundBtn", {365, 1200});
    sound = &soundObj->Add<SoundSettingBtn>();
    sound->soundOn = Icon("soundOn", 70);
    sound->soundOff = Icon("soundOff", 80);

    mng->shockBtn = shockObj->Get<engine::Button>();
    mng->soundBtn = soundObj->Get<engine::Button>();
    mng->goldPanle = gold;
    // One SoundSettingBtn opens and closes both fold-outs: SettingBtnOnClick acts on the object it
    // is given, not on its own. The shock component takes no part in the folding.
    settings->onClick.AddListener([this] {
      sound->SettingBtnOnClick(*shockObj);
      sound->SettingBtnOnClick(*soundObj);
    });
  }
  void TearDown() override { ResetGameStatics(); }

  SceneObject& Element(const char* name, Vec2 at, Vec2 size, SceneObject* parent) {
    SceneObject& o = engine.CreateObject(name, parent);
    // With both anchors in the parent's bottom-left corner, the position of a direct child of the
    // HUD is also its screen position, so tests pass the same numbers to Tap.
    o.SetAnchors({0, 0}, {0, 0});
    o.SetAnchoredPosition(at);
    o.SetAnchoredSize(size);
    o.Add<engine::Image>();
    return o;
  }
  // A fold-out button: its own image and button, the icon at child 0, inactive.
  SceneObject& FoldOut(const char* name, Vec2 at) {
    SceneObject& o = Element(name, at, {110, 110}, hud);
    o.Add<engine::Button>();
    // Must be the first child added, because IconOf reads child 0. Its sprite name differs from
    // the four switch icons, which lets a test see that no press has replaced it yet.
    Element("Icon", {55, 55}, {64, 64}, &o).Require<engine::Image>().sprite = Icon("scene icon", 64);
    o.SetActive(false);
    return o;
  }

  engine::Image& IconOf(SceneObject& foldOut) { return foldOut.Child(0).Require<engine::Image>(); }
  float Alpha(SceneObject& o) { return o.Require<engine::Image>().color.a; }
  // A tap on an element's resting place (its x may be sliding meanwhile).
  void Tap(Vec2 at) { driver.Tap(at); }
  // Turns seconds into frames at 60 a second: 0.45 becomes 27 and 0.05 becomes 3. The added half
  // rounds to the nearest frame, so a product slightly below a whole number loses none.
  void Seconds(float s) { driver.Step(static_cast<int>(s * 60 + 0.5f)); }

  engine::TestDriver driver;
  engine::Engine& engine = driver.engine();
  AudioManager* audio = nullptr;
  SceneObject* hud = nullptr;
  UIButtonMng* mng = nullptr;
  engine::Button* shop = nullptr;
  engine::Button* settings = nullptr;
  SceneObject* gold = nullptr;
  engine::Text* label = nullptr;
  SceneObject* shockObj = nullptr;
  ShockSettingBtn* shock = nullptr;
  SceneObject* soundObj = nullptr;
  SoundSettingBtn* sound = nullptr;
};

TEST_F(HudTest, FreshLaunchHasSoundOnVibrationOffAndTheScenesIcons) {
  EXPECT_FALSE(ShockSettingBtn::shock);
  EXPECT_TRUE(SoundSettingBtn::sound);
  EXPECT_EQ(UIButtonMng::Instance.Get(), mng);
  // vector2 holds the gold panel's resting place, the position it has again after ShowAllBtn.
  EXPECT_EQ(mng->vector2, Vec2(890, 1560));
  Tap({100, 1200});  // opening does not refresh the icons
  Seconds(1);
  EXPECT_TRUE(shockObj->activeSelf());
  EXPECT_EQ(IconOf(*shockObj).sprite->name, "scene icon");
  EXPECT_EQ(IconOf(*soundObj).sprite->name, "scene icon");
}

TEST_F(HudTest, PressesFlipTheSwitchesAndShowTheIconOfTheNewValue) {
  Tap({100, 1200});
  Seconds(1);
  struct Step {
    Vec2 at;
    bool shockAfter, soundAfter;
    const char* shockIcon;
    const char* soundIcon;
    float volumes[3];
  };
  // The rows build on each other, each starting from the switches the row before left. A switch
  // that becomes true shows its Off sprite and one that becomes false its On sprite: the first
  // press sets shock to true and shows shockOff. An icon stays the scene's until its own button is
  // pressed, and the volumes follow the sound switch alone.
  const Step steps[] = {
      {{235, 1200}, true, true, "shockOff", "scene icon", {1, 1, 1.5f}},
      {{365, 1200}, true, false, "shockOff", "soundOn", {0, 0, 0}},
      {{235, 1200}, false, false, "shockOn", "soundOn", {0, 0, 0}},
      {{365, 1200}, false, true, "shockOn", "soundOff", {1, 1, 1.5f}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "press at " << s.at.x);
    Tap(s.at);
    EXPECT_EQ(ShockSettingBtn::shock, s.shockAfter);
    EXPECT_EQ(SoundSettingBtn::sound, s.soundAfter);
    EXPECT_EQ(IconOf(*shockObj).sprite->name, s.shockIcon);
    EXPECT_EQ(IconOf(*soundObj).sprite->name, s.soundIcon);
    EXPECT_EQ(audio->audioSourceOne->volume, s.volumes[0]);
    EXPECT_EQ(audio->audioSourceTwo->volume, s.volumes[1]);
    EXPECT_EQ(audio->audioSourceThree->volume, s.volumes[2]);
  }
  // Both icons started at 64 x 64, so these sizes show that a press also resizes the image to its
  // new sprite. The last presses left shockOn, 50 wide, and soundOff, 80 wide.
  EXPECT_EQ(IconOf(*shockObj).object().size(), Vec2(50, 40));  // the native size of shockOn
  EXPECT_EQ(IconOf(*soundObj).object().size(), Vec2(80, 40));
}

TEST_F(HudTest, OpeningSlidesInFromTheLeftAndClosingOutToTheRightOverEachButtonsDuration) {
  struct FoldOutCase {
    const char* name;
    SceneObject* obj;
    float rest;
    float duration;
  };
  // Opening runs from rest - 100 to rest and closing from rest to rest + 100. The sound button
  // goes 265, 365, 465 in 0.5 s a slide, the vibration button 135, 235, 335 in 0.7 s.
  const FoldOutCase cases[] = {{"vibration", shockObj, 235, 0.7f}, {"sound", soundObj, 365, 0.5f}};
  Tap({100, 1200});  // the press lands in the frame after the down
  for (const FoldOutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.obj->activeSelf());
    EXPECT_EQ(c.obj->anchoredPosition().x, c.rest - 100);
    EXPECT_EQ(Alpha(*c.obj), 0);
    EXPECT_EQ(IconOf(*c.obj).color.a, 0);
  }
  Seconds(0.5f);
  EXPECT_EQ(soundObj->anchoredPosition().x, 365);
  EXPECT_EQ(Alpha(*soundObj), 1);
  // After 0.5 s the sound button has arrived, but the vibration button still has 0.2 s of its
  // slide and fade left.
  EXPECT_LT(shockObj->anchoredPosition().x, 235);
  EXPECT_LT(Alpha(*shockObj), 1);
  Seconds(0.2f);
  EXPECT_EQ(shockObj->anchoredPosition().x, 235);
  EXPECT_EQ(IconOf(*shockObj).color.a, 1);

  Tap({100, 1200});
  Seconds(0.45f);
  EXPECT_TRUE(soundObj->activeSelf()) << "still fading out";
  Seconds(0.05f);
  // The object is deactivated only when its fade ends, at 0.5 s for sound and 0.7 s for vibration,
  // so an earlier check still finds it active.
  EXPECT_FALSE(soundObj->activeSelf());
  EXPECT_EQ(soundObj->anchoredPosition().x, 465);
  EXPECT_TRUE(shockObj->activeSelf());
  Seconds(0.2f);
  EXPECT_FALSE(shockObj->activeSelf());
  EXPECT_EQ(shockObj->anchoredPosition().x, 335);

  Tap({100, 1200});  // reopening starts again from the left, transparent
  for (const FoldOutCase& c : cases) {
    EXPECT_EQ(c.obj->anchoredPosition().x, c.rest - 100);
    EXPECT_EQ(Alpha(*c.obj), 0);
  }
}

TEST_F(HudTest, ASecondSettingsPressWhileSlidingInClosesFromWhereTheButtonIs) {
  Tap({100, 1200});
  Seconds(0.2f);
  const float midway = soundObj->anchoredPosition().x;
  // The slide runs from 265 to 365, so a position strictly between them proves that the second
  // press comes before the opening has ended.
  EXPECT_GT(midway, 265);
  EXPECT_LT(midway, 365);
  Tap({100, 1200});
  Seconds(0.1f);
  // The close carries on to the right from midway. Starting it again from either end of the
  // opening slide would not be a continuation of what is on screen.
  EXPECT_GT(soundObj->anchoredPosition().x, midway);
  EXPECT_LT(Alpha(*soundObj), 1);
  // Together with the 0.1 s above this is 0.8 s, longer than both closes. They still end at rest +
  // 100, so the target is fixed and not counted from where the press caught the button.
  Seconds(0.7f);
  EXPECT_FALSE(soundObj->activeSelf());
  EXPECT_FALSE(shockObj->activeSelf());
  EXPECT_EQ(soundObj->anchoredPosition().x, 465);
  EXPECT_EQ(shockObj->anchoredPosition().x, 335);
}

TEST_F(HudTest, HidingFadesImagesNotLabelsAndMakesEveryButtonUnclickable) {
  mng->HideAllBtn();
  Seconds(0.5f);
  // The coin, child 0 of the gold panel, is in the list because the fade must reach images nested
  // below the HUD's direct children.
  for (SceneObject* o : {&shop->object(), &settings->object(), gold, &gold->Child(0)}) {
    SCOPED_TRACE(o->name());
    EXPECT_EQ(Alpha(*o), 0);
  }
  EXPECT_EQ(label->color.a, 1);
  EXPECT_FALSE(shop->interactable);
  EXPECT_FALSE(settings->interactable);
  // The panel keeps its height and moves right by 0.8 of the screen width: 890 + 864 = 1754.
  EXPECT_EQ(gold->anchoredPosition(), Vec2(890 + 0.8f * 1080, 1560));
  Tap({100, 1200});  // a press on the hidden settings button opens nothing
  EXPECT_FALSE(shockObj->activeSelf());
  EXPECT_FALSE(soundObj->activeSelf());

  mng->ShowAllBtn();
  mng->ShowAllBtn();  // twice in a row: still shown
  Seconds(0.5f);
  EXPECT_EQ(Alpha(shop->object()), 1);
  EXPECT_TRUE(shop->interactable);
  EXPECT_EQ(gold->anchoredPosition(), Vec2(890, 1560));
  EXPECT_FALSE(shockObj->activeSelf()) << "showing the HUD opens no fold-out";
}

TEST_F(HudTest, HidingWithAFoldOutOpenFadesItInPlaceAndItStaysClosedWhenShownAgain) {
  Tap({100, 1200});
  Seconds(1);
  mng->HideAllBtn();
  // Hiding fades both fold-outs in 0.5 s, even the vibration button, whose own close takes 0.7 s.
  // That is why both are expected to be inactive after the next 0.05 s.
  Seconds(0.45f);
  EXPECT_TRUE(soundObj->activeSelf());
  EXPECT_EQ(soundObj->anchoredPosition().x, 365) << "it fades without the slide of its own close";
  Seconds(0.05f);
  EXPECT_FALSE(soundObj->activeSelf());
  EXPECT_FALSE(shockObj->activeSelf());
  mng->ShowAllBtn();
  Seconds(0.5f);
  EXPECT_FALSE(soundObj->activeSelf());
  EXPECT_FALSE(shockObj->activeSelf());

  // Reopened, the fold-outs answer presses again although the hide left their
  // buttons unclickable.
  Tap({100, 1200});
  Seconds(1);
  Tap({235, 1200});
  Tap({365, 1200});
  // Each switch was pressed once since the reset, so vibration goes from off to on and sound from
  // on to off. An unclickable button would have left its start value.
  EXPECT_TRUE(ShockSettingBtn::shock);
  EXPECT_FALSE(SoundSettingBtn::sound);
}

TEST_F(HudTest, TheGoldPanelPeeksInForACoinOnlyWhileItIsAway) {
  mng->ShowCoinPanel();  // at rest: nothing moves
  Seconds(0.1f);
  EXPECT_EQ(gold->anchoredPosition(), Vec2(890, 1560));

  mng->HideAllBtn();
  Seconds(0.5f);
  // The peek is two slides of half a second with no pause between them: from 1754 in to 890, then
  // out to 1390. The quarter-second steps below look at the middle and the end of each.
  mng->ShowCoinPanel();
  Seconds(0.25f);
  EXPECT_GT(gold->anchoredPosition().x, 890);
  EXPECT_LT(gold->anchoredPosition().x, 890 + 864);
  Seconds(0.25f);
  EXPECT_EQ(gold->anchoredPosition(), Vec2(890, 1560));
  Seconds(0.25f);
  EXPECT_GT(gold->anchoredPosition().x, 890);
  Seconds(0.25f);
  EXPECT_EQ(gold->anchoredPosition(), Vec2(890 + 500, 1560)) << "500 units, not 0.8 screen widths";
}

class HudTestSmall : public HudTest {
 protected:
  // The size has to go through the constructor, because the driver is created with it before SetUp
  // builds the HUD.
  HudTestSmall() : HudTest({720, 1280}) {}
};

TEST_F(HudTestSmall, HidingMovesTheGoldPanelByScreenPixels) {
  mng->HideAllBtn();
  Seconds(0.5f);
  // 0.8 of this screen's width is 576, so the panel ends at 1466. A distance fixed for a width of
  // 1080 would put it at 1754 and fail here.
  EXPECT_EQ(gold->anchoredPosition(), Vec2(890 + 0.8f * 720, 1560));
}

}  // namespace
}  // namespace game
