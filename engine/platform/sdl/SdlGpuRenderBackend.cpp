#include "engine/platform/sdl/SdlGpuRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/platform/sdl/Letterbox.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/platform/sdl/TextCache.h"

namespace engine {

namespace {
// Uploaded textures and rendered texts not used for this many frames are freed.
constexpr std::uint64_t kIdleFrames = 120;
// Above this many cached texts, those not used in the last frame go at once.
constexpr std::size_t kMaxTexts = 256;
// Pixels premultiplied for an upload go up in bands of about this many bytes,
// so that a large picture needs no second copy of its size.
constexpr std::size_t kUploadBand = 256u << 10;

std::uint8_t Mul8(unsigned x, unsigned y) {
  const unsigned p = x * y + 128;
  return static_cast<std::uint8_t>((p + (p >> 8)) >> 8);
}
}  // namespace

SdlGpuRenderBackend::SdlGpuRenderBackend(std::shared_ptr<SdlScreen> screen)
    : screen_(std::move(screen)), texts_(std::make_unique<TextCache>()) {
  const SDL_BlendMode premultiplied =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  premultiplied_ = SDL_SetRenderDrawBlendMode(screen_->renderer, premultiplied) == 0;
  blend_ = premultiplied_ ? premultiplied : SDL_BLENDMODE_BLEND;
  if (!premultiplied_)
    log::Warn("render: the renderer has no premultiplied blending; soft edges may look darker than in software");
}

SdlGpuRenderBackend::~SdlGpuRenderBackend() {
  DropTextures();
  if (target_) SDL_DestroyTexture(target_);
}

void SdlGpuRenderBackend::DropTextures() {
  for (auto& [id, up] : textures_) SDL_DestroyTexture(up.texture);
  textures_.clear();
}

void SdlGpuRenderBackend::EvictUnused() {
  for (std::uint64_t id : retired_.Take())
    if (auto up = textures_.find(id); up != textures_.end()) {
      SDL_DestroyTexture(up->second.texture);
      textures_.erase(up);
    }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastFrame + kIdleFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  // A freed text's uploaded copy is keyed by the texture's id: it goes too.
  texts_->Evict(frame_, kIdleFrames, kMaxTexts, [this](std::uint64_t id) {
    if (auto up = textures_.find(id); up != textures_.end()) {
      SDL_DestroyTexture(up->second.texture);
      textures_.erase(up);
    }
  });
  // The capture target (a whole frame) goes once a frame passes without a read.
  if (target_ && targetLastFrame_ + 1 < frame_) {
    SDL_DestroyTexture(target_);
    target_ = nullptr;
  }
}

void SdlGpuRenderBackend::BeginFrame(int width, int height, Color clear) {
  ++frame_;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  clear_ = clear;
  draws_.clear();
  corners_.clear();
  readBackValid_ = false;
  EvictUnused();
  inFrame_ = true;
}

const SdlGpuRenderBackend::Uploaded* SdlGpuRenderBackend::Upload(const Texture& texture) {
  Uploaded& up = textures_[texture.id()];
  up.lastFrame = frame_;
  if (up.texture && (up.width != texture.width() || up.height != texture.height())) {
    SDL_DestroyTexture(up.texture);
    up.texture = nullptr;
  }
  if (!up.texture) {
    up.texture = SDL_CreateTexture(screen_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                   texture.height());
    if (!up.texture) {
      log::Error(std::string("render: cannot create a texture: ") + SDL_GetError());
      textures_.erase(texture.id());
      return nullptr;
    }
    up.width = texture.width();
    up.height = texture.height();
    up.version = 0;
    up.filter = -1;
  }
  if (up.filter != static_cast<int>(texture.filterMode)) {
    up.filter = static_cast<int>(texture.filterMode);
    SDL_SetTextureScaleMode(up.texture,
                            texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  if (up.version != texture.version()) {
    const auto pixels = texture.pixels();
    bool opaque = texture.format() == TextureFormat::RGB24;
    if (!opaque) {
      opaque = true;
      for (std::size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
    }
    if (opaque || !premultiplied_) {
      SDL_UpdateTexture(up.texture, nullptr, pixels.data(), texture.width() * 4);
    } else {
      const std::size_t row = static_cast<std::size_t>(texture.width()) * 4;
      const int band = static_cast<int>(std::max<std::size_t>(1, kUploadBand / row));
      scratch_.resize(row * static_cast<std::size_t>(std::min(band, texture.height())));
      for (int y = 0; y < texture.height(); y += band) {
        const int rows = std::min(band, texture.height() - y);
        const std::uint8_t* in = pixels.data() + row * static_cast<std::size_t>(y);
        for (std::size_t i = 0; i < row * static_cast<std::size_t>(rows); i += 4) {
          const std::uint8_t a = in[i + 3];
          scratch_[i] = Mul8(in[i], a);
          scratch_[i + 1] = Mul8(in[i + 1], a);
          scratch_[i + 2] = Mul8(in[i + 2], a);
          scratch_[i + 3] = a;
        }
        const SDL_Rect part{0, y, texture.width(), rows};
        SDL_UpdateTexture(up.texture, &part, scratch_.data(), static_cast<int>(row));
      }
    }
    up.opaque = opaque;
    up.version = texture.version();
    ++uploads_;
    // The GPU holds the picture now; a texture that can decode its pixels
    // again (a picture file's) frees them until something reads them.
    texture.ReleasePixels();
  }
  return &up;
}

void SdlGpuRenderBackend::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                       std::span<const int> indices, const PixelRect* clip) {
  if (!inFrame_ || vertices.empty() || indices.empty()) return;
  if (clip && clip->empty()) return;
  for (int index : indices)
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
      log::Error("render: a triangle index is out of range; the element is not drawn");
      return;
    }
  const Uploaded* up = nullptr;
  if (texture && !texture->empty()) {
    up = Upload(*texture);
    if (!up) return;
  }
  Draw d{up ? up->texture : nullptr, corners_.size(), indices.size() / 3 * 3,
         !up || up->opaque,          clip != nullptr, clip ? *clip : PixelRect{}};
  // Screen space has y up and uv from the bottom; SDL has both from the top.
  const float h = static_cast<float>(height_);
  for (std::size_t i = 0; i < d.count; ++i) {
    const Vertex& v = vertices[indices[i]];
    Rgba8 c = v.color;
    d.opaque = d.opaque && c.a == 255;
    if (premultiplied_) c = {Mul8(c.r, c.a), Mul8(c.g, c.a), Mul8(c.b, c.a), c.a};
    corners_.push_back({{v.position.x, h - v.position.y}, {c.r, c.g, c.b, c.a}, {v.uv.x, 1.0f - v.uv.y}});
  }
  // Draws that differ in nothing but their corners go to the GPU as one (a
  // head of hair dots is one draw, not fifteen hundred).
  if (!draws_.empty()) {
    Draw& last = draws_.back();
    if (last.texture == d.texture && last.opaque == d.opaque && last.clipped == d.clipped &&
        (!d.clipped || last.clip == d.clip) && last.first + last.count == d.first) {
      last.count += d.count;
      return;
    }
  }
  draws_.push_back(d);
}

void SdlGpuRenderBackend::Submit(PixelRect fit) const {
  SDL_Renderer* r = screen_->renderer;
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);  // the bars
  const Rgba8 c = ToRgba8(clear_);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  const SDL_Rect screen{fit.x, fit.y, fit.width, fit.height};
  SDL_RenderFillRect(r, &screen);
  const float sx = static_cast<float>(fit.width) / static_cast<float>(width_);
  const float sy = static_cast<float>(fit.height) / static_cast<float>(height_);
  SDL_Rect clipped{-1, -1, -1, -1};
  for (const Draw& d : draws_) {
    // Nothing spills onto the bars: every draw is clipped to the screen.
    SDL_Rect area = screen;
    if (d.clipped) {
      const int top = height_ - (d.clip.y + d.clip.height);
      const int x0 = fit.x + static_cast<int>(std::lround(d.clip.x * sx));
      const int y0 = fit.y + static_cast<int>(std::lround(top * sy));
      const int x1 = fit.x + static_cast<int>(std::lround((d.clip.x + d.clip.width) * sx));
      const int y1 = fit.y + static_cast<int>(std::lround((top + d.clip.height) * sy));
      SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
      if (!SDL_IntersectRect(&clip, &screen, &area)) continue;
    }
    if (!SDL_RectEquals(&area, &clipped)) SDL_RenderSetClipRect(r, &area);
    clipped = area;
    placed_.assign(corners_.begin() + static_cast<long>(d.first),
                   corners_.begin() + static_cast<long>(d.first + d.count));
    for (SDL_Vertex& v : placed_) v.position = {fit.x + v.position.x * sx, fit.y + v.position.y * sy};
    const auto mode = d.opaque ? SDL_BLENDMODE_NONE : static_cast<SDL_BlendMode>(blend_);
    if (d.texture)
      SDL_SetTextureBlendMode(d.texture, mode);
    else
      SDL_SetRenderDrawBlendMode(r, mode);
    SDL_RenderGeometry(r, d.texture, placed_.data(), static_cast<int>(placed_.size()), nullptr, 0);
  }
  SDL_RenderSetClipRect(r, nullptr);
}

void SdlGpuRenderBackend::EndFrame() {
  if (!inFrame_) return;
  inFrame_ = false;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(screen_->renderer, &ow, &oh);
  Submit(FitRect({static_cast<float>(ow), static_cast<float>(oh)},
                 {static_cast<float>(width_), static_cast<float>(height_)}));
}

PixelRect SdlGpuRenderBackend::frameRect() const {
  if (frame_ == 0) return {};
  return {0, 0, width_, height_};
}

bool SdlGpuRenderBackend::ReadPixels(PixelRect source, Texture& dest, int destX, int destY) const {
  if (frame_ == 0) {
    log::Error("ReadPixels: no frame has been drawn");
    return false;
  }
  if (!readBackValid_) {
    SDL_Renderer* r = screen_->renderer;
    int tw = 0, th = 0;
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &tw, &th);
    if (!target_ || tw != width_ || th != height_) {
      if (target_) SDL_DestroyTexture(target_);
      target_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_);
      if (!target_) {
        log::Error(std::string("ReadPixels: cannot create the capture target: ") + SDL_GetError());
        return false;
      }
    }
    targetLastFrame_ = frame_;
    // The frame's draws once more, at the logical size, into the target
    // that the reads of this frame read from.
    SDL_SetRenderTarget(r, target_);
    Submit({0, 0, width_, height_});
    SDL_SetRenderTarget(r, nullptr);
    readBackValid_ = true;
  }
  // Only the part asked for is read back, not the whole frame.
  const PixelRect part = Intersect(source, {0, 0, width_, height_});
  if (part.empty()) return CopyFromFrame(nullptr, 0, 0, 0, source, dest, destX, destY);  // logs why
  const SDL_Rect area{part.x, height_ - (part.y + part.height), part.width, part.height};
  std::vector<std::uint8_t> readBack(static_cast<std::size_t>(part.width) * part.height * 4);
  SDL_Renderer* r = screen_->renderer;
  SDL_SetRenderTarget(r, target_);
  const int status = SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_RGBA32, readBack.data(), part.width * 4);
  SDL_SetRenderTarget(r, nullptr);
  if (status != 0) {
    log::Error(std::string("ReadPixels: the renderer cannot read its target: ") + SDL_GetError());
    return false;
  }
  return CopyFromFrame(readBack.data(), part.width, part.height, static_cast<std::size_t>(part.width) * 4,
                       {source.x - part.x, source.y - part.y, source.width, source.height}, dest, destX, destY);
}

const Texture* SdlGpuRenderBackend::RasterizeText(const TextRequest& request) { return texts_->Get(request, frame_); }

}  // namespace engine
