// The win panel as the game scene builds it: the photo without the clipper,
// the stars, the hearts, the threshold photo, the save, the offer and its
// grants, and the way on, in every order of the advertisement's reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Trace.h"
#include "engine/platform/host/HostActivity.h"
#include "engine/platform/png/Png.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestDriver.h"
#include "game/autoplay/AutoPlay.h"
#include "game/levels/LevelManager.h"
#include "game/platform/AndroidControl.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/scenes/ClipperBuilder.h"
#include "game/scenes/Composer.h"
#include "game/scenes/ShopBuilder.h"
#include "game/scenes/WinPanelBuilder.h"
#include "game/state/Data.h"
#include "game/state/GameManager.h"
#include "game/state/GameStatics.h"
#include "game/state/SaveFile.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ScreenshotManager.h"
#include "game/ui/ShopToggle.h"
#include "tests/game/platform/FakeHost.h"
#include "tests/game/scenes/TestFiles.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vec2;

// Takes the panel's hand-over instead of the level loop (no row, no customers).
struct NextCustomer : LevelManager {
  int calls = 0;
  void BeforeFirstTick() override {}
  void InitNext() override { ++calls; }
};

// The photo's pixels are compared with this exact colour, so dimming or a stray object in the
// picture shows as a mismatch.
constexpr engine::Color kScene = engine::Color::Bytes(40, 150, 90);

