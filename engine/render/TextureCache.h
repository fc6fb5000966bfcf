#pragma once
// Loads textures and sprites from PNG files, once per path while they are in
// use, and frees the decoded pixels of those left unused for a while.
//
// The cache holds its textures and sprites weakly: one that nothing holds any
// more (its images destroyed) is freed whole, and loading its path again
// reads the file again. A texture that is held but not drawn or read for
// `idleFrames` (a customer part of a look not on screen, the shop while it is
// closed) keeps only its file bytes: ReleaseUnused frees its pixels, and its
// next use decodes them again.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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
  /// Called once in a while with the frame count: frees the pixels of the
  /// textures not used in the last `idleFrames` frames, and forgets those
  /// nothing holds.
  void ReleaseUnused(std::uint64_t frame, std::uint64_t idleFrames);
  /// Keeps the pixels of the texture loaded from `path` in memory however
  /// long it goes unused (art of a screen that opens on a tap, parts a later
  /// customer may be given): ReleaseUnused passes it by. False when the path
  /// is not loaded.
  bool KeepResident(std::string_view path);

  /// Textures loaded and still held somewhere.
  std::size_t size() const;
  /// Bytes of decoded pixels those textures hold now.
  std::size_t pixelBytes() const;

 private:
  struct Entry {
    std::weak_ptr<Texture> texture;
    std::uint64_t lastUse = 0;  // the frame of ReleaseUnused that last saw it used
    bool resident = false;
  };
  std::map<std::string, Entry, std::less<>> textures_;
  std::map<std::string, std::weak_ptr<Sprite>, std::less<>> sprites_;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
