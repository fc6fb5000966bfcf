#include "engine/platform/sdl/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/io/Log.h"
#include "engine/platform/sdl/TextCache.h"

namespace engine {

namespace {
// Prepared textures, layers and rendered texts not used for this many frames are freed.
constexpr std::uint64_t kIdleFrames = 120;
// Above this many cached texts, those not used in the last frame go at once.
constexpr std::size_t kMaxTexts = 256;
}  // namespace

SdlRenderBackend::SdlRenderBackend() : texts_(std::make_unique<TextCache>()) {}

SdlRenderBackend::~SdlRenderBackend() {
  if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderBackend::EvictUnused() {
  last_ = nullptr;
  for (std::uint64_t id : retired_.Take()) images_.erase(id);
  for (auto it = images_.begin(); it != images_.end();)
    it = it->second.lastFrame + kIdleFrames < frame_ ? images_.erase(it) : std::next(it);
  for (auto it = layers_.begin(); it != layers_.end();)
    it = it->second.lastFrame + kIdleFrames < frame_ ? layers_.erase(it) : std::next(it);
  // A freed text's prepared copy is keyed by the texture's id: it goes too.
  texts_->Evict(frame_, kIdleFrames, kMaxTexts, [this](std::uint64_t id) { images_.erase(id); });
  rasterizer_.NextFrame();
}

void SdlRenderBackend::SkipFrame() {
  ++frame_;
  EvictUnused();
}

RasterTarget SdlRenderBackend::FrameTarget() const {
  return {static_cast<std::uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4};
}

void SdlRenderBackend::BeginFrame(int width, int height, Color clear) {
  width = std::max(1, width);
  height = std::max(1, height);
  ++frame_;
  ++drawn_;
  drawing_ = nullptr;
  layerOpen_ = false;
  if (!surface_ || surface_->w != width || surface_->h != height) {
    layers_.clear();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
      log::Error(std::string("render: cannot create the frame surface: ") + SDL_GetError());
      inFrame_ = false;
      return;
    }
  }
  EvictUnused();
  inFrame_ = true;
  // Cleared when the first thing is put on the frame, unless that covers it.
  clearPending_ = true;
  clear_ = ToRgba8(clear);
}

void SdlRenderBackend::ClearIfPending() {
  if (!clearPending_) return;
  clearPending_ = false;
  SoftwareRasterizer::Clear(FrameTarget(), clear_);
}

void SdlRenderBackend::ClearUnlessCovered(const Layer& layer) {
  const PixelRect& b = layer.bounds;
  if (layer.opaque && b.x <= 0 && b.y <= 0 && b.x + b.width >= surface_->w && b.y + b.height >= surface_->h)
    clearPending_ = false;
  ClearIfPending();
}

const RasterImage* SdlRenderBackend::Prepare(const Texture& texture) {
  // Runs of draws share a texture (hair dots, their bits): the last one is
  // found without a lookup.
  if (last_ && lastId_ == texture.id() && last_->lastFrame == frame_ && last_->image.version == texture.version() &&
      last_->image.width() == texture.width() && last_->image.height() == texture.height()) {
    last_->image.bilinear = texture.filterMode == FilterMode::Bilinear;
    return &last_->image;
  }
  Prepared& p = images_[texture.id()];
  last_ = &p;
  lastId_ = texture.id();
  p.lastFrame = frame_;
  // Every change of the pixels bumps the version, so the same version is
  // the same pixels. An opaque texture's are read in place, and a texture
  // may have freed its pixels while unused and made them again elsewhere.
  if (p.image.version != texture.version() || p.image.width() != texture.width() ||
      p.image.height() != texture.height() || (p.image.opaque() && p.image.bytes() != texture.pixels().data())) {
    p.image.Assign(texture);
    // One with alpha is drawn from the premultiplied copy: a picture's own
    // pixels can go until something reads them.
    if (!p.image.opaque()) texture.ReleasePixels();
  }
  p.image.bilinear = texture.filterMode == FilterMode::Bilinear;
  return &p.image;
}

void SdlRenderBackend::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                    std::span<const int> indices, const PixelRect* clip) {
  if (!inFrame_ || vertices.empty() || indices.empty()) return;
  for (int index : indices)
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
      log::Error("render: a triangle index is out of range; the element is not drawn");
      return;
    }
  const RasterImage* image = texture && !texture->empty() ? Prepare(*texture) : nullptr;
  // Screen space has y up and uv from the bottom; the rasterizer has both
  // from the top, and a layer's pixels start at its own corner.
  RasterTarget target = FrameTarget();
  float ox = 0, oy = 0;
  if (drawing_) {
    const PixelRect& b = drawing_->bounds;
    target = {drawing_->pixels.data(), b.width, b.height, b.width};
    ox = static_cast<float>(b.x);
    oy = static_cast<float>(surface_->h - (b.y + b.height));
  }
  const float h = static_cast<float>(surface_->h);
  corners_.resize(indices.size() / 3 * 3);
  for (std::size_t i = 0; i < corners_.size(); ++i) {
    const Vertex& v = vertices[indices[i]];
    corners_[i] = {v.position.x - ox, h - v.position.y - oy, v.uv.x, 1.0f - v.uv.y, v.color};
  }
  RasterRect r{0, 0, target.width, target.height};
  if (clip) {
    if (clip->empty()) return;
    const int top = surface_->h - (clip->y + clip->height);
    r = {clip->x - static_cast<int>(ox), top - static_cast<int>(oy), clip->x + clip->width - static_cast<int>(ox),
         top + clip->height - static_cast<int>(oy)};
  }
  if (!drawing_ && clearPending_) {
    clearPending_ = false;
    if (!SoftwareRasterizer::CoversOpaque(target, image, corners_, r)) SoftwareRasterizer::Clear(target, clear_);
  }
  rasterizer_.Draw(target, image, corners_, r);
}

