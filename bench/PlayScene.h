#pragma once
// A synthetic play frame for the benchmarks, until the game scene measures
// itself: a full-screen opaque background, a body and a head of the
// customer's size, 1,500 hair-dot sprites drawn at another size than their
// texture, and a few HUD elements. With `layers`, the still parts and the
// dots are each under a CachedLayer.

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"

namespace bench {

inline constexpr int kHairDots = 1500;

// A round dot with a soft edge, like the game's hair dots.
inline std::shared_ptr<engine::Sprite> DotSprite() {
  auto t = std::make_shared<engine::Texture>(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      t->SetPixel(x, y, {0.35f, 0.2f, 0.1f, engine::Clamp01(16 - std::hypot(x - 15.5f, y - 15.5f))});
  return engine::Sprite::Create(t);
}

// An opaque full-screen picture (a gradient, so no run of it is uniform).
inline std::shared_ptr<engine::Sprite> BackgroundSprite() {
  auto t = std::make_shared<engine::Texture>(1080, 1920, engine::TextureFormat::RGB24);
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x)
      t->SetPixel32(x, y, {static_cast<std::uint8_t>(x / 5), static_cast<std::uint8_t>(y / 8), 160, 255});
  return engine::Sprite::Create(t);
}

// A soft-edged oval with alpha, for the body and the head.
inline std::shared_ptr<engine::Sprite> OvalSprite(int w, int h, engine::Color c) {
  auto t = std::make_shared<engine::Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
      t->SetPixel(x, y, {c.r, c.g, c.b, engine::Clamp01((1 - std::sqrt(dx * dx + dy * dy)) * w / 4)});
    }
  return engine::Sprite::Create(t);
}

class PlayScene {
 public:
  /// Builds the frame under `canvas`.
  PlayScene(engine::Engine& e, engine::SceneObject& canvas, bool layers) : e_(e) {
    using engine::Color;
    engine::SceneObject& still = Element(canvas, {0, 0}, {1080, 1920});
    AddImage(still, {0, 0}, {1080, 1920}, BackgroundSprite());
    AddImage(still, {0, -700}, {900, 600}, OvalSprite(450, 300, {0.3f, 0.5f, 0.8f, 1}));
    AddImage(still, {0, 100}, {720, 820}, OvalSprite(360, 410, {0.98f, 0.82f, 0.7f, 1}));
    engine::SceneObject& hair = Element(canvas, {0, 100}, {700, 800});
    auto sprite = DotSprite();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-350, 350), y(-400, 400);
    for (int i = 0; i < kHairDots; ++i)
      dots_.push_back(&AddImage(hair, {x(random), y(random)}, {26, 26}, sprite,
                                i % 2 ? Color{0.2f, 0.15f, 0.1f, 1} : Color::White())
                           .object());
    engine::SceneObject& hud = Element(canvas, {0, 0}, {1080, 1920});
    AddImage(hud, {0, 820}, {835, 60}, nullptr, {0.95f, 0.4f, 0.5f, 1});
    AddLabel(hud, {-380, 880}, "1234");
    AddLabel(hud, {380, 880}, "Level 7");
    if (layers) {
      still.Add<engine::CachedLayer>();
      hair.Add<engine::CachedLayer>();
    }
  }
  /// Hides one more dot (a cut); after the last, every dot comes back.
  void Cut() {
    if (cut_ == dots_.size()) {
      for (engine::SceneObject* d : dots_) d->SetActive(true);
      cut_ = 0;
    }
    dots_[cut_++]->SetActive(false);
  }

 private:
  engine::SceneObject& Element(engine::SceneObject& parent, engine::Vec2 position, engine::Vec2 size) {
    engine::SceneObject& o = e_.CreateObject("Element", &parent);
    o.SetAnchoredPosition(position);
    o.SetAnchoredSize(size);
    return o;
  }
  engine::Image& AddImage(engine::SceneObject& parent, engine::Vec2 position, engine::Vec2 size,
                          std::shared_ptr<engine::Sprite> sprite, engine::Color color = engine::Color::White()) {
    engine::Image& image = Element(parent, position, size).Add<engine::Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
  }
  void AddLabel(engine::SceneObject& parent, engine::Vec2 position, std::string text) {
    engine::Text& label = Element(parent, position, {400, 90}).Add<engine::Text>();
    label.text = std::move(text);
    label.fontSize = 56;
    label.bold = true;
    label.wrap = false;
  }

  engine::Engine& e_;
  std::vector<engine::SceneObject*> dots_;
  std::size_t cut_ = 0;
};

}  // namespace bench
