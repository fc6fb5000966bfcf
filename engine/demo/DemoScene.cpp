#include "engine/demo/DemoScene.h"

#include <cmath>

#include "engine/core/Canvas.h"
#include "engine/io/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/tween/Tween.h"

namespace engine::demo {
namespace {

// Grows and shrinks its object for ever, one tween after the other.
class Pulse : public Copyable<Pulse> {
public:
  void Start() override { Grow(); }

private:
  void Grow() {
    tween::Scale(object(), {1.25f, 1.25f, 1}, 0.6f).SetEase(Ease::InOutQuart).OnComplete([this] { Shrink(); });
  }
  void Shrink() {
    tween::Scale(object(), {1, 1, 1}, 0.6f).SetEase(Ease::InOutQuart).OnComplete([this] { Grow(); });
  }
};

SceneObject& AddImage(Engine& e, SceneObject& parent, const char* name, Vec2 pos, Vec2 size, Color color,
                      std::shared_ptr<Sprite> sprite = nullptr) {
  SceneObject& o = e.CreateObject(name, &parent);
  o.SetAnchoredPosition(pos);
  o.SetSizeDelta(size);
  Image& img = o.Add<Image>();
  img.color = color;
  img.sprite = std::move(sprite);
  return o;
}

}  // namespace

std::shared_ptr<Texture> MakeDiscTexture(int size) {
  auto tex = std::make_shared<Texture>(size, size);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      float a = Clamp01(r - d);  // one pixel of soft edge
      tex->SetPixel(x, y, {1, 1, 1, a});
    }
  return tex;
}

void FollowPointer::Update() {
  const Input& in = engine().input();
  if (!in.pointerHeld()) return;
  SceneObject* parent = object().parent();
  if (!parent) return;
  Vec2 local;
  if (ScreenPointToLocalPointInRectangle(*parent, in.pointerPosition(), CameraOf(*parent), local))
    object().SetLocalPosition({local.x, local.y, 0});
}

void BuildDemoScene(Engine& e) {
  SceneObject& canvas = e.CreateObject("Canvas");
  canvas.Add<Canvas>();
  auto disc = Sprite::Create(MakeDiscTexture(128));

  SceneObject& bg = AddImage(e, canvas, "Background", {0, 0}, {0, 0}, Color::Bytes(255, 236, 214));
  bg.SetAnchors({0, 0}, {1, 1});

  // A row of coloured discs: the look of hair dots.
  const Color palette[] = {Color::Bytes(255, 111, 97), Color::Bytes(255, 190, 60), Color::Bytes(96, 200, 140),
                           Color::Bytes(80, 160, 235), Color::Bytes(170, 120, 230)};
  for (int i = 0; i < 5; ++i)
    AddImage(e, canvas, "Dot", {-360.f + 180.f * i, -420}, {110, 110}, palette[i], disc);

  SceneObject& title = e.CreateObject("Title", &canvas);
  title.SetAnchoredPosition({0, 560});
  title.SetSizeDelta({900, 160});
  Text& label = title.Add<Text>();
  label.text = "新手教程";
  label.fontSize = 120;
  label.bold = true;
  label.color = Color::Bytes(90, 60, 50);

  SceneObject& pulse = AddImage(e, canvas, "Pulse", {0, 120}, {300, 300}, Color::Bytes(255, 140, 170), disc);
  pulse.Add<Pulse>();

  SceneObject& follower = AddImage(e, canvas, "Follower", {0, -150}, {150, 150}, Color::Bytes(60, 70, 90), disc);
  follower.Add<FollowPointer>();
  log::Info("demo scene built");
}

}  // namespace engine::demo
