// The clipper shop, used through the pointer path: opening and closing, the
// pages, the buy button, the unlock with its highlights, and choosing a clipper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Canvas.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/platform/host/HostActivity.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Text.h"
#include "engine/testing/TestDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/platform/AndroidControl.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/state/Data.h"
#include "game/state/GameStatics.h"
#include "game/state/SaveFile.h"
#include "game/ui/ShopPanelManager.h"
#include "game/ui/ShopToggle.h"
#include "tests/game/platform/FakeHost.h"
#include "tests/game/state/SaveBytes.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;

constexpr int kClippers = 16;

struct StillCustomer : HumanManager {
  void BeforeFirstTick() override {}
  void Tick() override {}
  void ChangeSpriteByProgress(float) override {}
  std::int32_t GetTrueHairLength() override { return 0; }
};

std::shared_ptr<engine::Sprite> Icon(std::string name) {
  auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture>(160, 160));
  sprite->name = std::move(name);
  return sprite;
}

// The shop as the game scene lays it out, in screen pixels from the
// bottom-left at 1080 x 1920: the root over the canvas (closed), the scroll
// area (900 x 1000 about (540, 920)) with its 1800-wide content of sixteen
// entries (the epic page, clippers 8-15, on the left half; the common page,
// clippers 0-7, on the right), the buy and close buttons, and the mask over
// all of it. Beside it the clippers' container, the clipper controller and a
// customer with an animation.
class ShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    engine::files::SetDataDir(dir.path());
    ResetGameStatics();
    ProgressManager::isOver = false;
    engine::SetCurrentHostActivity(nullptr);
    EmptyBridge();
    ASSERT_EQ(LoadOrCreateSave(SaveFilePath()), FileStatus::Ok);

    engine::Engine::BuildScope scope(engine);
    canvas = &engine.CreateObject("Canvas");
    auto& c = canvas->Add<engine::Canvas>();

    customer = &engine.CreateObject("Customer", canvas);
    human = &customer->Add<StillCustomer>();
    hint = &engine.CreateObject("Hint", customer).Add<engine::Animation>();

    SceneObject& clippers = Stretched("Mouse", canvas);
    for (int k = 0; k < kClippers; ++k) {
      SceneObject& skin = Placed("Mouse" + std::to_string(k), {216, 1536}, {100, 200}, &clippers);
      skin.Add<engine::Image>().pointerTarget = false;
      skin.SetActive(k == 0);
      skins.push_back(&skin);
    }
    SceneObject& controller = engine.CreateObject("MouseManager", canvas);
    mouse = &controller.Add<MouseManager>();
    mouse->canvas = &c;
    mouse->mouseRect = skins[0];
    mouse->humanManager = human;

    root = &Stretched("Shop", canvas);
    group = &root->Add<engine::ToggleGroup>();
    SceneObject& scroll = Placed("Scroll", {540, 920}, {900, 1000}, root);
    scroll.Add<engine::Image>().color = {1, 1, 1, 1};
    auto& view = scroll.Add<engine::ScrollView>();
    view.vertical = false;
    SceneObject& content = engine.CreateObject("LayoutOne", &scroll);
    content.SetAnchoredSize({1800, 1000});
    view.content = &content;
    for (int k = 0; k < kClippers; ++k) {
      // Four a row, two rows a page; the common page is the right half.
      const int page = k < 8 ? 1 : 0, slot = k % 8;
      const Vec2 at{-900 + 900.0f * page + 127.5f + 215 * (slot % 4), slot < 4 ? 150.0f : -150.0f};
      SceneObject& entry = engine.CreateObject("Entry" + std::to_string(k), &content);
      entry.SetAnchoredPosition(at);
      entry.SetAnchoredSize({200, 220});
      entry.Add<engine::Image>();
      SceneObject& icon = engine.CreateObject("Icon", &entry);
      icon.SetAnchoredSize({80, 90});
      icon.Add<engine::Image>().sprite = Icon("locked");
      auto& toggle = entry.Add<engine::Toggle>();
      toggle.SetGroup(group);
      auto& shopToggle = entry.Add<ShopToggle>();
      shopToggle.mouseIcon = Icon("icon" + std::to_string(k));
      shopToggle.mouse = skins[static_cast<std::size_t>(k)];
      entries.push_back(&shopToggle);
      toggle.onValueChanged.AddListener([this, k](bool on) {
        if (on) turnedOn.push_back({k, engine.frameCount()});
      });
    }
    SceneObject& buy = Placed("Buy", {540, 330}, {440, 140}, root);
    buyBtn = &buy.Add<engine::Button>();
    buyImage = &Placed("Image", {220, 70}, {440, 140}, &buy).Add<engine::Image>();
    buyText = &Placed("Text", {220, 70}, {300, 80}, &buy).Add<engine::Text>();
    SceneObject& close = Placed("Close", {1000, 1628}, {120, 120}, root);
    close.Add<engine::Image>();
    closeBtn = &close.Add<engine::Button>();
    mask = &Stretched("Mask", root);
    mask->Add<engine::Image>().color = {0, 0, 0, 0};
    mask->SetActive(false);

    shop = &scroll.Add<ShopPanelManager>();
    shop->scrollRect = &view;
    shop->buyBtn = buyBtn;
    shop->closeBtn = closeBtn;
    shop->layoutOne = &content;
    shop->tg = group;
    shop->mask = mask;
    root->SetActive(false);
  }
  void TearDown() override {
    engine::SetCurrentHostActivity(nullptr);
    EmptyBridge();
    ResetGameStatics();
  }
  static void EmptyBridge() {
    auto& bridge = AndroidControl::Instance();
    bridge.AdCompleteCallback = bridge.AdCloseCallback = bridge.AdErrorCallback = nullptr;
  }

  SceneObject& Stretched(const char* name, SceneObject* parent) {
    SceneObject& o = engine.CreateObject(name, parent);
    o.SetAnchors({0, 0}, {1, 1});
    o.SetAnchoredSize({0, 0});
    return o;
  }
  SceneObject& Placed(std::string name, Vec2 at, Vec2 size, SceneObject* parent) {
    SceneObject& o = engine.CreateObject(std::move(name), parent);
    o.SetAnchors({0, 0}, {0, 0});
    o.SetAnchoredPosition(at);
    o.SetAnchoredSize(size);
    return o;
  }

  void Open() {
    root->SetActive(true);
    Seconds(0.2f);
  }
  void Seconds(float s) { driver.Step(static_cast<int>(s * 60 + 0.5f)); }
  Vec2 OnScreen(const SceneObject& o) { return engine::LocalToScreen(o).Apply(o.rect().center()); }
  // Taps the entry's place on the screen (its page must be shown).
  void TapEntry(int k) { driver.Tap(OnScreen(entries[static_cast<std::size_t>(k)]->object())); }
  std::vector<int> Locked() { return {Data::mouse.begin(), Data::mouse.end()}; }
  std::vector<int> StoredLocked() {
    const PlayerData stored = InspectSave(SaveFilePath()).data;
    return {stored.mouse.begin(), stored.mouse.end()};
  }
  void KeepOnly(std::vector<int> locked) {
    for (int k = 1; k < kClippers; ++k)
      if (std::find(locked.begin(), locked.end(), k) == locked.end()) Data::mouse.Remove(k);
  }
  bool IsOn(int k) { return entries[static_cast<std::size_t>(k)]->GetToggle().isOn(); }
  ShopToggle& EntryOf(int k) { return *entries[static_cast<std::size_t>(k)]; }

  testing::ScratchDir dir;
  engine::log::Capture log;
  engine::TestDriver driver;
  engine::Engine& engine = driver.engine();
  SceneObject* canvas = nullptr;
  SceneObject* customer = nullptr;
  StillCustomer* human = nullptr;
  engine::Animation* hint = nullptr;
  std::vector<SceneObject*> skins;
  MouseManager* mouse = nullptr;
  SceneObject* root = nullptr;
  engine::ToggleGroup* group = nullptr;
  std::vector<ShopToggle*> entries;
  engine::Button* buyBtn = nullptr;
  engine::Image* buyImage = nullptr;
  engine::Text* buyText = nullptr;
  engine::Button* closeBtn = nullptr;
  SceneObject* mask = nullptr;
  ShopPanelManager* shop = nullptr;
  struct On {
    int clipper;
    std::uint64_t frame;
  };
  std::vector<On> turnedOn;
};

