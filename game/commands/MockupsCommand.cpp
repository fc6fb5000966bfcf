#include "game/commands/MockupsCommand.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Canvas.h"
#include "engine/io/HtmlColor.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/commands/SheetOptions.h"
#include "game/play/HairLayouts.h"
#include "game/scenes/CollectionBuilder.h"
#include "game/scenes/Composer.h"
#include "game/scenes/GameSceneBuilder.h"
#include "game/scenes/ShopBuilder.h"
#include "game/scenes/WinPanelBuilder.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::SceneObject;
using engine::Vec2;

constexpr Vec2 kMockScreen{1080, 1920};

// The play screen of the mock-ups: a customer in the middle of a level, with
// the settings open.
PlayLook MockPlay() {
  PlayLook look;
  look.customer = {.hair = "Hair3",
                   .moustache = "Moustache2",
                   .body = "customer/body0_1",
                   .cloth = "customer/cloth_man1",
                   .eyes = "customer/eye2",
                   .brows = "customer/eyebrow2_4",
                   .lids = "customer/eyelid1_4",
                   .mouth = "customer/mouth1_4"};
  // The meter's reading in layout units of the bar (835 is full).
  look.hud = {.meter = 600,
              .litLevelChild = 1,
              .levelText = "Level 3",
              .loveFill = 0.6f,
              .settingsOpen = true,
              .coinText = "250"};
  return look;
}

// Half the true hair cut: the look of a haircut under way.
void CutHalf(PlayScreenParts& p) {
  if (!p.customer.hair || p.customer.hair->childCount() <= kTrueHairGroup) return;
  SceneObject& cut = p.customer.hair->Child(kTrueHairGroup);
  for (std::size_t i = 0; i < cut.childCount(); ++i)
    if (cut.Child(i).anchoredPosition().y > 120) cut.Child(i).SetActive(false);
}

// The finished haircut as the win panel shows it: no HUD, no clipper, every true hair cut.
void FinishHaircut(PlayScreenParts& p) {
  p.hud.root->SetActive(false);
  p.clipper->SetActive(false);
  for (SceneObject* layout : {p.customer.hair, p.customer.moustache})
    if (layout && layout->childCount() > kTrueHairGroup) layout->Child(kTrueHairGroup).SetActive(false);
}

PlayScreenParts BuildMockPlay(Composer& c, SceneObject& canvas) {
  PlayScreenParts p = BuildPlayScreen(c, canvas, MockPlay());
  CutHalf(p);
  return p;
}

}  // namespace

int RunMockupsCommand(const MockupsOptions& o) {
  LayoutData data;
  if (!sheets::LoadArt(o.assets, "mockups", data)) return 1;
  std::error_code ec;
  fs::create_directories(o.outDir, ec);

  engine::Engine e(engine::EngineConfig{.screenSize = kMockScreen, .headless = true});
  engine::runtime::InstallStandardSystems(e);
  auto* render = e.Get<engine::RenderSystem>();
  // Hair to keep in a hair colour, hair to cut light, as in the hair pictures.
  const Color falseHair = engine::HtmlColorOrClear("#B5300E");
  const Color trueHair = Color::Bytes(236, 232, 240);
  RegisterHairLayoutTemplates(e, [&](SceneObject& dot, Hair kind) {
    dot.Require<engine::Image>().color = kind == Hair::True ? trueHair : falseHair;
  });

  auto write = [&](const char* name, const std::function<void(engine::Engine&)>& build) {
    std::string path = (fs::path(o.outDir) / name).string();
    if (!sheets::RenderToFile(e, build, path)) {
      std::cerr << "mockups: cannot write " << path << '\n';
      return false;
    }
    std::cout << path << '\n';
    return true;
  };

  bool ok = write("mockup-play.png", [&](engine::Engine& en) {
    Composer c(en, data);
    BuildMockPlay(c, CreateCanvas(en, engine::Canvas::Mode::Camera));
  });

  // The photo the win panel and the collection show: the finished haircut.
  e.RegisterScene(0, [&](engine::Engine& en) {
    Composer c(en, data);
    PlayScreenParts p = BuildMockPlay(c, CreateCanvas(en, engine::Canvas::Mode::Camera));
    FinishHaircut(p);
  });
  e.LoadSceneNow(0);
  e.RequestPicture();
  e.Step(1.0f / 60.0f);
  auto photo = std::make_shared<engine::Texture>(
      render->CaptureScreen(data.Rectangle("play", "photoRect").value_or(engine::Rect{{162, 730}, {756, 756}})));

  ok = ok && write("mockup-win.png", [&](engine::Engine& en) {
         Composer c(en, data);
         SceneObject& canvas = CreateCanvas(en, engine::Canvas::Mode::Camera);
         PlayScreenParts p = BuildMockPlay(c, canvas);
         FinishHaircut(p);
         BuildWinPanel(c, canvas, {.photo = photo, .stars = "8", .skinIcon = "shop/icon5"});
       });
  ok = ok && write("mockup-shop.png", [&](engine::Engine& en) {
         Composer c(en, data);
         SceneObject& canvas = CreateCanvas(en, engine::Canvas::Mode::Camera);
         PlayScreenParts p = BuildMockPlay(c, canvas);
         p.clipper->SetActive(false);
         BuildShop(c, canvas, {.page = "common", .selected = 0, .unlockedBelow = 3}).root->SetAsLastSibling();
       });
  ok = ok && write("mockup-collection.png", [&](engine::Engine& en) {
         Composer c(en, data);
         // Love past the third threshold (200): entries 0 to 2 unlocked, the bar 40 % of the way to the fourth node.
         auto shot = engine::Sprite::Create(photo);
         BuildCollection(c, CreateCanvas(en, engine::Canvas::Mode::Camera),
                         {.loveStar = 240, .names = {"Amara", "Kenji", "Sofia"}, .photos = {shot, shot, shot}});
       });
  return ok ? 0 : 1;
}

}  // namespace game