// The parts of the game scene the win panel reaches: a plain green play
// screen, the clippers (clipper 0 in play, over the photo's square), the
// touch-pad indicator, the collection button's love fill, the shop's
// entries, the game manager, the sound player and the panel itself.
class WinPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    engine::assets::SetRoot(SNIP_TEST_ASSET_DIR);
    engine::files::SetDataDir(dir.path().string());
    ResetGameStatics();
    engine::SetCurrentHostActivity(nullptr);
    EmptyBridge();
    ASSERT_EQ(LoadOrCreateSave(SaveFilePath()), FileStatus::Ok);

    const LayoutData data = LayoutData::LoadBuilt();
    engine::Engine::BuildScope scope(engine);
    Composer c(engine, data);
    SceneObject& canvas = CreateCanvas(engine, engine::Canvas::Mode::Camera);
    c.Box(canvas, {0, 0}, {1080, 1920}, kScene);
    clippers = BuildClippers(c, canvas, 0);
    clippers.skins[0]->SetAnchoredPosition({540, 1100});
    SceneObject& pad = c.Group(canvas, "Touchpad", {540, 300}, kBottomLeft);
    SceneObject& dot = c.Group(pad, "TouchpadDot", {0, 0});
    SceneObject& fillObject = c.Box(canvas, {900, 200}, {100, 100}, engine::Color::White());
    fill = &fillObject.Require<engine::Image>();
    fill->type = engine::Image::Type::Filled;

    SceneObject& managers = engine.CreateObject("Managers");
    game = &managers.Add<GameManager>();
    game->loveImage = fill;
    audio = &managers.Add<AudioManager>();
    audio->audioSourceOne = &engine.CreateObject("One", &managers).Add<engine::AudioSource>();
    audio->audioSourceTwo = &engine.CreateObject("Two", &managers).Add<engine::AudioSource>();
    audio->audioSourceThree = &engine.CreateObject("Three", &managers).Add<engine::AudioSource>();
    mouse = &managers.Add<MouseManager>();
    mouse->mouseRect = clippers.skins[0];
    mouse->rectMouseDot = &dot;
    mouse->canvas = canvas.Get<engine::Canvas>();
    levels = &managers.Add<NextCustomer>();
    touchpad = &pad;

    shop = BuildShop(c, canvas, {});
    AddShopComponents(c, shop, clippers.skins);
    shop.root->SetActive(false);
    std::vector<ShopToggle*> entries;
    for (SceneObject* e : shop.entries) entries.push_back(e->Get<ShopToggle>());
    win = BuildWinPanel(c, canvas, {.offer = "none"});
    panel = AddWinPanelComponents(win, entries, clippers.container, fill);
  }
  void TearDown() override {
    engine::trace::Close();
    engine::SetCurrentHostActivity(nullptr);
    EmptyBridge();
    ResetGameStatics();
  }
  static void EmptyBridge() {
    auto& bridge = AndroidControl::Instance();
    bridge.AdCompleteCallback = bridge.AdCloseCallback = bridge.AdErrorCallback = nullptr;
  }

  // What the level loop's ShowWinPanel does once its 0.5 s have passed.
  void Win(float stars) {
    ProgressManager::isOver = true;
    win.root->SetActive(true);
    audio->PlayTakePhotoMusic();
    // Setting the stars after the panel is active is early enough, because the award reads them
    // only 0.6 s later.
    panel->scoreNum = stars;
  }
  // Wins and waits until the buttons show (the award is at 0.6 s) and the
  // body has grown to its size (0.5 s more).
  void WinAndAward(float stars) {
    Win(stars);
    // A failed ASSERT leaves only this helper and not the test that called it; gtest also requires
    // the helper to return void.
    ASSERT_TRUE(driver.StepUntil([&] { return Shown(win.nextLevelBtn); }, 120));
    Seconds(0.55f);
  }
  // Turns seconds into steps at 60 a second. Adding 0.5 rounds to the nearest step, so 0.55 s
  // gives 33 steps even if the product falls just under a whole number.
  void Seconds(float s) { driver.Step(static_cast<int>(s * 60 + 0.5f)); }
  // Looks at the object and all its parents, unlike activeSelf; a button with its own flag set
  // does not count as shown while the panel is closed.
  static bool Shown(const SceneObject* o) { return o && o->activeInTree(); }
  Vec2 OnScreen(const SceneObject& o) { return engine::LocalToScreen(o).Apply(o.rect().center()); }
  // A press on a button once the body has grown to its size.
  void Press(SceneObject* button) {
    // Requires a visible button but not an interactable one. The tap point is computed now, so the
    // body must have stopped growing.
    ASSERT_TRUE(Shown(button));
    driver.Tap(OnScreen(*button));
  }
  // Reads the file afresh on every call, so it shows what has been written and not what Data holds
  // in memory.
  PlayerData Stored() { return InspectSave(SaveFilePath()).data; }
  int Hearts() const {
    int n = 0;
    // Counts direct children of the panel that are named Heart and active; a heart that has
    // arrived no longer counts, whether it is removed or switched off.
    for (const auto& child : win.root->children()) n += child->name() == "Heart" && child->activeSelf();
    return n;
  }

  testing::TempDir dir{"snip-win-panel"};
  engine::log::Capture log;
  NextCustomer* levels = nullptr;
  engine::TestDriver driver;
  // Members are initialised in the order they are declared, so the driver has to stand above this
  // reference to its engine. The folder and the log stand higher still and therefore outlive the
  // engine.
  engine::Engine& engine = driver.engine();
  ClipperParts clippers;
  SceneObject* touchpad = nullptr;
  engine::Image* fill = nullptr;
  GameManager* game = nullptr;
  AudioManager* audio = nullptr;
  MouseManager* mouse = nullptr;
  ShopParts shop;
  WinPanelParts win;
  ScreenshotManager* panel = nullptr;
};

