#include "game/scenes/StartupBuilder.h"

#include "engine/core/Canvas.h"
#include "engine/io/Assets.h"
#include "engine/io/HtmlColor.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "game/platform/AndroidHelper.h"
#include "game/scenes/Composer.h"
#include "game/scenes/LayoutData.h"
#include "game/scenes/Margins.h"
#include "game/state/SplashScene.h"

namespace game {

StartupParts BuildStartupScene(engine::Engine& e) {
  StartupParts parts;
  engine::SceneObject& canvas = e.CreateObject("Canvas");
  parts.canvas = &canvas;
  canvas.Add<engine::Canvas>();
  engine::SceneObject& splash = e.CreateObject("Splash", &canvas);
  parts.splash = &splash;
  splash.SetAnchors({0, 0}, {1, 1});
  splash.SetSizeDelta({0, 0});
  engine::Image& image = splash.Add<engine::Image>();
  auto* render = e.Get<engine::RenderSystem>();
  image.sprite = render ? render->textures().LoadSprite(engine::assets::Path("art/play/splash.png")) : nullptr;
  if (!image.sprite) image.color = engine::Color::Bytes(255, 214, 200);
  CarryBackdropPastScreen(e, image.sprite.get());
  // The title is drawn by the engine: the picture's own lettering would depend
  // on the fonts of the machine that rendered it.
  LayoutData layout = LayoutData::LoadBuilt();
  auto title = layout.Element("play", "splash");
  std::string text = title && !title->suggested.empty() ? title->suggested : "Snip Salon";
  engine::Color fill;
  if (!engine::ParseHtmlColor(layout.String("play", "splash/textFill"), fill)) fill = engine::Color::White();
  parts.title = &AddOutlinedText(canvas, text, title && title->textSize > 0 ? title->textSize : 150,
                                 title && title->text ? *title->text : engine::Vec2{540, 555}, fill,
                                 layout.hasLayout() ? layout.textColor() : engine::Color::Bytes(85, 58, 92),
                                 layout.Number("play", "splash/outline").value_or(8), kBottomLeft);
  canvas.Add<SplashScene>();
  parts.receiver = &CreateAndroidHelperObject(e);
  return parts;
}

}  // namespace game
