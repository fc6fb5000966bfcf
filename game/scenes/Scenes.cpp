#include "game/scenes/Scenes.h"

#include "engine/core/Canvas.h"
#include "engine/demo/DemoScene.h"
#include "engine/io/Assets.h"
#include "engine/io/HtmlColor.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "game/platform/AndroidHelper.h"
#include "game/scenes/ArtSheets.h"
#include "game/scenes/LayoutData.h"
#include "game/state/DataManager.h"
#include "game/state/SplashScene.h"

namespace game {
namespace {

std::shared_ptr<engine::Sprite> LoadSprite(engine::Engine& e, std::string_view relative) {
  auto* render = e.Get<engine::RenderSystem>();
  return render ? render->textures().LoadSprite(engine::assets::Path(relative)) : nullptr;
}

// Start-up: the splash picture, the start-up logic and the host's receiver.
void BuildStartupScene(engine::Engine& e) {
  engine::SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<engine::Canvas>();
  engine::SceneObject& splash = e.CreateObject("Splash", &canvas);
  splash.SetAnchors({0, 0}, {1, 1});
  splash.SetSizeDelta({0, 0});
  engine::Image& image = splash.Add<engine::Image>();
  image.sprite = LoadSprite(e, "art/play/splash.png");
  if (!image.sprite) image.color = engine::Color::Bytes(255, 214, 200);
  // The title is drawn by the engine: the picture's own lettering would depend
  // on the fonts of the machine that rendered it.
  LayoutData layout = LayoutData::LoadBuilt();
  auto title = layout.Element("play", "splash");
  std::string text = title && !title->suggested.empty() ? title->suggested : "Snip Salon";
  engine::Color fill;
  if (!engine::ParseHtmlColor(layout.String("play", "splash/textFill"), fill)) fill = engine::Color::White();
  AddOutlinedText(canvas, text, title && title->textSize > 0 ? title->textSize : 150,
                  title && title->text ? *title->text : engine::Vec2{540, 555}, fill,
                  layout.hasLayout() ? layout.textColor() : engine::Color::Bytes(85, 58, 92),
                  layout.Number("play", "splash/outline").value_or(8), {0, 0});
  canvas.Add<SplashScene>();
  CreateAndroidHelperObject(e);
}

// Until the game scene is built, the engine's demo stands in for it; it
// carries the data manager so that the first start creates the save file.
void BuildGameScene(engine::Engine& e) {
  engine::demo::BuildDemoScene(e);
  e.CreateObject("DataManager").Add<DataManager>();
}

}  // namespace

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(0, BuildStartupScene);
  engine.RegisterScene(1, BuildGameScene);
}

}  // namespace game