TEST_F(WinPanelTest, AWinShowsItsPhotoCountsTheStarsLetsTheHeartsFlyAndSaves) {
  // These two frames pass before the win and are subtracted from the frame count below.
  driver.Step(2);
  Win(10);
  EXPECT_TRUE(Shown(win.mask));
  EXPECT_FALSE(Shown(win.body));
  EXPECT_TRUE(Shown(clippers.skins[0]));
  ASSERT_TRUE(driver.StepUntil([&] { return panel->photoTexture() != nullptr; }, 60));
  EXPECT_EQ(engine.frameCount() - 2, 30u) << "the photo is taken 0.5 s after the panel opens";
  EXPECT_FALSE(Shown(clippers.skins[0])) << "the clipper hides for the photo";

  // 0.7 x W square at (0.15 x W, 0.38 x H): the green scene, with no clipper,
  // no panel and no dimming in it.
  EXPECT_EQ(panel->mRect.min, Vec2(162, 729.6f));
  // On a screen of 1080 by 1920, 0.15 x 1080 = 162, 0.38 x 1920 = 729.6 and 0.7 x 1080 = 756.
  EXPECT_EQ(panel->mRect.size, Vec2(756, 756));
  const engine::Texture& photo = *panel->photoTexture();
  ASSERT_EQ(photo.width(), 756);
  ASSERT_EQ(photo.height(), 756);
  // Every fourth pixel both ways gives 189 x 189 = 35721 samples, each compared byte for byte.
  int off = 0;
  for (int y = 0; y < 756; y += 4)
    for (int x = 0; x < 756; x += 4) off += photo.GetPixel32(x, y) != engine::ToRgba8(kScene);
  EXPECT_EQ(off, 0) << "pixels of the photo that are not the scene";
  EXPECT_EQ(win.photo->Require<engine::RawImage>().texture, panel->photoTexture());

  // The body appears only after the photo has been taken, so it cannot be in the picture. The
  // award happens at the same moment, which is why the totals can be checked at once.
  ASSERT_TRUE(driver.StepUntil([&] { return Shown(win.body); }, 20));
  EXPECT_EQ(Data::loveStar, 10);
  EXPECT_EQ(Stored().loveStar, 10) << "saved at once";
  EXPECT_FALSE(std::filesystem::exists(PhotoPath(1))) << "no love threshold was passed";
  // About 0.4 s after the award the star counter is still running, so its text lies strictly
  // between 0 and 10 and no heart has left yet.
  Seconds(0.4f);
  const int counted = std::stoi(win.starText->Require<engine::Text>().text);
  EXPECT_GT(counted, 0);
  EXPECT_LT(counted, 10);
  EXPECT_EQ(Hearts(), 0);
  Seconds(0.2f);
  EXPECT_EQ(Hearts(), 10) << "one heart a star, once the rotation has settled";
  // heartsReleased keeps the number sent out, while Hearts counts those still flying; the second
  // falls back to 0 further down.
  EXPECT_EQ(panel->heartsReleased(), 10);
  Seconds(0.5f);
  EXPECT_EQ(win.starText->Require<engine::Text>().text, "10");
  EXPECT_EQ(win.body->localScale().x, 1);
  Seconds(1.2f);
  EXPECT_EQ(Hearts(), 0) << "every heart has arrived";
  // The love fill moves gradually, so the test waits for it to settle before comparing 10 / 50 =
  // 0.2.
  Seconds(3.5f);
  EXPECT_NEAR(fill->fillAmount, 0.2f, 1e-4) << "the love fill shows 10 of 50";
}

TEST_F(WinPanelTest, ALoveThresholdStoresTheWinsPhoto) {
  struct Case {
    std::int32_t before;
    float stars;
    bool photo;
    float fill;
  };
  // A threshold lies at every 50 stars and the fill shows the remainder. 45 + 10 = 55 passes 50
  // and leaves 5 / 50 = 0.1; 10 + 10 = 20 stores nothing and shows 0.4; 40 + 10 = 50 reaches it
  // exactly, which counts, and the fill is back at 0.
  for (const Case& k : {Case{45, 10, true, 0.1f}, Case{10, 10, false, 0.4f}, Case{40, 10, true, 0}}) {
    SCOPED_TRACE(k.before);
    // Removes the photo of the case before, which would otherwise make the case without a photo
    // fail.
    std::filesystem::remove(PhotoPath(1));
    Data::loveStar = k.before;
    // The total was set directly, so the game manager has to take it up before the win adds to it.
    game->ReFreshLove();
    WinAndAward(k.stars);
    EXPECT_EQ(Data::loveStar, k.before + static_cast<int>(k.stars));
    ASSERT_EQ(std::filesystem::exists(PhotoPath(1)), k.photo);
    if (k.photo) {
      std::error_code ec;
      auto png = engine::DecodePng(*engine::files::ReadAll(PhotoPath(1), ec));
      ASSERT_TRUE(png);
      EXPECT_EQ(png->width(), 756);
      EXPECT_EQ(png->GetPixel32(300, 300), engine::ToRgba8(kScene));
    }
    Seconds(5.5f);
    EXPECT_NEAR(fill->fillAmount, k.fill, 1e-4);
    // The panel has to close before the next case opens it again; one second covers the 0.5 s of
    // closing.
    Press(win.nextLevelBtn);
    Seconds(1);
  }
}

