#include "engine/render/TextureCache.h"

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/platform/png/Png.h"

namespace engine {

std::shared_ptr<Texture> TextureCache::LoadTexture(const std::string& path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  std::error_code error;
  auto bytes = files::ReadAll(path, error);
  if (!bytes) {
    log::Error("texture " + path + ": cannot read (" + error.message() + ")");
    return nullptr;
  }
  // Decoded when first drawn or read: a picture never shown costs no decoding.
  auto decoded = DecodePngLater(std::move(*bytes));
  if (!decoded) {
    log::Error("texture " + path + ": not a readable PNG");
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(std::move(*decoded));
  textures_.emplace(path, texture);
  return texture;
}

std::shared_ptr<Sprite> TextureCache::LoadSprite(const std::string& path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  auto texture = LoadTexture(path);
  if (!texture) return nullptr;
  auto sprite = Sprite::Create(texture);
  sprite->name = path;
  sprites_.emplace(path, sprite);
  return sprite;
}

void TextureCache::Clear() {
  textures_.clear();
  sprites_.clear();
}

}  // namespace engine