TEST_F(ShopTest, FreshProgressOpensWithClipperZeroUnlockedAndPausesPlay) {
  Open();
  EXPECT_TRUE(ShopPanelManager::isShopShow);
  EXPECT_FALSE(EntryOf(0).locked());
  EXPECT_EQ(EntryOf(0).object().Child(0).Require<engine::Image>().sprite->name, "icon0");
  EXPECT_EQ(EntryOf(0).object().Child(0).size(), Vec2(100, 100));
  for (int k = 1; k < kClippers; ++k) {
    EXPECT_TRUE(EntryOf(k).locked()) << k;
    EXPECT_FALSE(EntryOf(k).GetToggle().interactable) << k;
    EXPECT_EQ(EntryOf(k).object().Child(0).Require<engine::Image>().sprite->name, "locked") << k;
  }
  EXPECT_TRUE(buyBtn->interactable);
  EXPECT_EQ(buyImage->color, engine::Color(1, 1, 1, 1));
  EXPECT_EQ(buyText->color, engine::Color(0, 0, 0, 1));
  EXPECT_FALSE(skins[0]->activeSelf()) << "the clipper in play hides";
  EXPECT_FALSE(hint->enabled()) << "the customer's animation pauses";

  // The pointer moves no clipper while the shop is open.
  driver.Down({540, 1500});
  driver.Step(2);
  driver.Up({540, 1500});
  driver.Step(1);
  EXPECT_FALSE(skins[0]->activeSelf());

  // Closing: the root goes off after 0.1 s, in the middle of the 0.3 s fade.
  driver.Tap(OnScreen(closeBtn->object()));
  EXPECT_TRUE(root->activeSelf());
  Seconds(0.1f);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FALSE(ShopPanelManager::isShopShow);
  EXPECT_TRUE(hint->enabled());
  const float alpha = closeBtn->object().Require<engine::Image>().color.a;
  EXPECT_GT(alpha, 0.0f);
  EXPECT_LT(alpha, 1.0f);
  Seconds(0.3f);
  EXPECT_EQ(closeBtn->object().Require<engine::Image>().color.a, 0.0f) << "the fade goes on while the root is off";

  // Reopening fades everything in again, the buy button's parts aside.
  Open();
  EXPECT_EQ(closeBtn->object().Require<engine::Image>().color.a, 1.0f);
  EXPECT_EQ(buyImage->color, engine::Color(1, 1, 1, 1));
}

