#include "engine/platform/sdl/TextCache.h"

#include <algorithm>

namespace engine {

namespace {
// A text's pixels: those of its first rendering, then rendered again from the
// font whenever the texture has freed them (once the GPU, or the software
// backend's premultiplied copy, holds them).
class TextPixels final : public PixelSource {
 public:
  TextPixels(FontLibrary& fonts, TextRequest request, std::unique_ptr<Texture> first)
      : fonts_(fonts), request_(std::move(request)), first_(std::move(first)) {}

  bool Make(std::span<std::uint8_t> out) override {
    const std::unique_ptr<Texture> rendered = first_ ? std::move(first_) : fonts_.Render(request_);
    if (!rendered) return false;
    const auto pixels = rendered->pixels();
    if (pixels.size() != out.size()) return false;
    std::copy(pixels.begin(), pixels.end(), out.begin());
    return true;
  }
  bool Repeatable() const override { return true; }
  // Lets the first rendering go: it is made again when first drawn.
  void Forget() { first_.reset(); }

 private:
  FontLibrary& fonts_;  // outlives the cache's textures
  TextRequest request_;
  std::unique_ptr<Texture> first_;
};
}  // namespace

const Texture* TextCache::Get(const TextRequest& request, std::uint64_t frame) {
  auto it = texts_.find(request);
  if (it == texts_.end()) {
    std::unique_ptr<Texture> texture;
    TextPixels* source = nullptr;
    if (auto first = fonts_.Render(request)) {
      const int w = first->width(), h = first->height();
      auto pixels = std::make_unique<TextPixels>(fonts_, request, std::move(first));
      source = pixels.get();
      texture = std::make_unique<Texture>(w, h, TextureFormat::RGBA32, std::move(pixels));
    }
    it = texts_.emplace(request, Cached{std::move(texture), 0, source}).first;
  }
  it->second.lastFrame = frame;
  return it->second.texture.get();
}

void TextCache::Evict(std::uint64_t frame, std::uint64_t idleFrames, std::size_t crowd,
                      const std::function<void(std::uint64_t)>& dropped) {
  // A counter that changes every frame would otherwise pile up its texts.
  const bool crowded = texts_.size() > crowd;
  for (auto it = texts_.begin(); it != texts_.end();) {
    const std::uint64_t idle = frame - it->second.lastFrame;
    if (idle > idleFrames || (crowded && idle > 1)) {
      if (it->second.texture && dropped) dropped(it->second.texture->id());
      it = texts_.erase(it);
    } else {
      // A text asked for but not drawn since (hidden by a clip, off the
      // screen) keeps no pixels. (Pixels not made means the source lives: a
      // texture lets its source go only once made for good.)
      if (it->second.source && !it->second.texture->made()) static_cast<TextPixels*>(it->second.source)->Forget();
      ++it;
    }
  }
}

}  // namespace engine
