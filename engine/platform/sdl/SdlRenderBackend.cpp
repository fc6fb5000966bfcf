#include "engine/platform/sdl/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/io/Log.h"
#include "engine/platform/sdl/TextCache.h"
#include "engine/render/Digest.h"

namespace engine {

namespace {
// Prepared textures, layers and rendered texts not used for this many frames are freed.
constexpr std::uint64_t kIdleFrames = 120;
// Above this many cached texts, those not used in the last frame go at once.
constexpr std::size_t kMaxTexts = 256;
// The kept frame is compared in squares of this many pixels.
constexpr int kTile = 64;

RasterRect Meet(RasterRect a, RasterRect b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
}  // namespace

SdlRenderBackend::SdlRenderBackend(bool keepFrame) : texts_(std::make_unique<TextCache>()), keepFrame_(keepFrame) {}

SdlRenderBackend::~SdlRenderBackend() {
  if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderBackend::EvictUnused(bool drawn) {
  last_ = nullptr;
  for (std::uint64_t id : retired_.Take()) images_.erase(id);
  // A resident texture's copy stays: the texture let its own pixels go for it.
  for (auto it = images_.begin(); it != images_.end();)
    it = !it->second.resident && it->second.lastFrame + kIdleFrames < frame_ ? images_.erase(it) : std::next(it);
  for (auto it = layers_.begin(); it != layers_.end();)
    it = it->second.lastFrame + kIdleFrames < frame_ ? layers_.erase(it) : std::next(it);
  // A freed text's prepared copy is keyed by the texture's id: it goes too.
  texts_->Evict(frame_, kIdleFrames, kMaxTexts, [this](std::uint64_t id) { images_.erase(id); });
  rasterizer_.NextFrame(drawn);
}

void SdlRenderBackend::SkipFrame() {
  ++frame_;
  EvictUnused(false);
}

bool SdlRenderBackend::StillShows(const Texture& texture) {
  // A picture with alpha is drawn from its premultiplied copy, which stands
  // without the texture's own pixels; an opaque one is read in place.
  if (auto it = images_.find(texture.id()); it != images_.end()) {
    const RasterImage& image = it->second.image;
    if (!image.opaque() && image.version == texture.version() && image.width() == texture.width() &&
        image.height() == texture.height()) {
      it->second.lastFrame = frame_;
      return true;
    }
  }
  if (!texture.made()) return false;
  Prepare(texture);
  return true;
}

void SdlRenderBackend::StillShowsLayer(std::uint64_t layer) {
  if (auto it = layers_.find(layer); it != layers_.end()) {
    it->second.lastFrame = frame_;
    KeepImagesOf(it->second);
  }
}

void SdlRenderBackend::KeepImagesOf(const Layer& layer) {
  for (std::uint64_t id : layer.images)
    if (auto it = images_.find(id); it != images_.end()) it->second.lastFrame = frame_;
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
    frameKept_ = false;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
      log::Error(std::string("render: cannot create the frame surface: ") + SDL_GetError());
      inFrame_ = false;
      return;
    }
  }
  EvictUnused(true);
  inFrame_ = true;
  clear_ = ToRgba8(clear);
  ops_.clear();
  opCorners_.clear();
  blits_.clear();
  firstCovers_ = false;
  const int columns = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
  if (static_cast<int>(bands_.size()) != rows || tileColumns_ != columns) frameKept_ = false;
  tileColumns_ = columns;
  bands_.resize(static_cast<std::size_t>(rows));
  for (auto& band : bands_) band.clear();
  // Every square starts from the clear colour and the frame's size.
  std::uint64_t seed = digest::Mix(digest::Mix(digest::kSeed, &clear_, sizeof clear_),
                                   static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height));
  tiles_.assign(static_cast<std::size_t>(columns) * rows, seed);
}

void SdlRenderBackend::Record(Op op) {
  op.bounds = Meet(op.bounds, {0, 0, surface_->w, surface_->h});
  if (op.bounds.empty()) return;
  if (ops_.empty()) {
    // A first picture that covers the frame leaves nothing of the clear colour.
    const RasterTarget frame = FrameTarget();
    firstCovers_ = op.layer ? op.layerOpaque && op.x <= 0 && op.y <= 0 && op.x + op.width >= frame.width &&
                                  op.y + op.height >= frame.height
                            : SoftwareRasterizer::CoversOpaque(
                                  frame, op.image, std::span(opCorners_).subspan(op.first, op.count), op.clip);
  }
  const auto index = static_cast<std::uint32_t>(ops_.size());
  const Layer* source = op.source;
  const int sx = op.x / kTile, sy = op.y / kTile;
  for (int ty = op.bounds.y0 / kTile; ty <= (op.bounds.y1 - 1) / kTile; ++ty) {
    bands_[static_cast<std::size_t>(ty)].push_back(index);
    for (int tx = op.bounds.x0 / kTile; tx <= (op.bounds.x1 - 1) / kTile; ++tx) {
      std::uint64_t& tile = tiles_[static_cast<std::size_t>(ty) * tileColumns_ + tx];
      std::uint64_t what = op.digest;
      if (source) what ^= source->squares[static_cast<std::size_t>(ty - sy) * source->columns + (tx - sx)];
      tile = digest::Mix(tile, what);
    }
  }
  ops_.push_back(op);
}