// Runs frames until the unlock ends: the frame of the first highlight (the
// current one), of every later highlight, and of the end.
std::vector<std::uint64_t> WatchUnlock(engine::TestDriver& driver, const ShopPanelManager& shop,
                                       std::uint64_t firstFrame) {
  std::vector<std::uint64_t> frames{firstFrame};
  const std::int32_t first = shop.highlights();
  for (int i = 0; i < 300 && shop.unlocking(); ++i) {
    driver.Step(1);
    while (static_cast<std::int32_t>(frames.size()) < shop.highlights() - first + 1)
      frames.push_back(driver.engine().frameCount());
  }
  frames.push_back(driver.engine().frameCount());  // the end
  return frames;
}

TEST_F(ShopTest, AnUnlockOfFifteenShowsEightHighlightsAndSavesTheGrantAtTheFirst) {
  Open();
  driver.Tap(OnScreen(buyBtn->object()));  // no host: the advertisement completes at once
  const std::uint64_t first = engine.frameCount();
  ASSERT_TRUE(shop->unlocking());
  EXPECT_TRUE(mask->activeSelf());
  EXPECT_EQ(shop->highlights(), 1);
  EXPECT_EQ(Locked().size(), 14u);
  EXPECT_EQ(StoredLocked(), Locked()) << "the grant is on disk at the first highlight";
  int granted = 0;
  for (int k = 1; k < kClippers; ++k)
    if (!Data::mouse.Contains(k)) granted = k;
  ASSERT_NE(granted, 0);

  // The mask covers the close button: the shop cannot close mid-unlock.
  driver.Tap(OnScreen(closeBtn->object()));
  EXPECT_TRUE(root->activeSelf());
  const std::vector<std::uint64_t> frames = WatchUnlock(driver, *shop, first);
  ASSERT_EQ(frames.size(), 9u);  // highlights 1 to 8, then the end
  for (std::size_t i = 1; i < frames.size(); ++i) {
    const auto gap = frames[i] - frames[i - 1];
    EXPECT_TRUE(gap == 18 || gap == 19) << "step " << i + 1 << " came " << gap << " frames after the one before";
  }
  EXPECT_TRUE(root->activeSelf());
  EXPECT_FALSE(mask->activeSelf());
  EXPECT_TRUE(IsOn(granted));
  EXPECT_FALSE(EntryOf(granted).locked());
  EXPECT_EQ(mouse->mouseRect.get(), skins[static_cast<std::size_t>(granted)]);
  EXPECT_EQ(group->ActiveToggles().size(), 1u);
  for (const On& on : turnedOn) EXPECT_NE(on.clipper, 0) << "highlights show locked clippers only";
  EXPECT_EQ(Locked().size(), 14u);
}

