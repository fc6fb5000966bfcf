#include "engine/render/RenderSystem.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Canvas.h"
#include "engine/io/Log.h"
#include "engine/render/Graphic.h"
#include "engine/render/RectMask2D.h"

namespace engine {

namespace {

PixelRect ToPixels(Rect r) {
  return {static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.size.x), static_cast<int>(r.size.y)};
}

// The screen bounds of an object's rectangle, on whole pixels.
PixelRect ScreenBounds(const SceneObject& object, const Affine2& toScreen) {
  Rect r = object.rect();
  Vec2 corners[4] = {r.min, {r.max().x, r.min.y}, r.max(), {r.min.x, r.max().y}};
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (Vec2& c : corners) {
    Vec2 s = toScreen.Apply(c);
    lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
    hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
  }
  int x0 = static_cast<int>(std::lround(lo.x)), y0 = static_cast<int>(std::lround(lo.y));
  int x1 = static_cast<int>(std::lround(hi.x)), y1 = static_cast<int>(std::lround(hi.y));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

Affine2 LocalToScreen(const SceneObject& object) {
  Affine2 world = object.LocalToWorld();
  const Camera* camera = CameraOf(object);
  if (!camera) return world;
  // The camera is orthographic, so world-to-screen is affine: read it off
  // three points rather than restating the camera's formula.
  Vec2 o = camera->WorldToScreen({0, 0, 0}).xy();
  Vec2 x = camera->WorldToScreen({1, 0, 0}).xy() - o;
  Vec2 y = camera->WorldToScreen({0, 1, 0}).xy() - o;
  return Affine2{x.x, x.y, y.x, y.y, o.x, o.y} * world;
}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}

void RenderSystem::Run(Phase phase, Engine& engine) {
  if (phase == Phase::Render && engine.NeedsPicture()) Render(engine);
}

void RenderSystem::Render(Engine& engine) {
  Vec2 size = engine.screenSize();
  backend_->BeginFrame(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)), clearColor);
  for (SceneObject* root : engine.Roots()) DrawObject(*root, nullptr);
  backend_->EndFrame();
  ++framesDrawn_;
}

void RenderSystem::DrawObject(const SceneObject& object, const PixelRect* clip) {
  if (!object.activeInTree()) return;
  const Affine2 toScreen = LocalToScreen(object);
  bool masked = false;
  for (const auto& component : object.components()) {
    if (!component->enabled()) continue;
    if (auto* graphic = dynamic_cast<const Graphic*>(component.get())) {
      DrawContext context(*backend_, toScreen, clip);
      graphic->Draw(context);
    } else if (dynamic_cast<const RectMask2D*>(component.get())) {
      masked = true;
    }
  }
  if (object.childCount() == 0) return;
  PixelRect childClip;
  if (masked) {
    childClip = ScreenBounds(object, toScreen);
    if (clip) childClip = Intersect(childClip, *clip);
    if (childClip.empty()) return;  // nothing below can show
    clip = &childClip;
  }
  // Children may not change during the walk: drawing runs no hooks.
  for (const auto& child : object.children()) DrawObject(*child, clip);
}

Texture RenderSystem::CaptureScreen(Rect screenRect, TextureFormat format) const {
  PixelRect r = ToPixels(screenRect);
  Texture out(std::max(0, r.width), std::max(0, r.height), format);
  if (format == TextureFormat::RGBA32) out.Fill(Color::Black());
  if (!out.empty()) ReadPixels(screenRect, out, 0, 0);
  return out;
}

bool RenderSystem::ReadPixels(Rect screenRect, Texture& dest, int destX, int destY) const {
  if (!hasFrame()) {
    log::Error("ReadPixels: no frame has been drawn yet (read from an end-of-frame routine)");
    return false;
  }
  return backend_->ReadPixels(ToPixels(screenRect), dest, destX, destY);
}

Color RenderSystem::ReadPixel(Vec2 screen) const {
  if (!hasFrame()) return Color::Clear();
  PixelRect frame = backend_->frameRect();
  int x = static_cast<int>(std::floor(screen.x)), y = static_cast<int>(std::floor(screen.y));
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return Color::Clear();
  Texture one(1, 1, TextureFormat::RGB24);
  if (!backend_->ReadPixels({x, y, 1, 1}, one, 0, 0)) return Color::Clear();
  return one.GetPixel(0, 0);
}

}  // namespace engine
