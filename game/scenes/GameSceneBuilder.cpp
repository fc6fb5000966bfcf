/*
 * Assembles the play screen and the whole game scene from the layout data, then connects the
 * components to the objects they work on. BuildGameScene registers the customer templates first,
 * then adds the canvas children from back to front, since later siblings draw over earlier ones.
 * The managers get their references as soon as the objects they need exist. A part the layout
 * lacks comes back null, so most of the wiring is guarded and a missing part costs only its own
 * feature. The helpers fill the game manager's lists and build the sound player, and
 * BuildPlayScreen makes just the look, without the managers.
 */
#include "game/scenes/GameSceneBuilder.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Assets.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "game/levels/LevelManager.h"
#include "game/platform/AndroidHelper.h"
#include "game/play/MouseManager.h"
#include "game/play/Progress.h"
#include "game/play/ProgressAnimation.h"
#include "game/play/ProgressManager.h"
#include "game/scenes/CollectionBuilder.h"
#include "game/scenes/ContentLists.h"
#include "game/scenes/Margins.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ShopToggle.h"

namespace game {

using engine::SceneObject;

namespace {

// The strings of the list `key` in the data file `relative` (under the asset
// root); empty, with a log line, when the file or the list is missing or bad.
std::vector<std::string> ReadStrings(std::string_view relative, std::string_view key) {
  const std::string path = engine::assets::Path(relative);
  std::error_code ec;
  auto bytes = engine::files::ReadAll(path, ec);
  if (!bytes) {
    // A failed read may leave ec unset, so the reason is added only when there is one.
    engine::log::Error("game scene: cannot read " + path + (ec ? ": " + ec.message() : ""));
    return {};
  }
  std::string error;
  // The view points into bytes without copying, so bytes has to stay alive until the parse
  // returns.
  auto list =
      ParseStringList(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), key, error);
  if (!list) {
    engine::log::Error("game scene: " + path + ": " + error);
    return {};
  }
  return *list;
}

// Resolves a named manifest list to sprites, one entry per name in the list's order, so an index
// into the result is also an index into the list. An empty list is logged and gives an empty
// result; building goes on.
SpriteList Sprites(Composer& c, std::string_view list) {
  SpriteList out;
  const std::vector<std::string> names = c.data().List(list);
  if (names.empty()) engine::log::Error("game scene: the manifest has no sprite list " + std::string(list));
  for (const std::string& name : names) out.push_back(c.Sprite(name));
  return out;
}

void FillCatalogue(Composer& c, GameManager& gm) {
  // names.json is read once for each of its two lists, so a bad womanNames list leaves manNames
  // usable: each call fails by itself and yields an empty list.
  gm.womanNames = ReadStrings("data/names.json", "womanNames");
  gm.manNames = ReadStrings("data/names.json", "manNames");
  gm.colors = ReadStrings("data/colors.json", "colors");
  gm.eyebrowsOne = Sprites(c, "eyebrowsOne");
  gm.eyebrowsTwo = Sprites(c, "eyebrowsTwo");
  gm.eyebrowsThree = Sprites(c, "eyebrowsThree");
  gm.eyebrowsFour = Sprites(c, "eyebrowsFour");
  gm.eyebrowsFive = Sprites(c, "eyebrowsFive");
  gm.eyebrowsSix = Sprites(c, "eyebrowsSix");
  gm.eyelidsOne = Sprites(c, "eyelidsOne");
  gm.eyelidsTwo = Sprites(c, "eyelidsTwo");
  gm.blackNoses = Sprites(c, "blackNoses");
  gm.yellowNoses = Sprites(c, "yellowNoses");
  gm.mouthOne = Sprites(c, "mouthOne");
  gm.mouthTwo = Sprites(c, "mouthTwo");
  gm.mouthThree = Sprites(c, "mouthThree");
  gm.mouthFour = Sprites(c, "mouthFour");
  gm.eyes = Sprites(c, "eyes");
  gm.faces = Sprites(c, "faces");
  gm.bodys = Sprites(c, "bodys");
  gm.otherfaces = Sprites(c, "otherfaces");
  gm.manCloths = Sprites(c, "manCloths");
  gm.womanCloths = Sprites(c, "womanCloths");
}

// The three sources and ten clips of the sound player.
SceneObject& BuildAudio(engine::Engine& e) {
  SceneObject& root = e.CreateObject("AudioManager");
  AudioManager& audio = root.Add<AudioManager>();
  auto clip = [](const char* name) { return engine::AudioClip::Load(engine::assets::Path(name)); };
  audio.cuttingOne = clip("sounds/cuttingOne.wav");
  audio.cuttingTwo = clip("sounds/cuttingTwo.wav");
  audio.vip = clip("sounds/vip.wav");
  audio.getLove = clip("sounds/getLove.wav");
  audio.takePhoto = clip("sounds/takePhoto.wav");
  audio.goodResult = clip("sounds/goodResult.wav");
  audio.tap = clip("sounds/tap.wav");
  audio.coin = clip("sounds/coin.wav");
  audio.lose = clip("sounds/lose.wav");
  audio.unlock = clip("sounds/unlock.wav");
  // Each source sits on its own child of the AudioManager object, and the manager holds pointers
  // to all three.
  audio.audioSourceOne = &e.CreateObject("SourceOne", &root).Add<engine::AudioSource>();
  audio.audioSourceTwo = &e.CreateObject("SourceTwo", &root).Add<engine::AudioSource>();
  audio.audioSourceThree = &e.CreateObject("SourceThree", &root).Add<engine::AudioSource>();
  return root;
}

}  // namespace

