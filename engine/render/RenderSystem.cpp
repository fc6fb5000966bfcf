#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/io/Log.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/Digest.h"
#include "engine/render/Graphic.h"
#include "engine/render/Image.h"
#include "engine/render/RectClip.h"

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

// What a component is to the walk.
enum class Role : std::uint8_t { Other, Graphic, Above, Mask, Layer, Canvas };

// The role of a component, found by dynamic_cast once per concrete type: a
// failed cast walks the type's bases (comparing names across libraries), and
// the walk meets every component of every object each frame.
// The types seen are few (some dozens), but the walk asks for thousands of
// components a frame, most of them of the same few types (a head of hair
// dots): a small table indexed by the type's address answers nearly all of
// them at the first look, the list of every type seen the rest.
Role RoleOf(const Component& component) {
  struct Known {
    const std::type_info* type;
    Role role;
  };
  constexpr std::size_t kSlots = 64;
  thread_local Known recent[kSlots] = {};
  thread_local std::vector<Known> known;
  const std::type_info* type = &typeid(component);
  Known& slot = recent[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
  if (slot.type == type) return slot.role;
  for (const Known& k : known)
    if (k.type == type) {
      slot = k;
      return k.role;
    }
  Role role = Role::Other;
  if (dynamic_cast<const CachedLayer*>(&component))
    role = Role::Layer;
  else if (const auto* graphic = dynamic_cast<const Graphic*>(&component))
    role = graphic->DrawsAboveLayer() ? Role::Above : Role::Graphic;
  else if (dynamic_cast<const RectClip*>(&component))
    role = Role::Mask;
  else if (dynamic_cast<const Canvas*>(&component))
    role = Role::Canvas;
  known.push_back({type, role});
  slot = known.back();
  return role;
}

// The texture a graphic shows from its own field (an image's sprite, a raw
// image's texture), or null; the kind is found once per concrete type, as
// RoleOf finds roles.
const std::shared_ptr<Texture>* ShownTexture(const Component& component) {
  enum class Kind : std::uint8_t { None, Image, Raw };
  struct Known {
    const std::type_info* type;
    Kind kind;
  };
  thread_local std::vector<Known> known;
  const std::type_info* type = &typeid(component);
  Kind kind = Kind::None;
  bool found = false;
  for (const Known& k : known)
    if (k.type == type) {
      kind = k.kind;
      found = true;
      break;
    }
  if (!found) {
    kind = dynamic_cast<const Image*>(&component)      ? Kind::Image
           : dynamic_cast<const RawImage*>(&component) ? Kind::Raw
                                                       : Kind::None;
    known.push_back({type, kind});
  }
  switch (kind) {
    case Kind::Image: {
      const auto& image = static_cast<const Image&>(component);
      return image.sprite ? &image.sprite->texture() : nullptr;
    }
    case Kind::Raw:
      return &static_cast<const RawImage&>(component).texture;
    case Kind::None:
      break;
  }
  return nullptr;
}

}  // namespace

PixelRect Union(PixelRect a, PixelRect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.width, b.x + b.width) - x0, std::max(a.y + a.height, b.y + b.height) - y0};
}

// Collects a layer's draws and sums each up; the text requests go to the
// real backend, so their textures are the ones it keeps. It remembers each
// layer's draws of the frame before, to tell where a layer changed.
class RenderSystem::Recorder : public RenderBackend {
 public:
  explicit Recorder(RenderBackend& real) : real_(real) {}

  void Reset() {
    draws_.clear();
    vertices_.clear();
    indices_.clear();
    signature_ = digest::kSeed;
    bounds_ = {};
    moving_ = false;
  }

  /// Records the next layer as one that only moves, put at the whole pixel
  /// `origin` this frame: its draws are summed up where they lie in it (to
  /// 1/64 pixel) rather than on the screen, and not cut to the frame, so
  /// that a backend can put the picture it kept at the new place.
  void Moving(Vec2 origin) {
    moving_ = true;
    origin_ = origin;
  }
  void BeginFrame(int, int, Color) override {}
  void EndFrame() override {}
  bool ReadPixels(PixelRect, Texture&, int, int) const override { return false; }
  PixelRect frameRect() const override { return real_.frameRect(); }
  const Texture* RasterizeText(const TextRequest& request) override { return real_.RasterizeText(request); }

