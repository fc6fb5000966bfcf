#pragma once
// A frame's draws as few draw calls as their textures allow: consecutive
// draws that differ in nothing but their corners (the same texture, the same
// clip) go to the GPU as one, so a head of hair dots or a burst of hair bits
// is one call. Draws are never reordered: what overlaps keeps its order.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

/// What a draw call needs to stay the same for draws to join it.
struct BatchState {
  std::uintptr_t texture = 0;  // 0: plain colour
  bool clipped = false;
  PixelRect clip;  // when clipped
  bool operator==(const BatchState&) const = default;
};

/// One draw call: the corners from `first`, `count` of them.
struct Batch {
  BatchState state;
  std::size_t first = 0, count = 0;
};

class DrawBatches {
 public:
  void Clear() { batches_.clear(); }
  /// Adds a draw of `count` corners from `first`; it joins the last call
  /// when its state is the same and its corners follow that call's.
  void Add(const BatchState& state, std::size_t first, std::size_t count);
  const std::vector<Batch>& batches() const { return batches_; }

 private:
  std::vector<Batch> batches_;
};

}  // namespace engine