void SdlRenderBackend::Run(const Op& op, RasterRect clip) {
  const RasterTarget frame = FrameTarget();
  if (op.layer) {
    RasterImage view;
    view.View(op.layer, op.width, op.height, op.layerOpaque);
    SoftwareRasterizer::Compose(frame, view, op.x, op.y, clip);
  } else if (op.blitted) {
    SoftwareRasterizer::DrawBlits(frame, std::span(blits_).subspan(op.firstBlit, op.blitCount), Meet(op.clip, clip));
  } else {
    rasterizer_.Draw(frame, op.image, std::span(opCorners_).subspan(op.first, op.count), Meet(op.clip, clip));
  }
}

void SdlRenderBackend::DrawKeptFrame() {
  // A square whose draws (in order) are those of the frame before already
  // shows them: the frame is drawn again only in the other squares, in runs
  // along each band of squares.
  const RasterTarget frame = FrameTarget();
  std::vector<RasterRect>& runs = runs_;
  // A frame drawn whole is cleared in one run, not a band at a time.
  const bool whole = !(frameKept_ && keepFrame_);
  if (whole && !firstCovers_) SoftwareRasterizer::Clear(frame, clear_);
  for (std::size_t band = 0; band < bands_.size(); ++band) {
    runs.clear();
    const int y0 = static_cast<int>(band) * kTile, y1 = std::min(frame.height, y0 + kTile);
    for (int tx = 0; tx < tileColumns_; ++tx) {
      const std::size_t t = band * tileColumns_ + tx;
      if (frameKept_ && keepFrame_ && tiles_[t] == keptTiles_[t]) continue;
      ++squaresDrawn_;
      const int x0 = tx * kTile, x1 = std::min(frame.width, x0 + kTile);
      if (!runs.empty() && runs.back().x1 == x0)
        runs.back().x1 = x1;
      else
        runs.push_back({x0, y0, x1, y1});
    }
    if (runs.empty()) continue;
    if (!firstCovers_ && !whole)
      for (const RasterRect& r : runs)
        SoftwareRasterizer::Clear({frame.pixels + static_cast<std::size_t>(r.y0) * frame.stride + r.x0, r.x1 - r.x0,
                                   r.y1 - r.y0, frame.stride},
                                  clear_);
    for (std::uint32_t index : bands_[band]) {
      const Op& op = ops_[index];
      for (const RasterRect& r : runs)
        if (const RasterRect part = Meet(r, op.bounds); !part.empty()) Run(op, part);
    }
  }
  keptTiles_.swap(tiles_);
  frameKept_ = true;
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
  p.resident = texture.resident;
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
  RasterRect r{0, 0, target.width, target.height};
  if (clip) {
    if (clip->empty()) return;
    const int top = surface_->h - (clip->y + clip->height);
    r = {clip->x - static_cast<int>(ox), top - static_cast<int>(oy), clip->x + clip->width - static_cast<int>(ox),
         top + clip->height - static_cast<int>(oy)};
  }
  const float h = static_cast<float>(surface_->h);
  // Inside a layer the draw goes into its picture at once; on the frame it
  // waits for the end of the frame (DrawKeptFrame).
  std::vector<RasterVertex>& out = drawing_ ? corners_ : opCorners_;
  const std::size_t first = drawing_ ? 0 : out.size(), count = indices.size() / 3 * 3;
  out.resize(first + count);
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  for (std::size_t i = 0; i < count; ++i) {
    const Vertex& v = vertices[indices[i]];
    RasterVertex& c = out[first + i];
    c = {v.position.x - ox, h - v.position.y - oy, v.uv.x, 1.0f - v.uv.y, v.color};
    lo[0] = std::min(lo[0], c.x), lo[1] = std::min(lo[1], c.y), hi[0] = std::max(hi[0], c.x),
    hi[1] = std::max(hi[1], c.y);
  }
  if (drawing_) {
    if (image) {
      std::vector<std::uint64_t>& used = drawing_->images;
      if (used.empty() ||
          (used.back() != texture->id() && std::find(used.begin(), used.end(), texture->id()) == used.end()))
        used.push_back(texture->id());
    }
    rasterizer_.Draw(target, image, corners_, r);
    return;
  }
  Op op;
  op.image = image;
  op.first = first;
  op.count = count;
  op.clip = r;
  const auto floorOf = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e7f, 1e7f))); };
  const auto ceilOf = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e7f, 1e7f))); };
  op.bounds = Meet({floorOf(lo[0]), floorOf(lo[1]), ceilOf(hi[0]), ceilOf(hi[1])}, r);
  std::uint64_t sum = 0x84222325CBF29CE4ull;
  if (image) {
    const std::uint64_t head[3] = {image->id, image->version, image->bilinear ? 1ull : 0ull};
    sum = digest::Mix(sum, head, sizeof head);
  }
  sum = digest::Mix(sum, &r, sizeof r);
  op.digest = digest::Mix(sum, out.data() + first, count * sizeof(RasterVertex));
  // A draw met in several runs of squares is looked at once: most come down
  // to rectangles of whole pixels.
  op.firstBlit = blits_.size();
  op.blitted = rasterizer_.Blits(image, std::span(out).subspan(first, count), blits_);
  op.blitCount = blits_.size() - op.firstBlit;
  Record(op);
}