RenderBackend::LayerDraw SdlRenderBackend::BeginLayer(std::uint64_t key, std::uint64_t signature, PixelRect bounds,
                                                      std::uint64_t previous, const PixelRect* changed) {
  if (!inFrame_ || layerOpen_) return LayerDraw::All;
  layerOpen_ = true;
  bounds = Intersect(bounds, frameRect());
  Layer& layer = layers_[key];
  layer.lastFrame = frame_;
  if (bounds.empty()) return LayerDraw::None;  // nothing of it shows
  const bool held = layer.bounds == bounds && !layer.pixels.empty();
  // A layer whose draws changed in the frame before too, over most of it (a
  // blink of every dot, a customer sliding in), would cost its draws and a
  // composition each frame if kept: it is drawn straight onto the frame until
  // it holds still again.
  const bool moved = !changed || signature != previous;
  const bool changing = moved && layer.lastChange != 0 && layer.lastChange + 1 == drawn_;
  if (moved) layer.lastChange = drawn_;
  if (held && layer.signature == signature) {
    ClearUnlessCovered(layer);
    RasterImage view;
    view.View(layer.pixels.data(), bounds.width, bounds.height, layer.opaque);
    SoftwareRasterizer::Compose(FrameTarget(), view, bounds.x, surface_->h - (bounds.y + bounds.height),
                                {0, 0, surface_->w, surface_->h});
    return LayerDraw::None;
  }
  const auto area = [](PixelRect r) { return static_cast<std::int64_t>(r.width) * r.height; };
  if (changing && (!held || !changed || 2 * area(Intersect(*changed, bounds)) > area(bounds))) {
    ++layerDirectDraws_;
    layer.pixels.clear();
    layer.bounds = {};
    layer.signature = 0;
    return LayerDraw::Direct;
  }
  drawing_ = &layer;
  if (held && changed && layer.signature == previous) {
    // Only the changed part is cleared and drawn again (a cut dot, not the head).
    const PixelRect part = Intersect(*changed, bounds);
    part_ = part;
    layer.signature = signature;
    ++layerPartRedraws_;
    const int x0 = part.x - bounds.x, y0 = (bounds.y + bounds.height) - (part.y + part.height);
    for (int y = y0; y < y0 + part.height; ++y)
      std::fill_n(layer.pixels.begin() + static_cast<long>(y) * bounds.width + x0, part.width, 0u);
    return LayerDraw::Part;
  }
  ++layerRedraws_;
  part_ = {};
  layer.signature = signature;
  layer.bounds = bounds;
  layer.pixels.assign(static_cast<std::size_t>(bounds.width) * bounds.height, 0);
  return LayerDraw::All;
}

void SdlRenderBackend::EndLayer() {
  if (!layerOpen_) return;
  layerOpen_ = false;
  Layer* layer = drawing_;
  drawing_ = nullptr;
  if (!layer) return;
  // A layer that covers its bounds (a background) is copied rather than
  // blended. A part drawn again is checked by itself; in an opaque layer it
  // may have left a hole.
  const auto covered = [](std::uint32_t p) { return p >> 24 == 255; };
  if (!part_.empty()) {
    const PixelRect& b = layer->bounds;
    const int x0 = part_.x - b.x, y0 = (b.y + b.height) - (part_.y + part_.height);
    for (int y = y0; layer->opaque && y < y0 + part_.height; ++y) {
      const auto row = layer->pixels.begin() + static_cast<long>(y) * b.width + x0;
      layer->opaque = std::all_of(row, row + part_.width, covered);
    }
  } else {
    layer->opaque = std::all_of(layer->pixels.begin(), layer->pixels.end(), covered);
  }
  part_ = {};
  ClearUnlessCovered(*layer);
  RasterImage view;
  view.View(layer->pixels.data(), layer->bounds.width, layer->bounds.height, layer->opaque);
  SoftwareRasterizer::Compose(FrameTarget(), view, layer->bounds.x,
                              surface_->h - (layer->bounds.y + layer->bounds.height), {0, 0, surface_->w, surface_->h});
}

void SdlRenderBackend::EndFrame() {
  if (drawing_) EndLayer();
  if (inFrame_) ClearIfPending();
  inFrame_ = false;
}

PixelRect SdlRenderBackend::frameRect() const {
  if (!surface_) return {};
  return {0, 0, surface_->w, surface_->h};
}

bool SdlRenderBackend::ReadPixels(PixelRect source, Texture& dest, int destX, int destY) const {
  if (!surface_) {
    log::Error("ReadPixels: no frame has been drawn");
    return false;
  }
  return CopyFromFrame(static_cast<const std::uint8_t*>(surface_->pixels), surface_->w, surface_->h,
                       static_cast<std::size_t>(surface_->pitch), source, dest, destX, destY);
}

const Texture* SdlRenderBackend::RasterizeText(const TextRequest& request) { return texts_->Get(request, frame_); }

}  // namespace engine