  void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                    const PixelRect* clip) override {
    if (vertices.empty() || indices.empty()) return;
    if (moving_) {
      // Summed up where each corner lies in the layer, to 1/64 pixel, so
      // that the same picture sums up the same wherever it is put; drawn
      // where it is.
      placed_.assign(vertices.begin(), vertices.end());
      for (Vertex& v : placed_) {
        const Vec2 inside = v.position - origin_;
        v.position = {std::round(inside.x * 64) / 64, std::round(inside.y * 64) / 64};
      }
      Sum(texture, placed_, indices, clip);
      // Its bounds from the same corners, so that they keep their size.
      for (Vertex& v : placed_) v.position = v.position + origin_;
      Keep(vertices, placed_, indices, clip);
      return;
    }
    Sum(texture, vertices, indices, clip);
    Keep(vertices, vertices, indices, clip);
  }

  // Starts a draw and sums up what it draws.
  void Sum(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
           const PixelRect* clip) {
    Draw d{texture,
           vertices_.size(),
           vertices.size(),
           indices_.size(),
           indices.size(),
           clip != nullptr,
           clip ? *clip : PixelRect{},
           digest::kSeed,
           {}};
    const std::uint64_t head[4] = {texture ? texture->id() : 0, texture ? texture->version() : 0,
                                   texture ? static_cast<std::uint64_t>(texture->filterMode) : 9,
                                   static_cast<std::uint64_t>(vertices.size()) << 32 | indices.size()};
    d.digest = digest::Mix(d.digest, head, sizeof head);
    if (clip) d.digest = digest::Mix(d.digest, clip, sizeof *clip);
    d.digest = digest::Mix(d.digest, vertices.data(), vertices.size_bytes());
    d.digest = digest::Mix(d.digest, indices.data(), indices.size_bytes());
    signature_ = digest::Mix(signature_, &d.digest, sizeof d.digest);
    draws_.push_back(d);
  }

  // Keeps the draw begun by Sum, at the place it is drawn, its bounds those of `extent`.
  void Keep(std::span<const Vertex> vertices, std::span<const Vertex> extent, std::span<const int> indices,
            const PixelRect* clip) {
    Draw& d = draws_.back();
    d.firstVertex = vertices_.size();
    d.firstIndex = indices_.size();
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vertex& v : extent) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    // Whole pixels around the draw, within its clip and the frame.
    const int x0 = static_cast<int>(std::floor(std::clamp(lo.x, -1e7f, 1e7f)));
    const int y0 = static_cast<int>(std::floor(std::clamp(lo.y, -1e7f, 1e7f)));
    const int x1 = static_cast<int>(std::ceil(std::clamp(hi.x, -1e7f, 1e7f)));
    const int y1 = static_cast<int>(std::ceil(std::clamp(hi.y, -1e7f, 1e7f)));
    d.bounds = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // A moving layer's picture holds what lies off the frame too, to show
    // when it moves in; within reason.
    const PixelRect frame = real_.frameRect();
    const auto area = [](const PixelRect& r) { return static_cast<std::int64_t>(r.width) * r.height; };
    if (!moving_ || area(d.bounds) > 4 * area(frame)) d.bounds = Intersect(d.bounds, frame);
    if (clip) d.bounds = Intersect(d.bounds, *clip);
    bounds_ = Union(bounds_, d.bounds);
  }

  bool empty() const { return draws_.empty(); }
  std::uint64_t signature() const { return signature_; }
  PixelRect bounds() const { return bounds_; }

  /// Where the draws differ from those of `layer` in the frame before: the
  /// bounds of every draw gone, new or changed, found by walking both lists
  /// in step (a draw that goes or comes is found a few draws ahead). The
  /// draws left out are the same in both and in the same order, so the
  /// pictures differ only inside `changed`. False when the layer was not
  /// drawn then.
  bool Changed(std::uint64_t layer, std::uint64_t& previous, PixelRect& changed) const {
    auto it = history_.find(layer);
    if (it == history_.end()) return false;
    const History& h = it->second;
    previous = h.signature;
    const std::size_t n = h.digests.size(), m = draws_.size();
    constexpr std::size_t kAhead = 16;
    changed = {};
    std::size_t i = 0, j = 0;
    while (i < n && j < m) {
      if (h.digests[i] == draws_[j].digest) {
        ++i, ++j;
        continue;
      }
      std::size_t gone = 0, come = 0;
      for (std::size_t k = 1; k <= kAhead && !gone && !come; ++k) {
        if (i + k < n && h.digests[i + k] == draws_[j].digest)
          gone = k;
        else if (j + k < m && h.digests[i] == draws_[j + k].digest)
          come = k;
      }
      if (!gone && !come) gone = come = 1;  // changed in place
      for (; gone > 0; --gone) changed = Union(changed, h.bounds[i++]);
      for (; come > 0; --come) changed = Union(changed, draws_[j++].bounds);
    }
    for (; i < n; ++i) changed = Union(changed, h.bounds[i]);
    for (; j < m; ++j) changed = Union(changed, draws_[j].bounds);
    return true;
  }
  /// Keeps this frame's draws of `layer` for the next frame's comparison.
  void Remember(std::uint64_t layer, std::uint64_t frame) {
    History& h = history_[layer];
    h.signature = signature_;
    h.lastFrame = frame;
    h.digests.clear();
    h.bounds.clear();
    for (const Draw& d : draws_) {
      h.digests.push_back(d.digest);
      h.bounds.push_back(d.bounds);
    }
    // Layers gone for a while are forgotten.
    if (history_.size() > 64)
      for (auto i = history_.begin(); i != history_.end();)
        i = i->second.lastFrame + 120 < frame ? history_.erase(i) : std::next(i);
  }

  /// Draws every recorded draw into `to`, or (with `part`) those that meet
  /// it, clipped to it.
  void Replay(RenderBackend& to, const PixelRect* part) const {
    for (const Draw& d : draws_) {
      PixelRect clip = d.clip;
      if (part) {
        if (Intersect(d.bounds, *part).empty()) continue;
        clip = d.clipped ? Intersect(d.clip, *part) : *part;
        if (clip.empty()) continue;
      }
      to.DrawGeometry(d.texture, std::span(vertices_).subspan(d.firstVertex, d.vertexCount),
                      std::span(indices_).subspan(d.firstIndex, d.indexCount), part || d.clipped ? &clip : nullptr);
    }
  }

 private:
  struct Draw {
    const Texture* texture;
    std::size_t firstVertex, vertexCount, firstIndex, indexCount;
    bool clipped;
    PixelRect clip;
    std::uint64_t digest;
    PixelRect bounds;
  };
  struct History {
    std::uint64_t signature = 0;
    std::uint64_t lastFrame = 0;
    std::vector<std::uint64_t> digests;
    std::vector<PixelRect> bounds;
  };
  RenderBackend& real_;
  std::vector<Draw> draws_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::uint64_t signature_ = 0;
  PixelRect bounds_;
  std::unordered_map<std::uint64_t, History> history_;
  // Whether the layer being recorded only moved, and the whole pixel it is put at.
  bool moving_ = false;
  Vec2 origin_;
  std::vector<Vertex> placed_;
};

