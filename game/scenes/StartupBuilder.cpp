#include "game/scenes/StartupBuilder.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/io/Assets.h"
#include "engine/io/HtmlColor.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/Tween.h"
#include "game/platform/AndroidHelper.h"
#include "game/scenes/Composer.h"
#include "game/scenes/LayoutData.h"
#include "game/scenes/Margins.h"
#include "game/state/SplashScene.h"

namespace game {
namespace {

// The wait made visible: a bar that fills over the start-up time, with small
// scissors snipping along its end, so the screen never stands still.
void AddWaitBar(engine::Engine& e, engine::SceneObject& canvas, const LayoutData& layout) {
  Composer c(e, layout);
  engine::SceneObject* track = c.Element(canvas, "play", "splashBar", {0, 0}, 1, kBottomLeft);
  auto bar = layout.Element("play", "splashBar");
  if (!track || !bar) return;
  track->SetName("WaitBar");
  const engine::Vec2 size = track->size();
  engine::SceneObject& fill = c.Image(*track, layout.String("play", "splashBar/fill"), {0, 0}, kCentre, size, "Fill");
  auto& image = fill.Require<engine::Image>();
  image.type = engine::Image::Type::Filled;
  image.fillMethod = engine::Image::FillMethod::Horizontal;
  image.fillOrigin = 0;
  image.fillAmount = 0;
  engine::SceneObject& snip =
      c.Image(*track, layout.String("play", "splashBar/snip"), {-size.x / 2, 0}, kCentre, std::nullopt, "Snip");
  engine::Ref<engine::SceneObject> snipRef(snip);
  engine::tween::Value(image, 0, 1, SplashScene::kShowSeconds, [&image, snipRef, size](float f) {
    image.fillAmount = f;
    if (!snipRef) return;
    // Eight snips over the wait: the scissors rock 14 degrees each way.
    snipRef->SetAnchoredPosition({(f - 0.5f) * size.x, 0});
    snipRef->SetLocalRotation(14 * std::sin(f * 16 * 3.14159265f));
  });
}

// The sprite files of the manifest named by `names`, in their order: a
// folder of art/ ("shop") stands for every sprite in it.
std::vector<std::string> ArtOf(const LayoutData& layout, std::initializer_list<std::string_view> names) {
  std::vector<std::string> files;
  for (std::string_view name : names)
    for (const SpriteInfo& sprite : layout.Sprites())
      if (sprite.name == name ||
          (sprite.name.size() > name.size() && sprite.name.starts_with(name) && sprite.name[name.size()] == '/'))
        files.push_back(engine::assets::Path(sprite.file));
  return files;
}

}  // namespace

void DecodeGameSceneArtAhead(engine::RenderSystem& render, const LayoutData& layout) {
  // What the game scene's first frame shows, first: the play screen, the
  // HUD and the clippers. Not the customer parts: a customer's are drawn by
  // chance from the whole catalogue as it is assembled, and the catalogue's
  // pixels (50 MB) at once would raise the peak memory by as much.
  render.Predecode(ArtOf(layout, {"play", "hud", "clipper", "hair"}), false);
  // The collection and the shop open on a tap, over the win panel's mask,
  // with the common close button: their pixels stay in memory, so that no
  // opening decodes them.
  render.Predecode(ArtOf(layout, {"collection", "shop", "common", "win/mask"}), true);
}

StartupParts BuildStartupScene(engine::Engine& e) {
  StartupParts parts;
  engine::SceneObject& canvas = e.CreateObject("Canvas");
  parts.canvas = &canvas;
  canvas.Add<engine::Canvas>();
  engine::SceneObject& splash = e.CreateObject("Splash", &canvas);
  parts.splash = &splash;
  splash.SetAnchors({0, 0}, {1, 1});
  splash.SetAnchoredSize({0, 0});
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
  if (render && layout.hasLayout()) AddWaitBar(e, canvas, layout);
  // The wait is spent decoding the game scene's art on a worker.
  if (render && layout.hasManifest()) DecodeGameSceneArtAhead(*render, layout);
  canvas.Add<SplashScene>();
  parts.receiver = &CreateAndroidHelperObject(e);
  return parts;
}

}  // namespace game
