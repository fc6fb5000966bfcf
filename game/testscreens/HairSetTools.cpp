#include "game/testscreens/HairSetTools.h"

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Texture.h"
#include "engine/platform/png/Png.h"
#include "engine/render/RenderSystem.h"

namespace game {

void HairSetTools::BeforeFirstTick() { StartRoutine(Generate()); }

void HairSetTools::RemapReferences(const engine::CopyMap& map) {
  map.Remap(FasleHair);
  map.Remap(TrueHair);
  map.Remap(rectFasle);
  map.Remap(rectTrue);
}

engine::Routine HairSetTools::Generate() {
  // The capture must show the completely drawn first frame.
  co_await engine::EndOfFrame();

  engine::Engine& e = engine();
  const engine::RenderSystem* render = e.Get<engine::RenderSystem>();
  if (!render || !FasleHair || !TrueHair || !rectFasle || !rectTrue) {
    engine::log::Error("HairSetTools: the scene lacks a renderer, a dot template or a dot parent");
    co_return;
  }

  const int width = static_cast<int>(e.screenSize().x);
  const int height = static_cast<int>(e.screenSize().y);
  engine::Texture capture(width, height, engine::TextureFormat::RGB24);
  // A capture that failed stays black, which would read as dark hair everywhere.
  if (!render->ReadPixels({{0, 0}, {static_cast<float>(width), static_cast<float>(height)}}, capture, 0, 0)) {
    engine::log::Error("HairSetTools: cannot read the screen (no frame was drawn); no dots placed");
    co_return;
  }
  capture.Apply();

  std::vector<std::uint8_t> png = engine::EncodePng(capture);
  std::error_code error;
  if (png.empty() || !engine::files::WriteAtomic(captureFile, png, error)) {
    engine::log::Error("HairSetTools: cannot write " + captureFile + ": " +
                       (error ? error.message() : std::string("PNG encoding failed")));
    co_return;
  }

  for (int x = 0; x < width; x += kStep) {
    for (int y = 0; y < height; y += kStep) {
      engine::Color c = capture.GetPixel(x, y);
      // Drawn for every sample, so a seed fixes the whole layout whatever the picture.
      float j = static_cast<float>(e.random().Range(0, 5));
      engine::Vec3 world{static_cast<float>(x) + j, static_cast<float>(y) + j, 0};
      if (c.r >= 0.5f && c.g >= 0.5f && c.b >= 0.5f) Place(*TrueHair, *rectTrue, world);
      if (c.r < 0.5f && c.b != 1.0f) Place(*FasleHair, *rectFasle, world);
    }
  }
}

void HairSetTools::Place(const engine::SceneObject& original, engine::SceneObject& parent, engine::Vec3 world) {
  // The template is inactive, so the copy runs no hook until it is placed.
  engine::SceneObject& dot = engine().Copy(original, &parent);
  dot.SetPosition(world);
  dot.SetActive(true);
}

}  // namespace game