namespace {
// World to screen pixels through `camera` (none: world = screen pixels).
Affine2 ViewOf(const Camera* camera) {
  if (!camera) return Affine2::Identity();
  // The camera is orthographic, so world-to-screen is affine: read it off
  // three points rather than restating the camera's formula.
  Vec2 o = camera->WorldToScreen({0, 0, 0}).xy();
  Vec2 x = camera->WorldToScreen({1, 0, 0}).xy() - o;
  Vec2 y = camera->WorldToScreen({0, 1, 0}).xy() - o;
  return Affine2{x.x, x.y, y.x, y.y, o.x, o.y};
}
}  // namespace

Affine2 LocalToScreen(const SceneObject& object) { return ViewOf(CameraOf(object)) * object.LocalToWorld(); }

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}

// The worker goes first; what it has not begun making is not made (a run
// that ends during the start-up wait does not wait for a scene's art).
RenderSystem::~RenderSystem() {
  abandoned_->store(true);
  TakePredecoded(true);
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  recorder_.reset();
  backend_ = std::move(backend);
}

void RenderSystem::Run(Phase phase, Engine& engine) {
  if (phase != Phase::Render) return;
  // Where the jobs wait for the frames: a share of this one.
  if (worker_ && worker_->queued() > 0) worker_->RunQueued(kDecodeSecondsPerFrame);
  // Pixels made ahead are taken drawn or not, so that a run that draws
  // seldom does not keep them waiting in the worker's results.
  if (!predecoding_.empty()) TakePredecoded(false);
  if (!held_.empty()) std::erase_if(held_, [this](const auto& held) { return held.second <= frames_; });
  // Kept as if used: the sweep counts their unused frames from the end.
  if (!kept_.empty())
    std::erase_if(kept_, [this](const auto& kept) {
      kept.first->Touch();
      return kept.second <= frames_;
    });
  if (engine.NeedsPicture()) {
    Render(engine);
  } else {
    // A frame without a picture (headless between captures) draws nothing,
    // yet the scene still shows what it shows: before each look over the
    // cache, that is marked in use and made ready, so that the next capture
    // finds it as a window, which draws it every frame, has it, rather than
    // decoding and preparing the whole screen. What the scene no longer
    // shows ages as in a window.
    if ((frames_ + 1) % kSweepFrames == 0)
      for (SceneObject* root : engine.Roots()) KeepShown(*root);
    backend_->SkipFrame();
  }
  // Counted in frames of the game, drawn or not: a headless run draws only
  // for its captures, and what they drew is unused until the next one.
  if (++frames_ % kSweepFrames == 0) textures_.ReleaseUnused(frames_, kUnusedFrames);
}

