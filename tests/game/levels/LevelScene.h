/*
 * Stages the level loop for tests. The LevelScene constructor resets the game statics, sets the
 * two level counters, registers the customer and coin templates, then wires a LevelManager to a
 * hand-built object tree. A customer built from a template hands itself to MouseManager, and
 * Customer() and Template() read it back from there. Tests move play on with Result() and
 * StepUntilPlay(), which watch ProgressManager::isOver, and inspect the row and coins by child
 * index, so creation order matters. Because the game state is static, two scenes alive at once
 * would overwrite each other's.
 */
#pragma once
// A small game scene for the level loop: stand-in customers (one template per
// path, each with a few hair dots and a hint at child 1), the level row with
// the built clips, the label, the loss message, the VIP banner, the coin
// layer and coin template, a HUD with a gold panel, and the real level
// manager, sound player, clipper controller, game and data managers.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Canvas.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/testing/TestDriver.h"
#include "engine/ui/Button.h"
#include "game/levels/LevelManager.h"
#include "game/levels/VIPAnimation.h"
#include "game/play/HumanManager.h"
#include "game/play/MouseManager.h"
#include "game/play/ProgressManager.h"
#include "game/state/Data.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/GameStatics.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CoinAnimation.h"
#include "game/ui/UIButtonMng.h"

namespace game::testing {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

/// A customer that only registers itself; its hair is plain dots.
struct FakeCustomer : HumanManager {
  // Replaces the HumanManager start-up without calling it; the pointer set here is the only link
  // the scene has to the current customer.
  void BeforeFirstTick() override { MouseManager::Instance->humanManager = this; }
  void Tick() override {}
  void ChangeSpriteByProgress(float) override {}
  // A fixed count, unrelated to the six dots in the template, so cutting or removing dots does not
  // change it.
  std::int32_t GetTrueHairLength() override { return 40; }
};

inline std::shared_ptr<engine::Sprite> Plain(const char* name, int w, int h) {
  auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture>(w, h, engine::TextureFormat::RGBA32));
  sprite->name = name;
  return sprite;
}

/// A temporary data directory, removed at the end.
struct TempDataDir {
  // The process id keeps parallel test processes apart, and the object's address separates two
  // directories alive in one process.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("snip-levels-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
  TempDataDir() {
    std::filesystem::create_directories(path);
    engine::files::SetDataDir(path);
  }
  ~TempDataDir() { std::filesystem::remove_all(path); }
};

struct LevelScene {
  /// Where the stand-in customers' hair dots sit, in layout units from the
  /// canvas's bottom-left (a head of hair in the middle, clear of the sides).
  std::vector<Vec2> hair = {{540, 1300}, {400, 1250}, {680, 1250}, {540, 1450}, {300, 1100}, {780, 1100}};

  // Declared before driver so that the directory exists and is set before the engine is built, and
  // is deleted only after the engine is gone.
  TempDataDir data;
  engine::TestDriver driver;
  // Bound to the driver's engine, so it must stay declared after driver.
  engine::Engine& engine;
  SceneObject* canvas = nullptr;
  SceneObject* customers = nullptr;
  SceneObject* placeholder = nullptr;
  SceneObject* row = nullptr;
  engine::Text* label = nullptr;
  SceneObject* lose = nullptr;
  SceneObject* vip = nullptr;
  SceneObject* coins = nullptr;
  SceneObject* hud = nullptr;
  SceneObject* gold = nullptr;
  SceneObject* clipper = nullptr;
  engine::Text* coinText = nullptr;
  LevelManager* level = nullptr;
  AudioManager* audio = nullptr;