// The photo is encoded and written off the frame, and every save that names
// it (a love count at its threshold) finds it on disk already.
TEST_F(WinPanelTest, TheThresholdPhotoIsWrittenOffTheFrameBeforeTheSaveThatNamesIt) {
  struct Write {
    bool photo;
    bool mainThread;
    std::int32_t savedLove;  // for a save: the love stars it holds
    bool photoOnDisk;        // for a save: whether photo 1 was there
  };
  std::mutex mutex;
  std::vector<Write> writes;
  const auto mainThread = std::this_thread::get_id();
  const std::string photoPath = PhotoPath(1), savePath = SaveFilePath();
  engine::files::SetAfterWrite([&](const std::string& path) {
    Write w{path == photoPath, std::this_thread::get_id() == mainThread, 0, false};
    if (path == savePath) {
      w.savedLove = InspectSave(savePath).data.loveStar;
      w.photoOnDisk = std::filesystem::exists(photoPath);
    }
    std::lock_guard lock(mutex);
    writes.push_back(w);
  });
  Data::loveStar = 45;
  WinAndAward(10);
  engine::files::SetAfterWrite(nullptr);

  std::lock_guard lock(mutex);
  int photos = 0, naming = 0;
  for (const Write& w : writes) {
    if (w.photo) {
      ++photos;
      EXPECT_FALSE(w.mainThread) << "the photo is encoded and written on the worker";
    } else if (w.savedLove >= 50) {
      ++naming;
      EXPECT_TRUE(w.mainThread);
      EXPECT_TRUE(w.photoOnDisk) << "a save names photo 1 before it is on disk";
    }
  }
  EXPECT_EQ(photos, 1);
  EXPECT_GE(naming, 1);
  EXPECT_EQ(Stored().loveStar, 55);
}

TEST_F(WinPanelTest, TheOfferDependsOnTheLockedClippersAndTheFirstSkinFlag) {
  struct Case {
    std::vector<int> locked;
    bool first;
    bool freeBtn, adBtn, icon;
  };
  for (const Case& k : {Case{{3, 9}, true, true, false, true}, Case{{3, 9}, false, false, true, true},
                        Case{{}, true, false, false, false}, Case{{}, false, false, false, false}}) {
    // Gives each case its own number: 12, 2, 10 and 0.
    SCOPED_TRACE(k.locked.size() + 10 * k.first);
    ResetProgress();
    // The reset locks clippers 1 to 15 again, and this loop unlocks those the case does not list,
    // leaving for example just 3 and 9.
    for (int n = 1; n <= 15; ++n)
      if (std::find(k.locked.begin(), k.locked.end(), n) == k.locked.end()) Data::mouse.Remove(n);
    ScreenshotManager::firstGetSkin = k.first;
    // 12 is in none of the locked lists, so it serves as a marker: if it is still there, nothing
    // was drawn, and a real draw has to replace it with 3 or 9.
    panel->skinNum = 12;
    WinAndAward(5);
    EXPECT_EQ(Shown(win.firstADSBtn), k.freeBtn);
    EXPECT_EQ(Shown(win.nextADSBtn), k.adBtn);
    EXPECT_EQ(Shown(win.skinIcon), k.icon);
    EXPECT_TRUE(Shown(win.nextLevelBtn));
    EXPECT_FALSE(Shown(touchpad)) << "the offer covers the touch pad";
    if (k.locked.empty()) {
      EXPECT_EQ(panel->skinNum, 12) << "no draw when nothing is left to offer";
    } else {
      EXPECT_NE(std::find(k.locked.begin(), k.locked.end(), panel->skinNum), k.locked.end());
    }
    Press(win.nextLevelBtn);
    Seconds(1);
    EXPECT_FALSE(Shown(win.root));
    EXPECT_TRUE(Shown(touchpad));
  }
}