void RenderSystem::Predecode(const SceneObject& subtree, std::uint64_t keepFrames) {
  const auto post = [&](const std::shared_ptr<Texture>& texture) {
    if (!texture) return;
    // What an object of the scene will show (a customer sliding in) goes
    // before the art decoded for screens that may come.
    PostDecode(texture, Worker::Order::Soon);
    if (keepFrames > 0) kept_.emplace_back(texture, frames_ + keepFrames);
  };
  const std::function<void(const SceneObject&)> walk = [&](const SceneObject& object) {
    for (const auto& component : object.components())
      if (const std::shared_ptr<Texture>* shown = ShownTexture(*component)) post(*shown);
    for (const auto& child : object.children()) walk(*child);
  };
  walk(subtree);
}

void RenderSystem::PrepareCapture(const Engine& engine, Rect screenRect, std::uint64_t keepFrames) {
  const PixelRect area = ToPixels(screenRect);
  const auto post = [&](const std::shared_ptr<Texture>& texture, const SceneObject& object) {
    if (!texture || Intersect(ScreenBounds(object, LocalToScreen(object)), area).empty()) return;
    if (!backend_->CaptureRemakes(*texture, area)) return;
    forCapture_.push_back(texture);
    kept_.emplace_back(texture, frames_ + keepFrames);
  };
  const std::function<void(const SceneObject&)> walk = [&](const SceneObject& object) {
    if (!object.activeInTree()) return;
    for (const auto& component : object.components())
      if (const std::shared_ptr<Texture>* shown = component->enabled() ? ShownTexture(*component) : nullptr)
        post(*shown, object);
    for (const auto& child : object.children()) walk(*child);
  };
  forCapture_.clear();
  for (SceneObject* root : engine.Roots()) walk(*root);
  std::reverse(forCapture_.begin(), forCapture_.end());  // taken from the back
  if (!forCapture_.empty()) PostDecode(forCapture_.back());
  PostNextForCapture();
}

void RenderSystem::PostNextForCapture() {
  // The picture posted last is done with once a frame has taken its pixels
  // (the backend takes its part of them in that frame); then the next goes.
  while (!forCapture_.empty() && !forCapture_.back()->awaited()) {
    forCapture_.pop_back();
    if (!forCapture_.empty()) PostDecode(forCapture_.back());
  }
}

void RenderSystem::Predecode(const std::vector<std::string>& paths, bool resident) {
  for (const std::string& path : paths) {
    auto texture = textures_.LoadTexture(path);
    if (!texture) continue;
    if (resident) textures_.KeepResident(path);
    held_.emplace_back(texture, frames_ + kUnusedFrames);
    PostDecode(texture);
  }
}

void RenderSystem::Predecode(std::span<const std::shared_ptr<Sprite>> sprites) {
  for (const auto& sprite : sprites)
    if (sprite) PostDecode(sprite->texture());
}

void RenderSystem::DecodeInFrames() {
  if (!worker_) worker_ = std::make_unique<Worker>(Worker::Mode::WhenAsked);
}

namespace {
// Who has a texture's pixels to make: the job, until it begins; the frame
// that uses them first, if that comes sooner.
enum Claim : int { kQueued, kBegun, kClaimed };
}  // namespace