TEST_F(ShopTest, UnlocksOfTheLastFewClippers) {
  struct Case {
    std::vector<int> locked;
    int highlights;
    int frames;  // from the first highlight to the end
    bool buyAfter;
  };
  for (const Case& c : {Case{{7}, 1, 0, false}, Case{{4, 9}, 2, 18, true}, Case{{2, 4, 9}, 8, 144, true}}) {
    SCOPED_TRACE(c.locked.size());
    ResetProgress();
    KeepOnly(c.locked);
    turnedOn.clear();
    Open();
    driver.Tap(OnScreen(buyBtn->object()));
    const std::vector<std::uint64_t> frames = WatchUnlock(driver, *shop, engine.frameCount());
    EXPECT_EQ(shop->highlights(), c.highlights);
    const int took = c.highlights == 1 ? 0 : static_cast<int>(frames.back() - frames.front());
    EXPECT_TRUE(took >= c.frames && took <= c.frames + 2) << took;
    EXPECT_FALSE(mask->activeSelf());
    EXPECT_EQ(Locked().size(), c.locked.size() - 1);
    EXPECT_EQ(StoredLocked(), Locked());
    // Highlights show only locked clippers; the last one turned on is the grant.
    ASSERT_FALSE(turnedOn.empty());
    for (const On& on : turnedOn)
      EXPECT_NE(std::find(c.locked.begin(), c.locked.end(), on.clipper), c.locked.end()) << on.clipper;
    const int granted = turnedOn.back().clipper;
    EXPECT_TRUE(IsOn(granted));
    EXPECT_FALSE(Data::mouse.Contains(granted));
    EXPECT_FALSE(EntryOf(granted).locked());
    EXPECT_EQ(buyBtn->interactable, c.buyAfter);
    const float alpha = c.buyAfter ? 1.0f : 0.3f;
    EXPECT_EQ(buyImage->color, engine::Color(1, 1, 1, alpha));
    EXPECT_EQ(buyText->color, engine::Color(0, 0, 0, alpha));
    driver.Tap(OnScreen(closeBtn->object()));
    Seconds(0.5f);
  }
}

TEST_F(ShopTest, AClosedOrFailedAdvertisementChangesNothingAndALateOneStillGrants) {
  auto host = std::make_shared<FakeHost>();
  engine::SetCurrentHostActivity(host);
  Open();
  for (auto answer : {&AndroidControl::CloseCallback, &AndroidControl::ErrorCallback}) {
    driver.Tap(OnScreen(buyBtn->object()));
    driver.Step(1);
    ASSERT_FALSE(host->calls.empty());
    EXPECT_EQ(host->calls.back(), (HostCall{"showRwAd", "skin_video"}));
    (AndroidControl::Instance().*answer)();
    driver.Step(1);
    EXPECT_FALSE(shop->unlocking());
    EXPECT_EQ(Locked().size(), 15u);
  }
  // A completion after the failure (another advertisement's answer, which
  // the bridge matches by kind and finds the slot still filled) unlocks nothing.
  AndroidControl::Instance().CompleteCallback();
  driver.Step(1);
  EXPECT_FALSE(shop->unlocking());
  EXPECT_EQ(Locked().size(), 15u);
  // The shop is closed before the advertisement completes: the clipper is
  // granted all the same and shows unlocked at the next opening.
  driver.Tap(OnScreen(buyBtn->object()));
  driver.Tap(OnScreen(closeBtn->object()));
  Seconds(0.5f);
  ASSERT_FALSE(root->activeSelf());
  AndroidControl::Instance().CompleteCallback();
  driver.Step(1);
  ASSERT_EQ(Locked().size(), 14u);
  EXPECT_EQ(StoredLocked(), Locked());
  EXPECT_FALSE(mask->activeSelf());
  Open();
  int unlocked = 0;
  for (int k = 1; k < kClippers; ++k) unlocked += !EntryOf(k).locked();
  EXPECT_EQ(unlocked, 1);
}