TEST_F(WinPanelTest, TheFreeSkinIsGrantedSavedAndTheNextButtonMovesOnOnce) {
  const std::string tracePath = (dir.path() / "trace.jsonl").string();
  ASSERT_TRUE(engine::trace::Open(tracePath, [this] { return engine.frameCount(); }));
  WinAndAward(8);
  const std::int32_t skin = panel->skinNum;
  ASSERT_TRUE(Data::mouse.Contains(skin));
  // What autoplay sees: the buttons that take presses, where they are.
  AutoPlayPanel seen = SeeWinPanel(*panel);
  ASSERT_TRUE(seen.freeSkin && seen.next);
  EXPECT_EQ(*seen.freeSkin, OnScreen(*win.firstADSBtn));
  EXPECT_FALSE(seen.watchAd);
  Press(win.firstADSBtn);
  seen = SeeWinPanel(*panel);
  EXPECT_FALSE(seen.freeSkin) << "taken: it takes no more presses";
  EXPECT_TRUE(seen.next);
  EXPECT_FALSE(Data::mouse.Contains(skin));
  EXPECT_FALSE(ScreenshotManager::firstGetSkin);
  const PlayerData stored = Stored();
  EXPECT_FALSE(stored.mouse.Contains(skin)) << "the grant is saved at once";
  EXPECT_FALSE(stored.firstGetSkin);
  EXPECT_EQ(mouse->mouseRect.get(), clippers.skins[static_cast<std::size_t>(skin)]);
  EXPECT_TRUE(Shown(win.getSkinPanel));
  EXPECT_FALSE(win.firstADSBtn->Require<engine::Button>().interactable);
  EXPECT_TRUE(Shown(win.nextLevelBtn)) << "the way on stays";
  EXPECT_EQ(levels->calls, 0);
  auto* entry = shop.entries[static_cast<std::size_t>(skin)]->Get<ShopToggle>();
  EXPECT_FALSE(entry->locked());
  EXPECT_TRUE(entry->GetToggle().isOn());

  Press(win.nextLevelBtn);
  EXPECT_EQ(levels->calls, 1);
  EXPECT_FALSE(Shown(win.nextLevelBtn));
  Seconds(0.6f);
  EXPECT_FALSE(win.root->activeSelf()) << "the panel closes after 0.5 s";
  EXPECT_EQ(win.root->localRotation(), 0);
  EXPECT_EQ(win.body->localScale().x, 0.5f);
  EXPECT_EQ(levels->calls, 1);

  engine::trace::Close();
  std::ifstream in(tracePath);
  std::vector<std::string> events;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    std::string e = j["event"];
    // Appended piece by piece: GCC 12 at -O3 misreads "text" + std::string as an overlapping copy.
    if (e == "stars")
      e.append(" ")
          .append(std::to_string(j["stars"].get<int>()))
          .append(" ")
          .append(std::to_string(j["loveStar"].get<int>()));
    if (e == "offer") e += std::string(" ") + (j["free"].get<bool>() ? "free" : "ad");
    if (e == "save") e += j["ok"].get<bool>() ? " ok" : " failed";
    if (e == "ad") e.append(" ").append(j["kind"].get<std::string>()).append(" ").append(j["id"].get<std::string>());
    events.push_back(e);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"stars 8 8", "save ok", "offer free", "live", "grant", "save ok",
                                              "ad interstitial level_win"}));
}

