// The PNG reader (photos and art): a picture it accepts is within the size
// cap, and encoding it gives a PNG that decodes to the same pixels.

#include <algorithm>
#include <span>

#include "engine/platform/png/Png.h"
#include "fuzz/harness/Harness.h"

namespace fuzz {

int Png(const std::uint8_t* data, std::size_t size) {
  auto picture = engine::DecodePng(std::span(data, size));
  if (!picture) return 0;
  Check(picture->width() > 0 && picture->height() > 0, "an accepted picture has pixels");
  Check(picture->width() <= engine::kMaxPngSide && picture->height() <= engine::kMaxPngSide,
        "an accepted picture is within the cap");
  // Small pictures only: the round trip is the slow part of a run.
  if (static_cast<long>(picture->width()) * picture->height() <= 4096) {
    auto bytes = engine::EncodePng(*picture);
    auto again = engine::DecodePng(std::span(bytes.data(), bytes.size()));
    Check(again && again->width() == picture->width() && again->height() == picture->height(),
          "an encoded picture decodes to the same size");
    Check(std::ranges::equal(again->pixels(), picture->pixels()), "an encoded picture keeps its pixels");
  }
  return 0;
}

}  // namespace fuzz
