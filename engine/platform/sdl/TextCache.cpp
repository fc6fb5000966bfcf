#include "engine/platform/sdl/TextCache.h"

namespace engine {

const Texture* TextCache::Get(const TextRequest& request, std::uint64_t frame) {
  auto it = texts_.find(request);
  if (it == texts_.end()) it = texts_.emplace(request, Cached{fonts_.Render(request), 0}).first;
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
      ++it;
    }
  }
}

}  // namespace engine