PlayScreenParts BuildPlayScreen(Composer& c, SceneObject& canvas, const PlayLook& look) {
  PlayScreenParts p;
  p.background = c.Element(canvas, "play", "background", {0, 0}, 1, kBottomLeft);
  p.customer = BuildCustomer(c, canvas, look.customer);
  p.hud = BuildHud(c, canvas, look.hud);
  p.clippers = BuildClippers(c, canvas, look.clipper);
  // An index outside 0 to kClipperCount - 1 selects no skin: with -1, for example, the skins are
  // still built but p.clipper stays null.
  if (look.clipper >= 0 && look.clipper < kClipperCount) p.clipper = p.clippers.skins[look.clipper];
  return p;
}

GameSceneParts BuildGameScene(engine::Engine& e) {
  GameSceneParts parts;
  // This is a local, yet the customer templates run later: their builders capture the layout data
  // by copy, so they don't depend on this function still running.
  const LayoutData data = LayoutData::LoadBuilt();
  Composer c(e, data);
  RegisterCustomerTemplates(e, data);

  SceneObject& canvasObject = CreateCanvas(e, engine::Canvas::Mode::Camera);
  parts.canvas = &canvasObject;
  engine::SceneObject* background = c.Element(canvasObject, "play", "background", {0, 0}, 1, kBottomLeft);
  const auto* backdrop = background ? background->Get<engine::Image>() : nullptr;
  CarryBackdropPastScreen(e, backdrop ? backdrop->sprite.get() : nullptr);
  // Made between the background and the HUD, so customers instantiated later still draw over the
  // one and under the other.
  parts.customers = &c.Panel(canvasObject, "Customers");
  HudLook hudLook;
  // BuildMeter uses this number as the bar's width, so the bar is built at the width
  // ProgressManager defines as its start.
  hudLook.meter = ProgressManager::kStartWidth;
  hudLook.levelText = "";
  parts.hud = BuildHud(c, canvasObject, hudLook);
  const HudParts& h = parts.hud;
  const ClipperParts clippers = BuildClippers(c, canvasObject, 0);
  parts.clippers = clippers.container;
  parts.clipper = clippers.skins.empty() ? nullptr : clippers.skins[0];

  // The meter and its end icons.
  if (h.meter) h.meter->Add<ProgressManager>().bar = h.bar;
  // The two icons differ only in the side they are given: the sad one answers for Left, the happy
  // one for Right.
  if (h.sadIcon) h.sadIcon->Add<ProgressAnimation>().progress = Progress::Left;
  if (h.happyIcon) h.happyIcon->Add<ProgressAnimation>().progress = Progress::Right;
  AddHudComponents(c, h);
  // The layout's coin is the mock-ups' picture of one; the level loop brings the real ones.
  if (h.coinPulse) h.coinPulse->SetActive(false);

  SceneObject& gmObject = e.CreateObject("GameManager");
  GameManager& gm = gmObject.Add<GameManager>();
  FillCatalogue(c, gm);
  if (h.coinText) gm.coinText = h.coinText->Get<engine::Text>();
  if (h.loveFill) gm.loveImage = h.loveFill->Get<engine::Image>();
  parts.gameManager = &gmObject;

  SceneObject& mouseObject = e.CreateObject("MouseManager");
  MouseManager& mouse = mouseObject.Add<MouseManager>();
  mouse.mouseRect = parts.clipper;
  mouse.rectMouseDot = h.touchpadDot;
  mouse.canvas = canvasObject.Get<engine::Canvas>();
  parts.mouseManager = &mouseObject;

  parts.audioManager = &BuildAudio(e);

  // Registered ahead of the level loop, so the coin template exists before anything there can ask
  // for it.
  RegisterCoinTemplate(e, data);
  parts.levels = BuildLevelLoop(c, canvasObject, *parts.customers, h);
  // The win panel over the play screen, the two menus over everything.
  parts.winPanel = BuildWinPanel(c, canvasObject, {.offer = "none"});
  // The collection screen is built even when the HUD has no collection button; only its components
  // are then left out.
  const CollectionParts collection = BuildCollection(c, canvasObject, {});
  if (h.btnCollection) AddCollectionComponents(c, collection, *h.btnCollection);
  parts.collection = collection.root;
  parts.shop = BuildShop(c, canvasObject, {});
  AddShopComponents(c, parts.shop, clippers.skins);
  parts.shop.root->SetActive(false);
  std::vector<ShopToggle*> entries;
  // A missing entry is kept as null rather than skipped, so positions here match
  // parts.shop.entries: if entry 2 is missing, entry 3 stays at index 3.
  for (SceneObject* entry : parts.shop.entries) entries.push_back(entry ? entry->Get<ShopToggle>() : nullptr);
  AddWinPanelComponents(parts.winPanel, entries, clippers.container,
                        h.loveFill ? h.loveFill->Get<engine::Image>() : nullptr);
  // Set here because the win panel is built after the level loop and did not exist when the level
  // manager was made.
  parts.levels.levelManager->Require<LevelManager>().sceenshotPicObj = parts.winPanel.root;
  if (h.btnShop) {
    // The listener outlives this function, so it captures its own Ref instead of the local parts,
    // and tests it on each press.
    engine::Ref<SceneObject> shop(parts.shop.root);
    h.btnShop->Require<engine::Button>().onClick.AddListener([shop] {
      if (shop) shop->SetActive(true);
    });
  }

  // Every press of a button of the scene sounds, whatever the button then does.
  for (engine::Button* button : canvasObject.GetInChildren<engine::Button>(true))
    button->onClick.AddListener([] {
      // The instance is looked up at each press, so without an AudioManager the press is just
      // silent. The loop has to follow all the canvas builders, because a button added afterwards
      // would get no tap sound.
      if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayTapMusic();
    });

  SceneObject& dataObject = e.CreateObject("DataManager");
  dataObject.Add<DataManager>();
  parts.dataManager = &dataObject;
  parts.receiver = &CreateAndroidHelperObject(e);
  return parts;
}

}  // namespace game
