/*
 * Consecutive draws merge in place: corners {0, 6} then {6, 6} become {0, 12}; a gap or other
 * state opens a new batch.
 */
#include "engine/render/DrawBatches.h"

namespace engine {

void DrawBatches::Add(const BatchState& state, std::size_t first, std::size_t count) {
  if (count == 0) return;
  if (!batches_.empty()) {
    Batch& last = batches_.back();
    if (last.state == state && last.first + last.count == first) {
      last.count += count;
      return;
    }
  }
  batches_.push_back({state, first, count});
}

}  // namespace engine
