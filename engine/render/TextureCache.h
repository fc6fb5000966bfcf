#pragma once
// Loads textures and sprites from PNG files, once per path.

#include <map>
#include <memory>
#include <string>

#include "engine/io/Texture.h"
#include "engine/render/Sprite.h"

namespace engine {

class TextureCache {
 public:
  /// The texture decoded from the PNG file at `path` (loaded on first use);
  /// nullptr with a log line when the file is missing or not a PNG. Failures
  /// are not cached, so a file that appears later loads.
  std::shared_ptr<Texture> LoadTexture(const std::string& path);
  /// A sprite covering the whole texture at `path`, pivot in the centre;
  /// nullptr when the texture does not load.
  std::shared_ptr<Sprite> LoadSprite(const std::string& path);
  /// Forgets every cached texture and sprite (holders keep theirs).
  void Clear();
  std::size_t size() const { return textures_.size(); }

 private:
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace engine