// A test driving a real window waits for the trace to say the buttons take
// presses where they stand: that is once the body has grown to its size
// (the buttons show at half size before), and the line is on disk at once.
// A panel left before its growth ends says nothing.
TEST_F(WinPanelTest, TheTraceSaysTheButtonsAreLiveOnceTheBodyHasGrown) {
  const std::string tracePath = (dir.path() / "trace.jsonl").string();
  ASSERT_TRUE(engine::trace::Open(tracePath, [this] { return engine.frameCount(); }));
  auto lives = [&] {
    std::ifstream in(tracePath);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(R"("event":"live","panel":"win")") != line.npos;
    return n;
  };
  Win(8);
  ASSERT_TRUE(driver.StepUntil([&] { return Shown(win.nextLevelBtn); }, 120));
  EXPECT_LT(win.body->localScale().x, 1);
  EXPECT_EQ(lives(), 0) << "not while the buttons grow";
  ASSERT_TRUE(driver.StepUntil([&] { return lives() == 1; }, 60));
  EXPECT_EQ(win.body->localScale().x, 1);
  Press(win.nextLevelBtn);
  Seconds(0.6f);
  ASSERT_FALSE(win.root->activeSelf());

  Win(8);
  ASSERT_TRUE(driver.StepUntil([&] { return Shown(win.nextLevelBtn); }, 120));
  Press(win.nextLevelBtn);  // pressed where it is, half grown
  EXPECT_EQ(levels->calls, 2);
  Seconds(1);
  EXPECT_EQ(lives(), 1) << "a panel that moved on before its buttons grew";
}

// The rewarded advertisement's reports, in each order, with the next button
// pressed before or after them: a completion grants, a close or failure
// moves on, and the panel moves on once.
TEST_F(WinPanelTest, RewardedAdvertisementOutcomesInEveryOrder) {
  auto host = std::make_shared<FakeHost>();
  engine::SetCurrentHostActivity(host);
  using Report = void (AndroidControl::*)();
  const Report complete = &AndroidControl::CompleteCallback, close = &AndroidControl::CloseCallback,
               fail = &AndroidControl::ErrorCallback, next = nullptr;
  struct Case {
    const char* name;
    std::vector<Report> reports;  // null: the next button
    bool granted;
    bool plate;  // the granted clipper's plate showed on the panel
  };
  const Case cases[] = {
      {"completed, then closed", {complete, close}, true, true},
      {"closed, then completed", {close, complete}, true, false},
      {"failed", {fail}, false, false},
      {"closed", {close}, false, false},
      {"next pressed, then closed", {next, close}, false, false},
      {"next pressed, then completed and closed", {next, complete, close}, true, false},
      {"completed, next pressed, then closed", {complete, next, close}, true, true},
      // A completion after a failure is another request's answer (its slot stays filled).
      {"failed, then a stray completion", {fail, complete}, false, false},
  };
  int wins = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ScreenshotManager::firstGetSkin = false;
    levels->calls = 0;
    WinAndAward(6);
    const std::int32_t skin = panel->skinNum;
    const std::size_t locked = Data::mouse.Count();
    Press(win.nextADSBtn);
    ASSERT_EQ(host->calls.back(), (HostCall{"showRwAd", "skin_video"}));
    EXPECT_FALSE(win.nextADSBtn->Require<engine::Button>().interactable) << "no second request while one is waiting";
    bool plate = false;
    for (Report r : k.reports) {
      if (r) {
        (AndroidControl::Instance().*r)();
      } else {
        Press(win.nextLevelBtn);
        EXPECT_EQ(host->calls.back(), (HostCall{"showIntAd", "level_win"}));
      }
      driver.Step(1);
      plate = plate || Shown(win.getSkinPanel);
    }
    Seconds(0.6f);
    EXPECT_EQ(levels->calls, 1) << "one win, one move on";
    EXPECT_FALSE(win.root->activeSelf());
    EXPECT_EQ(!Data::mouse.Contains(skin), k.granted);
    EXPECT_EQ(Data::mouse.Count(), locked - (k.granted ? 1 : 0));
    EXPECT_EQ(Stored().mouse.Contains(skin), !k.granted) << "a grant is saved at once";
    if (k.granted) {
      EXPECT_EQ(mouse->mouseRect.get(), clippers.skins[static_cast<std::size_t>(skin)]);
    }
    EXPECT_EQ(plate, k.plate);
    ++wins;
  }
  // A report that comes after its panel has moved on does not move the next win on.
  levels->calls = 0;
  WinAndAward(6);
  Press(win.nextADSBtn);
  Press(win.nextLevelBtn);
  Seconds(0.6f);
  WinAndAward(6);
  AndroidControl::Instance().CloseCallback();
  driver.Step(2);
  EXPECT_EQ(levels->calls, 1);
  EXPECT_TRUE(Shown(win.nextLevelBtn)) << "the new win's panel stays up";
}