void SdlRenderBackend::DrawQuads(const Texture* texture, std::span<const Quad> quads, const PixelRect* clip) {
  if (!inFrame_ || quads.empty()) return;
  // Into a layer's picture, or any rectangle that is not a copy of whole
  // pixels: as triangles.
  if (drawing_ || (clip && clip->empty())) return RenderBackend::DrawQuads(texture, quads, clip);
  const RasterImage* image = texture && !texture->empty() ? Prepare(*texture) : nullptr;
  const float h = static_cast<float>(surface_->h);
  rectangles_.clear();
  for (const Quad& q : quads) {
    if (!(q.min.x <= q.max.x && q.min.y <= q.max.y)) return RenderBackend::DrawQuads(texture, quads, clip);
    // As DrawGeometry turns the corners: rows and v from the top.
    rectangles_.push_back({q.min.x, h - q.max.y, q.max.x, h - q.min.y, q.uvMin.x, 1.0f - q.uvMax.y, q.uvMax.x,
                           1.0f - q.uvMin.y, q.color});
  }
  Op op;
  op.image = image;
  op.firstBlit = blits_.size();
  if (!rasterizer_.RectangleBlits(image, rectangles_, blits_)) return RenderBackend::DrawQuads(texture, quads, clip);
  op.blitted = true;
  op.blitCount = blits_.size() - op.firstBlit;
  if (op.blitCount == 0) return;
  RasterRect r{0, 0, surface_->w, surface_->h};
  if (clip) {
    const int top = surface_->h - (clip->y + clip->height);
    r = {clip->x, top, clip->x + clip->width, top + clip->height};
  }
  op.clip = r;
  RasterRect box = blits_[op.firstBlit].rect;
  for (std::size_t i = op.firstBlit + 1; i < blits_.size(); ++i) {
    const RasterRect& b = blits_[i].rect;
    box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1)};
  }
  op.bounds = Meet(box, r);
  std::uint64_t sum = 0x6A09E667F3BCC908ull;
  if (image) {
    const std::uint64_t head[3] = {image->id, image->version, image->bilinear ? 1ull : 0ull};
    sum = digest::Mix(sum, head, sizeof head);
  }
  sum = digest::Mix(sum, &r, sizeof r);
  op.digest = digest::Mix(sum, rectangles_.data(), rectangles_.size() * sizeof(RasterRectangle));
  Record(op);
}

