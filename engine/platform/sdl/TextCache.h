#pragma once
// Rasterized texts kept between frames, for the render backends: a text is
// rendered once and freed when it has not been asked for in a while. Its
// pixels may be freed while a backend holds a copy of them (the GPU's
// upload): they are rendered again, the same, when next read.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/platform/sdl/SdlText.h"

namespace engine {

class TextCache {
 public:
  /// The texture of `request` (rendered on first use), or nullptr with no font;
  /// `frame` marks it used.
  const Texture* Get(const TextRequest& request, std::uint64_t frame);
  /// Frees texts not asked for in `idleFrames` frames (those not asked for in
  /// the last frame too while more than `crowd` are kept), calling `dropped`
  /// with each freed texture's id.
  void Evict(std::uint64_t frame, std::uint64_t idleFrames, std::size_t crowd,
             const std::function<void(std::uint64_t)>& dropped);
  std::size_t size() const { return texts_.size(); }

 private:
  struct Cached {
    std::unique_ptr<Texture> texture;
    std::uint64_t lastFrame = 0;
    PixelSource* source = nullptr;  // the texture's, which holds its first rendering until drawn
  };
  FontLibrary fonts_;
  std::map<TextRequest, Cached> texts_;
};

}  // namespace engine