// The host matches answers by kind: with two requests open, the first one's
// failure would move the panel on and the second one's completion would then
// grant nothing. The watch button asks once and shows dimmed until the
// first report, on this win's panel or the next one's.
TEST_F(WinPanelTest, TheWatchButtonAsksForOneAdvertisementAtATime) {
  auto host = std::make_shared<FakeHost>();
  engine::SetCurrentHostActivity(host);
  ScreenshotManager::firstGetSkin = false;
  auto& watch = win.nextADSBtn->Require<engine::Button>();
  auto requests = [&] {
    return std::count(host->calls.begin(), host->calls.end(), HostCall{"showRwAd", "skin_video"});
  };
  // Every drawn part of the button at alpha `a`.
  auto drawnAt = [&](float a) {
    const auto graphics = win.nextADSBtn->GetInChildren<engine::Graphic>(true);
    return !graphics.empty() &&
           std::all_of(graphics.begin(), graphics.end(), [a](const engine::Graphic* g) { return g->color.a == a; });
  };
  auto dimmed = [&] { return drawnAt(0.3f); };
  auto pressable = [&] { return watch.interactable && drawnAt(1); };
  struct Case {
    const char* answer;
    bool granted;
  } const cases[] = {{"failure", false}, {"completion and close", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    levels->calls = 0;
    WinAndAward(6);
    EXPECT_TRUE(pressable());
    const std::int32_t skin = panel->skinNum;
    const auto before = requests();
    Press(win.nextADSBtn);
    Press(win.nextADSBtn);
    driver.Step(1);
    EXPECT_EQ(requests(), before + 1) << "one request for two quick presses";
    EXPECT_FALSE(watch.interactable);
    EXPECT_TRUE(dimmed());
    if (c.granted) {
      AndroidControl::Instance().CompleteCallback();
      AndroidControl::Instance().CloseCallback();
    } else {
      AndroidControl::Instance().ErrorCallback();
    }
    Seconds(0.6f);
    EXPECT_EQ(levels->calls, 1);
    EXPECT_EQ(!Data::mouse.Contains(skin), c.granted);
  }
  // Left waiting when the panel moved on: the next win's button waits for
  // that report too, and is freed by it.
  levels->calls = 0;
  WinAndAward(6);
  Press(win.nextADSBtn);
  Press(win.nextLevelBtn);
  Seconds(0.6f);
  WinAndAward(6);
  EXPECT_TRUE(Shown(win.nextADSBtn));
  EXPECT_FALSE(watch.interactable);
  EXPECT_TRUE(dimmed());
  AndroidControl::Instance().CloseCallback();
  driver.Step(1);
  EXPECT_TRUE(pressable());
  EXPECT_EQ(levels->calls, 1) << "the late report does not move the new win on";
}

TEST_F(WinPanelTest, FailedWritesAreLoggedAndThePanelGoesOn) {
  // The photo's name is taken by a folder, and the save file has gone.
  Data::loveStar = 45;
  // From 45 stars a win of 10 passes the threshold at 50, so the panel does try to store a photo
  // and meets the folder in its place.
  game->ReFreshLove();
  std::filesystem::create_directories(PhotoPath(1));
  std::filesystem::remove(SaveFilePath());
  WinAndAward(10);
  EXPECT_TRUE(log.Contains("cannot store photo")) << "the failed photo is logged";
  EXPECT_TRUE(log.Contains("cannot save: no save file")) << "the failed save is logged";
  // Neither failure stops the award: the offer and the next button still appear, and the next
  // button still hands over once.
  EXPECT_TRUE(Shown(win.firstADSBtn));
  EXPECT_TRUE(Shown(win.nextLevelBtn));
  Press(win.nextLevelBtn);
  EXPECT_EQ(levels->calls, 1);
}

}  // namespace
}  // namespace game