RenderBackend::LayerDraw SdlRenderBackend::BeginLayer(std::uint64_t key, std::uint64_t signature, PixelRect bounds,
                                                      std::uint64_t previous, const PixelRect* changed) {
  if (!inFrame_ || layerOpen_) return LayerDraw::All;
  layerOpen_ = true;
  // A picture may reach past the frame (a layer moving in keeps what is not
  // on it yet), within reason.
  const auto area = [](PixelRect r) { return static_cast<std::int64_t>(r.width) * r.height; };
  if (area(bounds) > 4 * area(frameRect())) bounds = Intersect(bounds, frameRect());
  Layer& layer = layers_[key];
  layer.lastFrame = frame_;
  KeepImagesOf(layer);
  if (Intersect(bounds, frameRect()).empty()) return LayerDraw::None;  // nothing of it shows
  if (!layer.pixels.empty() && layer.signature == signature && bounds.width == layer.bounds.width &&
      bounds.height == layer.bounds.height && (bounds.x != layer.bounds.x || bounds.y != layer.bounds.y)) {
    // The same picture at another place (a layer that only moved, summed up
    // where its draws lie in it): put there as it is. Its squares all change.
    layer.bounds = bounds;
    const int top = surface_->h - (bounds.y + bounds.height);
    layer.columns = (bounds.x + bounds.width - 1) / kTile - bounds.x / kTile + 1;
    const int rows = (top + bounds.height - 1) / kTile - top / kTile + 1;
    layer.squares.assign(static_cast<std::size_t>(layer.columns) * rows, 0);
    StampSquares(layer, bounds, digest::Mix(signature, drawn_));
    ++layerMoves_;
    RecordCompose(key, layer);
    return LayerDraw::None;
  }
  // A kept picture whose bounds hold the new ones serves as it is: where a
  // draw at the edge went, its part is cleared and drawn again.
  const PixelRect kept = layer.bounds;
  const bool held = !layer.pixels.empty() && Intersect(kept, bounds) == bounds;
  // A layer whose draws changed in the frame before too, over most of it (a
  // blink of every dot, a customer sliding in), would cost its draws and a
  // composition each frame if kept: it is drawn straight onto the frame until
  // it changes less.
  const bool moved = !changed || signature != previous;
  const bool changing = moved && layer.lastChange != 0 && layer.lastChange + 1 == drawn_;
  if (moved) layer.lastChange = drawn_;
  if (held && layer.signature == signature) {
    RecordCompose(key, layer);
    return LayerDraw::None;
  }
  if (changing && (!changed || 2 * area(Intersect(*changed, bounds)) > area(bounds))) {
    ++layerDirectDraws_;
    layer.pixels.clear();
    layer.images.clear();
    layer.bounds = {};
    layer.signature = 0;
    return LayerDraw::Direct;
  }
  drawing_ = &layer;
  layerKey_ = key;
  if (held && changed && layer.signature == previous) {
    // Only the changed part is cleared and drawn again (a cut dot, not the head).
    const PixelRect part = Intersect(*changed, kept);
    part_ = part;
    layer.signature = signature;
    ++layerPartRedraws_;
    const int x0 = part.x - kept.x, y0 = (kept.y + kept.height) - (part.y + part.height);
    for (int y = y0; y < y0 + part.height; ++y)
      std::fill_n(layer.pixels.begin() + static_cast<long>(y) * kept.width + x0, part.width, 0u);
    StampSquares(layer, part, signature);
    return LayerDraw::Part;
  }
  ++layerRedraws_;
  part_ = {};
  layer.signature = signature;
  layer.bounds = bounds;
  layer.pixels.assign(static_cast<std::size_t>(bounds.width) * bounds.height, 0);
  layer.images.clear();
  const int top = surface_->h - (bounds.y + bounds.height);
  layer.columns = (bounds.x + bounds.width - 1) / kTile - bounds.x / kTile + 1;
  const int rows = (top + bounds.height - 1) / kTile - top / kTile + 1;
  layer.squares.assign(static_cast<std::size_t>(layer.columns) * rows, 0);
  StampSquares(layer, bounds, digest::Mix(signature, drawn_));
  return LayerDraw::All;
}

void SdlRenderBackend::StampSquares(Layer& layer, PixelRect part, std::uint64_t stamp) const {
  if (part.empty()) return;
  const PixelRect& b = layer.bounds;
  const int top = surface_->h - (b.y + b.height), partTop = surface_->h - (part.y + part.height);
  const int sx = b.x / kTile, sy = top / kTile;
  for (int ty = partTop / kTile; ty <= (partTop + part.height - 1) / kTile; ++ty)
    for (int tx = part.x / kTile; tx <= (part.x + part.width - 1) / kTile; ++tx) {
      std::uint64_t& square = layer.squares[static_cast<std::size_t>(ty - sy) * layer.columns + (tx - sx)];
      square = digest::Mix(square, stamp);
    }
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
  RecordCompose(layerKey_, *layer);
}

void SdlRenderBackend::RecordCompose(std::uint64_t key, const Layer& layer) {
  Op op;
  op.layer = layer.pixels.data();
  op.source = &layer;
  op.layerOpaque = layer.opaque;
  op.width = layer.bounds.width;
  op.height = layer.bounds.height;
  op.x = layer.bounds.x;
  op.y = surface_->h - (layer.bounds.y + layer.bounds.height);
  op.bounds = {op.x, op.y, op.x + op.width, op.y + op.height};
  // The same picture at the same place composes the same pixels: its squares
  // tell where the picture changed.
  const std::uint64_t what[5] = {key, 0, static_cast<std::uint64_t>(layer.opaque),
                                 static_cast<std::uint64_t>(op.x) << 32 | static_cast<std::uint32_t>(op.y),
                                 static_cast<std::uint64_t>(op.width) << 32 | static_cast<std::uint32_t>(op.height)};
  op.digest = digest::Mix(0x3C6EF372FE94F82Bull, what, sizeof what);
  Record(op);
}

void SdlRenderBackend::EndFrame() {
  if (drawing_) EndLayer();
  if (inFrame_) DrawKeptFrame();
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
