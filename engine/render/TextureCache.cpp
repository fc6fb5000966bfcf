/*
 * Shares textures and sprites by path while callers still hold them: the maps keep weak
 * references, so dropping the last outside owner frees the object. A sprite is built over the
 * texture found or loaded for the same path, and keeps it alive. A regular ReleaseUnused call
 * supplies the frame number that new entries are stamped with, drops dead entries and releases the
 * pixels of idle textures.
 */
#include "engine/render/TextureCache.h"

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/platform/png/Png.h"

namespace engine {

std::shared_ptr<Texture> TextureCache::LoadTexture(const std::string& path) {
  if (auto it = textures_.find(path); it != textures_.end())
    if (auto texture = it->second.texture.lock()) return texture;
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
  // A path loaded again keeps being kept if it was.
  const auto was = textures_.find(path);
  // The flag outlives the texture only until ReleaseUnused erases the dead entry; a reload after
  // that starts as not resident.
  const bool resident = was != textures_.end() && was->second.resident;
  texture->resident = resident;
  textures_.insert_or_assign(path, Entry{texture, frame_, resident});
  return texture;
}

std::shared_ptr<Sprite> TextureCache::LoadSprite(const std::string& path) {
  if (auto it = sprites_.find(path); it != sprites_.end())
    if (auto sprite = it->second.lock()) return sprite;
  auto texture = LoadTexture(path);
  if (!texture) return nullptr;
  auto sprite = Sprite::Create(texture);
  sprite->name = path;
  sprites_.insert_or_assign(path, sprite);
  return sprite;
}

void TextureCache::Clear() {
  textures_.clear();
  sprites_.clear();
}

void TextureCache::ReleaseUnused(std::uint64_t frame, std::uint64_t idleFrames) {
  frame_ = frame;
  for (auto it = textures_.begin(); it != textures_.end();) {
    auto texture = it->second.texture.lock();
    if (!texture) {
      it = textures_.erase(it);
      continue;
    }
    if (texture->TakeTouched()) it->second.lastUse = frame;
    // With idleFrames 60 and a last use in frame 100, pixels go from frame 160 on. The subtraction
    // is unsigned, so a frame number below lastUse wraps to a huge age and releases at once.
    if (!it->second.resident && frame - it->second.lastUse >= idleFrames) texture->ReleasePixels();
    ++it;
  }
  std::erase_if(sprites_, [](const auto& entry) { return entry.second.expired(); });
}

bool TextureCache::KeepResident(std::string_view path) {
  auto it = textures_.find(path);
  if (it == textures_.end()) return false;
  it->second.resident = true;
  if (auto texture = it->second.texture.lock()) texture->resident = true;
  return true;
}

std::size_t TextureCache::size() const {
  std::size_t n = 0;
  // Dead entries stay in the map until the next ReleaseUnused, so they are skipped here.
  for (const auto& [path, entry] : textures_) n += entry.texture.expired() ? 0 : 1;
  return n;
}

std::size_t TextureCache::pixelBytes() const {
  std::size_t bytes = 0;
  for (const auto& [path, entry] : textures_)
    if (auto texture = entry.texture.lock(); texture && texture->made())
      bytes += static_cast<std::size_t>(texture->width()) * texture->height() * 4;
  return bytes;
}

}  // namespace engine
