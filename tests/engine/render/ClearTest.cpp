// Clearing a target: every pixel of it set, nothing beside it, whichever way
// it is filled (one run or a row at a time, a grey or another colour).
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/SoftwareRasterizer.h"

namespace engine {
namespace {

TEST(ClearTest, SetsEveryPixelOfTheTargetAndNothingBesideIt) {
  struct Case {
    int width, height, stride, offset;  // offset: the target's first word in the buffer
    Rgba8 color;
  };
  const Case cases[] = {
      {1, 1, 1, 0, {10, 20, 30, 255}},
      {1080, 1920, 1080, 0, {229, 217, 204, 255}},  // one run
      {1080, 1920, 1080, 1, {229, 217, 204, 255}},  // from a word that is not 16-byte aligned
      {1080, 1920, 1080, 0, {128, 128, 128, 255}},  // a memset
      {1000, 300, 1000, 3, {1, 2, 3, 0}},           // alpha made opaque
      {37, 50, 64, 5, {200, 100, 50, 255}},         // inside a wider buffer
      {1080, 1200, 1100, 2, {7, 8, 9, 255}},        // wide rows inside a wider buffer
  };
  constexpr std::uint32_t kGuard = 0xdeadbeefu;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " stride " + std::to_string(c.stride));
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(c.stride) * c.height + c.offset + 8, kGuard);
    SoftwareRasterizer::Clear({buffer.data() + c.offset, c.width, c.height, c.stride}, c.color);
    const std::uint32_t word = buffer[c.offset];
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&word);
    EXPECT_EQ(bytes[0], c.color.r);
    EXPECT_EQ(bytes[1], c.color.g);
    EXPECT_EQ(bytes[2], c.color.b);
    EXPECT_EQ(bytes[3], 255);
    std::size_t wrong = 0, touched = 0;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      const bool inside = i >= static_cast<std::size_t>(c.offset) &&
                          (i - c.offset) / c.stride < static_cast<std::size_t>(c.height) &&
                          (i - c.offset) % c.stride < static_cast<std::size_t>(c.width);
      wrong += inside && buffer[i] != word;
      touched += !inside && buffer[i] != kGuard;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(touched, 0u);
  }
}

}  // namespace
}  // namespace engine