  LevelScene(std::int32_t levelNum, std::int32_t leveldotNum, std::uint64_t seed = 7, bool withCoins = true)
      : data(), driver(engine::EngineConfig{.seed = seed}), engine(driver.engine()) {
    // Comes before the two counters are assigned, so the reset cannot undo the values the test
    // asked for.
    ResetGameStatics();
    // Must precede BuildRow(), whose clips are loaded from this root.
    engine::assets::SetRoot(SNIP_TEST_ASSET_DIR);
    LevelManager::levelNum = levelNum;
    LevelManager::leveldotNum = leveldotNum;
    RegisterTemplates();
    // Stays open to the end of the constructor, so the managers and the LevelManager fields
    // assigned last are all set up inside it.
    engine::Engine::BuildScope scope(engine);
    canvas = &engine.CreateObject("Canvas");
    canvas->Add<engine::Canvas>();
    customers = &Stretched("Customers", *canvas);
    placeholder = &Stretched("Placeholder", *customers);
    BuildRow();
    SceneObject& labelObj = Corner("Label", *canvas, {250, 1690}, {300, 80});
    label = &labelObj.Add<engine::Text>();
    lose = &Corner("LoseText", *canvas, {540, 1330}, {820, 250});
    lose->Add<engine::Image>();
    lose->Add<engine::Text>().text = "Oops! Try again";
    lose->SetActive(false);
    BuildVip();
    coins = &Corner("Coins", *canvas, {0, 0}, {0, 0});
    coins->SetPivot({0, 0});
    hud = &Corner("HUD", *canvas, {0, 0}, {0, 0});
    hud->SetPivot({0, 0});
    gold = &Corner("GoldPanel", *hud, {890, 560}, {320, 110});
    gold->Add<engine::Image>();
    clipper = &Corner("Mouse0", *canvas, {216, 1536}, {90, 90});

    SceneObject& sounds = engine.CreateObject("AudioManager");
    audio = &sounds.Add<AudioManager>();
    // 4410 zero samples at 44100 Hz, one channel, give 0.1 s of silence: long enough to be seen
    // playing, short enough to end soon.
    audio->vip = engine::AudioClip::FromSamples(std::vector<std::int16_t>(4410), 1, 44100, "vip");
    audio->goodResult = engine::AudioClip::FromSamples(std::vector<std::int16_t>(4410), 1, 44100, "goodResult");
    audio->audioSourceOne = &engine.CreateObject("One", &sounds).Add<engine::AudioSource>();
    audio->audioSourceTwo = &engine.CreateObject("Two", &sounds).Add<engine::AudioSource>();
    audio->audioSourceThree = &engine.CreateObject("Three", &sounds).Add<engine::AudioSource>();
    MouseManager& mouse = engine.CreateObject("MouseManager").Add<MouseManager>();
    mouse.mouseRect = clipper;
    mouse.canvas = canvas->Get<engine::Canvas>();
    UIButtonMng& mng = hud->Add<UIButtonMng>();
    mng.goldPanle = gold;
    // Each pair carries the address of a UIButtonMng field, so the loop body fills that field with
    // the button it has just made. Both buttons start hidden at the same spot.
    for (auto [name, button] : {std::pair{"VibrationBtn", &mng.shockBtn}, std::pair{"SoundBtn", &mng.soundBtn}}) {
      SceneObject& fold = Corner(name, *hud, {235, 560}, {100, 100});
      *button = &fold.Add<engine::Button>();
      fold.SetActive(false);
    }
    SceneObject& gm = engine.CreateObject("GameManager");
    coinText = &engine.CreateObject("CoinText", canvas).Add<engine::Text>();
    gm.Add<GameManager>().coinText = coinText;
    engine.CreateObject("DataManager").Add<DataManager>();

    level = &engine.CreateObject("LevelManager").Add<LevelManager>();
    level->levelParents = row;
    level->levelText = label;
    level->loseText = lose;
    level->vipAnimation = vip;
    level->initObj = placeholder;
    // Without coins the layer still exists but the manager is not told of it, which lets a test
    // cover a level that has no coin parent.
    if (withCoins) level->coinParent = coins;
  }
  // Runs before the members are destroyed, so the engine and its objects still exist during the
  // reset.
  ~LevelScene() { ResetGameStatics(); }

  // Anchors on opposite corners with no extra size make the object cover its parent exactly.
  SceneObject& Stretched(const char* name, SceneObject& parent) {
    SceneObject& o = engine.CreateObject(name, &parent);
    o.SetAnchors({0, 0}, {1, 1});
    o.SetAnchoredSize({0, 0});
    return o;
  }
  /// An object anchored at its parent's bottom-left corner, its centre at `at`.
  SceneObject& Corner(const char* name, SceneObject& parent, Vec2 at, Vec2 size) {
    SceneObject& o = engine.CreateObject(name, &parent);
    o.SetAnchors({0, 0}, {0, 0});
    o.SetAnchoredSize(size);
    o.SetAnchoredPosition(at);
    return o;
  }

  void RegisterTemplates() {
    // Shared by all six customer templates. It reads hair through this whenever it runs, so the
    // scene must outlive any use of the templates.
    auto build = [this](SceneObject& root) {
      root.SetAnchors({0, 0}, {1, 1});
      root.SetAnchoredSize({0, 0});
      root.Add<FakeCustomer>();
      // Created before the hint so that it is child 0 and the hint child 1.
      SceneObject& head = engine.CreateObject("HeadGroup", &root);
      head.SetAnchors({0, 0}, {1, 1});
      head.SetAnchoredSize({0, 0});
      for (Vec2 at : hair) {
        SceneObject& dot = Corner("Dot", head, at, {24, 24});
        // Half of the 24-unit dot, so the circle just touches the image's edges.
        dot.Add<engine::CircleCollider2D>().radius = 12;
      }
      Corner("Hint", root, {540, 1200}, {50, 50}).SetActive(false);
    };
    engine.RegisterTemplate("Human(Next)", build);
    // Adds "Human(Next)0" to "Human(Next)4" beside the bare name. All look alike, so tests tell
    // them apart by Template().
    for (int k = 0; k < 5; ++k) engine.RegisterTemplate("Human(Next)" + std::to_string(k), build);
    engine.RegisterTemplate(LevelManager::kCoinTemplate, [this](SceneObject& root) {
      root.SetAnchors({0, 0}, {0, 0});
      root.SetAnchoredSize({130, 130});
      root.Add<engine::Image>().sprite = Plain("coin_pulse", 130, 130);
      root.Add<CoinAnimation>().coinSprite = Plain("coin_collected", 640, 640);
    });
  }

