/*
 * Sets up the objects that HairSetTools works on and later reads its result back. The builder
 * makes the picture, the dot parents and the inactive templates under one canvas, then hands the
 * references to the tool. The tool fills the two parents while the engine runs, so dots can be
 * collected only after its routine has placed them.
 */
#include "game/testscreens/HairLayoutScene.h"

#include "engine/core/Canvas.h"
#include "engine/io/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "game/play/HairLayouts.h"
#include "game/testscreens/HairSetTools.h"

namespace game {
namespace {

engine::SceneObject& FullScreen(engine::Engine& e, const char* name, engine::SceneObject& parent) {
  engine::SceneObject& o = e.CreateObject(name, &parent);
  o.SetAnchors({0, 0}, {1, 1});
  o.SetAnchoredSize({0, 0});
  return o;
}

engine::SceneObject& DotTemplate(engine::Engine& e, const char* name, engine::SceneObject& parent, const char* sprite) {
  engine::SceneObject& o = e.CreateObject(name, &parent);
  o.SetAnchoredSize({kHairDotSize, kHairDotSize});
  auto& image = o.Add<engine::Image>();
  // With no RenderSystem the template keeps its Image but gets no sprite.
  if (auto* render = e.Get<engine::RenderSystem>())
    image.sprite = render->textures().LoadSprite(engine::assets::Path(sprite));
  o.SetActive(false);
  return o;
}

// A null parent adds nothing, so an unset reference gives an empty list.
void AppendDots(const engine::SceneObject* parent, std::vector<engine::Vec2>& out) {
  if (!parent) return;
  for (const auto& dot : parent->children()) out.push_back(dot->position().xy());
}

}  // namespace

void BuildHairLayoutScene(engine::Engine& e, std::shared_ptr<engine::Sprite> picture, const std::string& captureFile) {
  engine::SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<engine::Canvas>().mode = engine::Canvas::Mode::Overlay;

  engine::SceneObject& pictureObject = FullScreen(e, "Picture", canvas);
  auto& image = pictureObject.Add<engine::Image>();
  // The filter belongs to the texture, so other sprites sharing it are point sampled too. It has
  // to be set before the next line moves `picture` away.
  if (picture && picture->texture()) picture->texture()->filterMode = engine::FilterMode::Point;
  image.sprite = std::move(picture);
  // Without a picture the clear colour shows; a white rectangle would turn
  // the whole screen into true hair.
  image.SetEnabled(image.sprite != nullptr);

  engine::SceneObject& rectFasle = FullScreen(e, "rectFasle", canvas);
  engine::SceneObject& rectTrue = FullScreen(e, "rectTrue", canvas);
  engine::SceneObject& fasleHair = DotTemplate(e, "FasleHair", canvas, "art/hair/dot_false.png");
  engine::SceneObject& trueHair = DotTemplate(e, "TrueHair", canvas, "art/hair/dot_true.png");

  auto& tools = canvas.Add<HairSetTools>();
  tools.FasleHair = fasleHair;
  tools.TrueHair = trueHair;
  tools.rectFasle = rectFasle;
  tools.rectTrue = rectTrue;
  tools.captureFile = captureFile;
}

GeneratedHair CollectHairDots(const engine::Engine& e) {
  GeneratedHair out;
  for (engine::SceneObject* root : e.Roots()) {
    // The search ends at the first root that yields a tool; dots of a second tool would not be
    // collected.
    if (auto* tools = root->GetFirstInChildren<HairSetTools>(true)) {
      AppendDots(tools->rectFasle.get(), out.falseDots);
      AppendDots(tools->rectTrue.get(), out.trueDots);
      break;
    }
  }
  return out;
}

}  // namespace game