// The host matches answers by kind: two requests open at once would share
// them, and the first one's failure would take the second one's completion
// with it. So the buy button asks once, and takes no press (and shows it)
// until that advertisement is answered, even across a closing and reopening.
TEST_F(ShopTest, UnlockAsksForOneAdvertisementAtATimeUntilItIsAnswered) {
  auto host = std::make_shared<FakeHost>();
  engine::SetCurrentHostActivity(host);
  Open();
  struct Case {
    const char* answer;
    void (AndroidControl::*report)();
    std::size_t lockedAfter;
  } const cases[] = {
      {"failure", &AndroidControl::ErrorCallback, 15},
      {"close", &AndroidControl::CloseCallback, 15},
      {"completion", &AndroidControl::CompleteCallback, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::size_t before = host->calls.size();
    driver.Tap(OnScreen(buyBtn->object()));
    driver.Tap(OnScreen(buyBtn->object()));
    driver.Step(1);
    EXPECT_EQ(host->calls.size(), before + 1) << "one request for two quick presses";
    EXPECT_FALSE(buyBtn->interactable);
    EXPECT_FLOAT_EQ(buyImage->color.a, 0.3f);
    EXPECT_FLOAT_EQ(buyText->color.a, 0.3f);
    driver.Tap(OnScreen(closeBtn->object()));
    Seconds(0.5f);
    Open();
    EXPECT_FALSE(buyBtn->interactable) << "still waiting after the shop reopened";
    driver.Tap(OnScreen(buyBtn->object()));
    driver.Step(1);
    EXPECT_EQ(host->calls.size(), before + 1);

    (AndroidControl::Instance().*c.report)();
    Seconds(3);
    EXPECT_FALSE(shop->unlocking());
    EXPECT_EQ(Locked().size(), c.lockedAfter);
    EXPECT_TRUE(buyBtn->interactable) << "answered: the button takes presses again";
    EXPECT_FLOAT_EQ(buyImage->color.a, 1);
  }
}

// A host that answers each rewarded request later, with the next outcome of
// its list, as the Java test host does: every completion it sends is a
// watched advertisement and must unlock one clipper, however quickly the
// player presses.
TEST_F(ShopTest, EveryWatchedAdvertisementUnlocksHoweverQuickTheTaps) {
  struct LateHost : FakeHost {
    std::vector<std::string> outcomes{"error", "completed_closed"};
    std::size_t next = 0, answered = 0, completions = 0;
    void AnswerAll() {
      for (; answered < calls.size(); ++answered) {
        if (calls[answered].method != "showRwAd") continue;
        auto& bridge = AndroidControl::Instance();
        if (outcomes[next++ % outcomes.size()] == "error") {
          bridge.ErrorCallback();
        } else {
          ++completions;
          bridge.CompleteCallback();
          bridge.CloseCallback();
        }
      }
    }
  };
  auto host = std::make_shared<LateHost>();
  engine::SetCurrentHostActivity(host);
  Open();
  for (int round = 0; round < 4; ++round) {
    driver.Tap(OnScreen(buyBtn->object()));
    driver.Tap(OnScreen(buyBtn->object()));
    driver.Step(5);
    host->AnswerAll();
    Seconds(3);
  }
  ASSERT_GT(host->completions, 0u);
  EXPECT_EQ(15 - Locked().size(), host->completions);
  EXPECT_EQ(StoredLocked(), Locked());
  EXPECT_FALSE(log.Contains("a completion with no advertisement of the shop waiting"));
}

TEST_F(ShopTest, AFailedSaveIsLoggedAndTheUnlockStillEnds) {
  std::filesystem::remove(SaveFilePath());
  Open();
  driver.Tap(OnScreen(buyBtn->object()));
  Seconds(2.6f);
  EXPECT_FALSE(shop->unlocking());
  EXPECT_FALSE(mask->activeSelf());
  EXPECT_EQ(Locked().size(), 14u);
  EXPECT_TRUE(log.Contains("playerInfo.bin")) << "the failed save is logged";
}

TEST_F(ShopTest, ASkinWonWhileTheShopWasNeverOpenedShowsUnlocked) {
  Data::mouse.Remove(5);
  EntryOf(5).ChangeToggle();  // what the skin reward does
  Data::mouse.Remove(11);     // and a clipper unlocked without the entry being told
  Open();
  for (int k : {0, 5, 11}) {
    EXPECT_FALSE(EntryOf(k).locked()) << k;
    EXPECT_TRUE(EntryOf(k).GetToggle().interactable) << k;
  }
  EXPECT_TRUE(EntryOf(6).locked());
}

TEST_F(ShopTest, SwipesChooseThePageAndTheViewSettlesThere) {
  Open();
  engine::ScrollView& view = *shop->scrollRect;
  EXPECT_EQ(shop->target(), 0.0f);
  Seconds(3);
  EXPECT_NEAR(view.horizontalNormalizedPosition(), 0, 1e-3) << "the first opening settles on the epic page";
  struct Swipe {
    float fromX, toX;
    float page;
  };
  for (const Swipe& s : {Swipe{800, 300, 1}, Swipe{300, 800, 0}, Swipe{700, 600, 1}, Swipe{600, 600, 0}}) {
    driver.Down({s.fromX, 900});
    driver.Step(1);
    driver.Move({s.fromX + (s.toX == s.fromX ? 0 : (s.toX > s.fromX ? 30.0f : -30.0f)), 880});
    driver.Step(1);
    driver.Move({s.toX, 860});
    driver.Step(1);
    driver.Up({s.toX, 860});
    driver.Step(1);
    EXPECT_EQ(shop->target(), s.page) << s.fromX << " -> " << s.toX;
    Seconds(3);
    EXPECT_NEAR(view.horizontalNormalizedPosition(), s.page, 1e-3) << s.fromX << " -> " << s.toX;
  }
  // The tabs, and a reopening that keeps the page last shown.
  shop->ChangeToCommonShop();
  Seconds(1);
  const float p = view.horizontalNormalizedPosition();
  EXPECT_GT(p, 0.98f);
  // Each frame takes min(1, dt x 4) of the way: a quarter after 1/16 s.
  shop->ChangeToEpicShop();
  driver.Step(1);
  EXPECT_NEAR(view.horizontalNormalizedPosition(), p * (1 - 4.0f / 60), 1e-3);
  shop->ChangeToCommonShop();
  Seconds(2);
  driver.Tap(OnScreen(closeBtn->object()));
  Seconds(0.5f);
  Open();
  EXPECT_EQ(shop->target(), 1.0f);
}

TEST_F(ShopTest, TheChosenClipperIsTheOneShownAtTheNextPress) {
  KeepOnly({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});  // clipper 15 is unlocked
  Open();
  TapEntry(3);  // locked: the pointer cannot choose it
  EXPECT_EQ(mouse->mouseRect.get(), skins[0]);
  shop->ChangeToEpicShop();
  Seconds(2);
  TapEntry(15);
  EXPECT_TRUE(IsOn(15));
  EXPECT_EQ(mouse->mouseRect.get(), skins[15]);
  driver.Tap(OnScreen(closeBtn->object()));
  Seconds(0.5f);
  EXPECT_FALSE(skins[15]->activeSelf());
  driver.Down({540, 1400});
  driver.Step(2);
  EXPECT_TRUE(skins[15]->activeSelf());
  EXPECT_FALSE(skins[0]->activeSelf());
  driver.Up({540, 1400});
  driver.Step(1);
}

}  // namespace
}  // namespace game
