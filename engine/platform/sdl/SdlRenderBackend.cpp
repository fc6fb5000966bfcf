#include "engine/platform/sdl/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/io/Log.h"
#include "engine/platform/sdl/SdlText.h"

namespace engine {

namespace {
// Uploaded textures and rendered texts not used for this many frames are freed.
constexpr std::uint64_t kIdleFrames = 120;
// Above this many cached texts, those not used in the last frame go at once
// (a counter that changes every frame would otherwise pile up).
constexpr std::size_t kMaxTexts = 256;
}  // namespace

struct SdlRenderBackend::Scratch {
  std::vector<SDL_Vertex> triangles;  // expanded input
  std::vector<SDL_Vertex> vertices;   // what SDL gets
};

namespace {

// SDL's software renderer draws two consecutive triangles that make an
// axis-aligned rectangle as a rectangle copy. That copy reads the texture
// rectangle off the corners assuming the shared diagonal runs from the
// top-left to the bottom-right, and cannot show a rotated texture. So such
// pairs are rewritten here: as the same rectangle with that diagonal when the
// texture is not turned, and otherwise as four triangles about the centre,
// which no longer look like a rectangle.
bool AsRectangle(const SDL_Vertex* t, SDL_Vertex corner[4]) {
  float xs[2] = {t[0].position.x, t[0].position.x}, ys[2] = {t[0].position.y, t[0].position.y};
  for (int i = 1; i < 6; ++i) {
    const SDL_FPoint p = t[i].position;
    if (p.x != xs[0] && p.x != xs[1]) {
      if (xs[0] != xs[1]) return false;
      xs[1] = p.x;
    }
    if (p.y != ys[0] && p.y != ys[1]) {
      if (ys[0] != ys[1]) return false;
      ys[1] = p.y;
    }
  }
  if (xs[0] == xs[1] || ys[0] == ys[1]) return false;
  if (xs[0] > xs[1]) std::swap(xs[0], xs[1]);
  if (ys[0] > ys[1]) std::swap(ys[0], ys[1]);
  // corner: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
  bool seen[4] = {};
  for (int i = 0; i < 6; ++i) {
    const SDL_FPoint p = t[i].position;
    const int k = p.y == ys[0] ? (p.x == xs[0] ? 0 : 1) : (p.x == xs[1] ? 2 : 3);
    corner[k] = t[i];
    seen[k] = true;
  }
  // Each triangle must be proper, and both together cover the rectangle.
  auto area = [](const SDL_Vertex* v) {
    return (v[1].position.x - v[0].position.x) * (v[2].position.y - v[0].position.y) -
           (v[2].position.x - v[0].position.x) * (v[1].position.y - v[0].position.y);
  };
  return seen[0] && seen[1] && seen[2] && seen[3] && area(t) != 0 && area(t + 3) != 0;
}

// A texture coordinate that lies on a texel boundary (a sprite's edge, a
// sliced border) but misses it by float rounding, as 1 - v does, would make
// SDL's rectangle copy start or end one texel early and show a row of the
// neighbouring sprite. On an inner boundary it is nudged slightly inside the
// texel that starts there.
float SnapToTexel(float u, int size) {
  if (size <= 0) return u;
  const float t = u * static_cast<float>(size);
  const float nearest = std::nearbyint(t);
  if (std::fabs(t - nearest) > 1e-3f) return u;
  // SDL refuses coordinates outside 0..1: the far edge stays exactly 1.
  if (nearest <= 0) return 0;
  if (nearest >= static_cast<float>(size)) return 1;
  return (nearest + 1e-3f) / static_cast<float>(size);
}

void AvoidRectShortcut(const std::vector<SDL_Vertex>& in, std::vector<SDL_Vertex>& out) {
  out.clear();
  const std::size_t n = in.size() / 3;
  for (std::size_t i = 0; i < n;) {
    SDL_Vertex c[4];
    if (i + 1 < n && AsRectangle(&in[i * 3], c)) {
      const bool straight = c[0].tex_coord.x == c[3].tex_coord.x && c[1].tex_coord.x == c[2].tex_coord.x &&
                            c[0].tex_coord.y == c[1].tex_coord.y && c[3].tex_coord.y == c[2].tex_coord.y;
      if (straight) {
        out.insert(out.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
      } else {
        SDL_Vertex m = c[0];
        m.position = {(c[0].position.x + c[2].position.x) * 0.5f, (c[0].position.y + c[2].position.y) * 0.5f};
        m.tex_coord = {(c[0].tex_coord.x + c[2].tex_coord.x) * 0.5f, (c[0].tex_coord.y + c[2].tex_coord.y) * 0.5f};
        for (int k = 0; k < 4; ++k) out.insert(out.end(), {m, c[k], c[(k + 1) % 4]});
      }
      i += 2;
    } else {
      out.insert(out.end(), in.begin() + static_cast<long>(i * 3), in.begin() + static_cast<long>(i * 3 + 3));
      i += 1;
    }
  }
}

}  // namespace

SdlRenderBackend::SdlRenderBackend() : fonts_(std::make_unique<FontLibrary>()), scratch_(std::make_unique<Scratch>()) {}

SdlRenderBackend::~SdlRenderBackend() {
  DropTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderBackend::DropTextures() {
  for (auto& [id, up] : textures_) SDL_DestroyTexture(up.texture);
  textures_.clear();
}

void SdlRenderBackend::EvictUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastFrame + kIdleFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  const bool crowded = texts_.size() > kMaxTexts;
  for (auto it = texts_.begin(); it != texts_.end();) {
    const std::uint64_t idle = frame_ - it->second.lastFrame;
    if (idle > kIdleFrames || (crowded && idle > 1)) {
      // Its uploaded copy is keyed by the texture's id: free that too.
      if (it->second.texture) {
        if (auto up = textures_.find(it->second.texture->id()); up != textures_.end()) {
          SDL_DestroyTexture(up->second.texture);
          textures_.erase(up);
        }
      }
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderBackend::BeginFrame(int width, int height, Color clear) {
  width = std::max(1, width);
  height = std::max(1, height);
  ++frame_;
  if (!surface_ || surface_->w != width || surface_->h != height) {
    DropTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      log::Error(std::string("render: cannot create the software renderer: ") + SDL_GetError());
      if (surface_) SDL_FreeSurface(surface_);
      surface_ = nullptr;
      inFrame_ = false;
      return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  EvictUnused();
  inFrame_ = true;
  Rgba8 c = ToRgba8(clear);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  // Clearing ignores the blend mode: the frame is opaque.
  SDL_RenderClear(renderer_);
}

SDL_Texture* SdlRenderBackend::Upload(const Texture& texture) {
  Uploaded& up = textures_[texture.id()];
  up.lastFrame = frame_;
  if (up.texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(up.texture, nullptr, nullptr, &w, &h);
    if (w != texture.width() || h != texture.height()) {
      SDL_DestroyTexture(up.texture);
      up.texture = nullptr;
    }
  }
  if (!up.texture) {
    up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                   texture.height());
    if (!up.texture) {
      log::Error(std::string("render: cannot create a texture: ") + SDL_GetError());
      textures_.erase(texture.id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    up.version = 0;
    up.filter = -1;
  }
  if (up.filter != static_cast<int>(texture.filterMode)) {
    up.filter = static_cast<int>(texture.filterMode);
    SDL_SetTextureScaleMode(up.texture,
                            texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  if (up.version != texture.version()) {
    SDL_UpdateTexture(up.texture, nullptr, texture.pixels().data(), texture.width() * 4);
    up.version = texture.version();
  }
  return up.texture;
}

void SdlRenderBackend::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                    std::span<const int> indices, const PixelRect* clip) {
  if (!inFrame_ || vertices.empty() || indices.empty()) return;
  SDL_Texture* sdlTexture = nullptr;
  if (texture && !texture->empty()) {
    sdlTexture = Upload(*texture);
    if (!sdlTexture) return;
  }
  for (int index : indices)
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
      log::Error("render: a triangle index is out of range; the element is not drawn");
      return;
    }
  const float h = static_cast<float>(surface_->h);
  const int tw = sdlTexture ? texture->width() : 0, th = sdlTexture ? texture->height() : 0;
  auto& in = scratch_->triangles;
  in.resize(indices.size() / 3 * 3);
  // Screen space has y up and uv from the bottom; SDL has both from the top.
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Vertex& v = vertices[indices[i]];
    in[i].position = {v.position.x, h - v.position.y};
    in[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
    in[i].tex_coord = {SnapToTexel(v.uv.x, tw), SnapToTexel(1.0f - v.uv.y, th)};
  }
  AvoidRectShortcut(in, scratch_->vertices);
  if (clip) {
    if (clip->empty()) return;
    SDL_Rect r{clip->x, surface_->h - (clip->y + clip->height), clip->width, clip->height};
    SDL_RenderSetClipRect(renderer_, &r);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  const auto& out = scratch_->vertices;
  SDL_RenderGeometry(renderer_, sdlTexture, out.data(), static_cast<int>(out.size()), nullptr, 0);
}

void SdlRenderBackend::EndFrame() {
  if (!inFrame_) return;
  SDL_RenderFlush(renderer_);  // the software renderer draws queued commands now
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
  // Clip the source to the frame and, shifted, to the destination.
  PixelRect src = Intersect(source, frameRect());
  int dx = destX + (src.x - source.x), dy = destY + (src.y - source.y);
  PixelRect dst = Intersect({dx, dy, src.width, src.height}, {0, 0, dest.width(), dest.height()});
  src = {src.x + (dst.x - dx), src.y + (dst.y - dy), dst.width, dst.height};
  if (src.empty()) {
    log::Error("ReadPixels: the rectangle lies outside the frame or the texture");
    return false;
  }
  auto pixels = dest.MutablePixels();
  SDL_LockSurface(surface_);
  for (int row = 0; row < src.height; ++row) {
    const int sy = surface_->h - 1 - (src.y + row);
    const int ty = dest.height() - 1 - (dst.y + row);
    const auto* in =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + sy * surface_->pitch);
    std::uint8_t* o = &pixels[(static_cast<std::size_t>(ty) * dest.width() + dst.x) * 4];
    for (int col = 0; col < src.width; ++col, o += 4) {
      const Uint32 p = in[src.x + col];  // RGB888: 0x00RRGGBB
      o[0] = static_cast<std::uint8_t>(p >> 16);
      o[1] = static_cast<std::uint8_t>(p >> 8);
      o[2] = static_cast<std::uint8_t>(p);
      o[3] = 255;  // the frame is opaque
    }
  }
  SDL_UnlockSurface(surface_);
  return true;
}

const Texture* SdlRenderBackend::RasterizeText(const TextRequest& request) {
  auto it = texts_.find(request);
  if (it == texts_.end()) it = texts_.emplace(request, CachedText{fonts_->Render(request), 0}).first;
  it->second.lastFrame = frame_;
  return it->second.texture.get();
}

}  // namespace engine
