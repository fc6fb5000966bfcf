#pragma once
// Marks a subtree whose picture stays the same for many frames (a title with
// an outline of many text copies, a background with a body and a face). A
// backend that keeps layers draws the subtree once into a picture of its own
// and puts that on the frame while nothing drawn in it changes; anything that
// changes (a position, a colour, a sprite, a texture's pixels, a text) makes
// it draw the subtree again. Other backends draw the subtree as usual. Nested
// layers count as part of the outer one.

#include <atomic>
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class CachedLayer : public Copyable<CachedLayer> {
 public:
  CachedLayer() : key_(NextKey()) {}
  /// A copy is a layer of its own.
  CachedLayer(const CachedLayer& other) : Copyable(other), key_(NextKey()) {}
  CachedLayer& operator=(const CachedLayer&) = delete;

  /// The name the backend keeps the picture under.
  std::uint64_t key() const { return key_; }

 private:
  static std::uint64_t NextKey() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }
  std::uint64_t key_;
};

}  // namespace engine