void RenderSystem::PostDecode(const std::shared_ptr<Texture>& texture, Worker::Order order) {
  if (!texture || texture->made()) return;
  for (const Predecoding& p : predecoding_)
    if (p.texture == texture) return;
  auto make = texture->MakeElsewhere();
  if (!make) return;
  // Without threads the jobs wait for the frames, a few milliseconds of
  // each, so that the screen keeps moving while they run.
  if (!worker_)
    worker_ = std::make_unique<Worker>(Worker::HasThreads() ? Worker::Mode::Thread : Worker::Mode::WhenAsked);
  auto pending = std::make_shared<Pending>();
  auto job =
      [make = std::move(make), abandoned = abandoned_,
       claim = std::shared_ptr<std::atomic<int>>(pending, &pending->claim)]() -> std::optional<Texture::PixelBuffer> {
    int queued = kQueued;
    if (abandoned->load() || !claim->compare_exchange_strong(queued, kBegun)) return std::nullopt;
    return make();
  };
  pending->pixels = worker_->Post(std::move(job), order);
  // A frame that needs the pixels before they are taken makes them itself
  // if the job has not begun (it may wait behind others), else waits for it.
  texture->AwaitPixels([pending]() -> std::optional<Texture::PixelBuffer> {
    int queued = kQueued;
    if (pending->claim.compare_exchange_strong(queued, kClaimed) || !pending->pixels.valid()) return std::nullopt;
    return pending->pixels.get();
  });
  predecoding_.push_back({texture, texture->version(), std::move(pending)});
}

void RenderSystem::TakePredecoded(bool wait) {
  if (wait && worker_) worker_->RunAllQueued();
  std::erase_if(predecoding_, [wait](Predecoding& p) {
    // Taken by a frame that needed them first.
    if (!p.pending->pixels.valid()) return true;
    if (!wait && !Worker::Ready(p.pending->pixels)) return false;
    if (auto pixels = p.pending->pixels.get()) p.texture->AdoptPixels(std::move(*pixels), p.version);
    return true;
  });
}

void RenderSystem::Render(Engine& engine) {
  if (!predecoding_.empty()) TakePredecoded(false);
  Vec2 size = engine.screenSize();
  backend_->BeginFrame(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)), clearColor);
  // The camera of every object is found on the way down (the nearest canvas
  // above it, as CameraOf finds it), not looked up for each.
  const Affine2 view = ViewOf(&engine.mainCamera());
  for (SceneObject* root : engine.Roots()) DrawObject(*backend_, *root, nullptr, false, view, nullptr);
  backend_->EndFrame();
  ++framesDrawn_;
  if (!forCapture_.empty()) PostNextForCapture();
}

void RenderSystem::KeepShown(const SceneObject& object) {
  if (!object.activeInTree()) return;
  for (const auto& component : object.components()) {
    if (!component->enabled()) continue;
    switch (RoleOf(*component)) {
      case Role::Layer:
        backend_->StillShowsLayer(static_cast<const CachedLayer&>(*component).key());
        break;
      case Role::Graphic:
      case Role::Above:
        if (const std::shared_ptr<Texture>* shown = ShownTexture(*component); shown && *shown) {
          // Shown but not in memory (a customer who came while nothing was
          // drawn): made on the worker now rather than by the next capture.
          (*shown)->Touch();
          if (!backend_->StillShows(**shown)) PostDecode(*shown);
        }
        break;
      case Role::Mask:
      case Role::Canvas:
      case Role::Other:
        break;
    }
  }
  for (const auto& child : object.children()) KeepShown(*child);
}

void RenderSystem::DrawAbove() {
  for (const Above& a : above_) {
    DrawContext context(*backend_, a.toScreen, a.clipped ? &a.clip : nullptr);
    a.graphic->Draw(context);
  }
  above_.clear();
}

bool RenderSystem::Moves(std::uint64_t layer, const Affine2& toScreen, Vec2& origin) {
  Place& place = places_[layer];
  const Affine2 was = place.toScreen;
  // Frames count from 1 here: the layer was drawn in the frame drawn last.
  const bool known = place.frame != 0 && place.frame == framesDrawn_;
  place = {toScreen, framesDrawn_ + 1};
  // Layers not drawn for a while are forgotten.
  if (places_.size() > 64)
    std::erase_if(places_, [this](const auto& p) { return p.second.frame + 120 < framesDrawn_ + 1; });
  if (!known) return false;
  const bool moved = was.a == toScreen.a && was.b == toScreen.b && was.c == toScreen.c && was.d == toScreen.d &&
                     (was.tx != toScreen.tx || was.ty != toScreen.ty);
  origin = {std::round(toScreen.tx), std::round(toScreen.ty)};
  return moved;
}