  // A clip that fails to load marks the test as failed but does not stop it; the object then keeps
  // an Animation without that clip.
  static void AddClip(SceneObject& o, const char* name) {
    auto& animation = o.Add<engine::Animation>();
    auto clip = engine::LoadClip(name);
    EXPECT_TRUE(clip) << name;
    if (clip) animation.AddClip(clip);
  }

  // Child 0 is the track with its glow, children 1 to 3 are the small dots and child 4 the big
  // one. Lit(), Glow() and Clip() depend on this order.
  void BuildRow() {
    row = &Corner("LevelParents", *canvas, {735, 1690}, {0, 0});
    SceneObject& track = Corner("Track", *row, {0, 0}, {500, 40});
    SceneObject& glow = engine.CreateObject("Glow", &track);
    glow.Add<engine::Image>().color.a = 0;
    glow.SetActive(false);
    for (int i = 1; i <= 4; ++i) {
      // For i = 1 to 4 the x positions are -75, 25, 125 and 225, measured from the row's own
      // position since the row has no size.
      SceneObject& dot = Corner(i < 4 ? "Dot" : "BigDot", *row, {-175.0f + 100 * i, 0}, {40, 40});
      SceneObject& lit = engine.CreateObject("Lit", &dot);
      lit.Add<engine::Image>().color.a = 0;
      lit.SetActive(false);
      AddClip(dot, i < 4 ? "dotAnimation" : "bigdotAnimation");
    }
    AddClip(*row, "LevelAnimation");
  }

  // The four hidden elements come first as children 0 to 3, then the two streaks at their rest
  // positions. The banner is switched off last, and switching it on is what starts the
  // announcement.
  void BuildVip() {
    vip = &Corner("VIP", *canvas, {540, 1100}, {0, 0});
    for (int i = 0; i < 4; ++i) engine.CreateObject("Element", vip).SetActive(false);
    engine.CreateObject("Streak1", vip).SetAnchoredPosition({-540, -400});
    engine.CreateObject("Streak2", vip).SetAnchoredPosition({-540, -620});
    vip->Add<VIPAnimation>();
    vip->SetActive(false);
  }

  // --- reading the scene ---
  SceneObject* Customer() const {
    // Null until a customer has registered, which Customer() passes on and Template() turns into
    // an empty string.
    HumanManager* h = MouseManager::Instance->humanManager.get();
    return h ? &h->object() : nullptr;
  }
  std::string Template() const { return Customer() ? Customer()->templatePath() : ""; }
  /// Lit dots: child i's "Lit" shows.
  bool Lit(std::size_t i) const { return row->Child(i).FindChild("Lit")->activeSelf(); }
  bool Glow() const { return row->Child(0).FindChild("Glow")->activeSelf(); }
  // Index 5 means the row itself, which carries "LevelAnimation"; 1 to 4 are the dots. Index 0 is
  // the track, which is given no Animation here.
  engine::AnimationState& Clip(std::size_t i, const char* name) {
    SceneObject& o = i == 5 ? *row : row->Child(i);
    return o.Require<engine::Animation>()[name];
  }
  // Checks the clip as well as the playing state, since the source could be playing another sound.
  bool VipSoundPlaying() const {
    return audio->audioSourceTwo->clip() == audio->vip && audio->audioSourceTwo->IsPlaying();
  }
  // Looks at the first coin only, and gives null while the layer is empty.
  CoinAnimation* Coin() const { return coins->childCount() ? coins->Child(0).Get<CoinAnimation>() : nullptr; }

  /// Steps until the customer on screen has arrived and play is possible.
  bool StepUntilPlay(int maxFrames = 600) {
    // Gives up after maxFrames; the default 600 is ten seconds at 1/60 s a frame.
    return driver.StepUntil([] { return !ProgressManager::isOver; }, maxFrames);
  }
  /// Reports a result and steps until the next customer may be cut.
  bool Result(bool win) {
    level->GetResult(win);
    return StepUntilPlay();
  }
};

}  // namespace game::testing