void RenderSystem::DrawLayer(const SceneObject& object, std::uint64_t key, const PixelRect* clip, const Affine2& view,
                             const Affine2* parentWorld, const Vec2* origin) {
  if (!recorder_) recorder_ = std::make_unique<Recorder>(*backend_);
  Recorder& recorder = *recorder_;
  recorder.Reset();
  if (origin) recorder.Moving(*origin);
  DrawObject(recorder, object, clip, true, view, parentWorld);
  if (recorder.empty()) return;
  std::uint64_t previous = 0;
  PixelRect changed;
  const bool before = recorder.Changed(key, previous, changed);
  switch (backend_->BeginLayer(key, recorder.signature(), recorder.bounds(), previous, before ? &changed : nullptr)) {
    case RenderBackend::LayerDraw::None:
      break;
    case RenderBackend::LayerDraw::All:
    case RenderBackend::LayerDraw::Direct:
      recorder.Replay(*backend_, nullptr);
      break;
    case RenderBackend::LayerDraw::Part:
      recorder.Replay(*backend_, &changed);
      break;
  }
  backend_->EndLayer();
  recorder.Remember(key, framesDrawn_);
}

void RenderSystem::DrawObject(RenderBackend& target, const SceneObject& object, const PixelRect* clip, bool inLayer,
                              Affine2 view, const Affine2* parentWorld) {
  if (!object.activeInTree()) return;
  // One look at the components finds the canvas (its camera is the view
  // from here down) and the layer the object may be.
  const Canvas* canvas = nullptr;
  const CachedLayer* layer = nullptr;
  for (const auto& component : object.components()) {
    const Role role = RoleOf(*component);
    if (role == Role::Canvas && !canvas)
      canvas = static_cast<const Canvas*>(component.get());
    else if (role == Role::Layer && !layer && !inLayer && component->enabled())
      layer = static_cast<const CachedLayer*>(component.get());
  }
  if (canvas) view = ViewOf(canvas->camera());
  if (layer) {
    // A layer that only moves is put at whole pixels while it moves, on
    // every backend alike, so that a kept picture can be put at the new
    // place as it is rather than drawn again at each fraction of a pixel.
    const std::uint64_t key = layer->key();
    const Affine2 local = object.LocalTransform();
    const Affine2 toScreen = view * (parentWorld ? *parentWorld * local : local);
    Vec2 origin;
    const bool moving = Moves(key, toScreen, origin);
    const Affine2 placed = moving ? Affine2{1, 0, 0, 1, origin.x - toScreen.tx, origin.y - toScreen.ty} * view : view;
    // What changes every frame goes above the layer's picture, so that
    // the picture itself can be kept.
    if (backend_->KeepsLayers())
      DrawLayer(object, key, clip, placed, parentWorld, moving ? &origin : nullptr);
    else
      DrawObject(target, object, clip, true, placed, parentWorld);
    DrawAbove();
    return;
  }
  // The world transform as SceneObject::LocalToWorld makes it, the parent's
  // carried down rather than made again.
  const Affine2 local = object.LocalTransform();
  const Affine2 world = parentWorld ? *parentWorld * local : local;
  const Affine2 toScreen = view * world;
  bool masked = false;
  for (const auto& component : object.components()) {
    if (!component->enabled()) continue;
    switch (RoleOf(*component)) {
      case Role::Above:
        if (inLayer) {
          above_.push_back(
              {static_cast<const Graphic*>(component.get()), toScreen, clip != nullptr, clip ? *clip : PixelRect{}});
          break;
        }
        [[fallthrough]];
      case Role::Graphic: {
        DrawContext context(target, toScreen, clip);
        static_cast<const Graphic&>(*component).Draw(context);
        break;
      }
      case Role::Mask:
        masked = true;
        break;
      case Role::Other:
      case Role::Layer:
      case Role::Canvas:
        break;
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
  for (const auto& child : object.children()) DrawObject(target, *child, clip, inLayer, view, &world);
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
