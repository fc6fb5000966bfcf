// Burst particles: count, colour, lifetime, their own random source, and an
// owner that goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/testing/TestDriver.h"

using namespace engine;

namespace {

// Red pixels, however faded: what a red burst leaves on the black background.
int RedPixels(const Texture& frame) {
  int n = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      Rgba8 p = frame.GetPixel32(x, y);
      n += p.r > 0 && p.g == 0 && p.b == 0;
    }
  return n;
}

// A red burst of 16 squares of 40 units on a small screen.
struct Burst {
  explicit Burst(std::uint64_t seed = 7) : driver(EngineConfig{{360, 640}, seed}) {}

  TestDriver driver;
  SceneObject& canvas = [this]() -> SceneObject& {
    SceneObject& c = driver.engine().CreateObject("Canvas");
    auto& layout = c.Add<Canvas>();
    layout.referenceResolution = {360, 640};  // a layout unit is a pixel
    layout.Layout();
    return c;
  }();
  SceneObject& effect = driver.engine().CreateObject("Effect", &canvas);
  ParticleSystem& particles = [this]() -> ParticleSystem& {
    auto& p = effect.Add<ParticleSystem>();
    p.startColor = {1, 0, 0, 1};
    p.burstCount = 16;
    p.lifetime = 0.5f;
    p.minStartSize = p.maxStartSize = 40;
    return p;
  }();
};

struct ParticleSystemTest : ::testing::Test, Burst {};

TEST_F(ParticleSystemTest, PlayEmitsOneBurstAndRestartsIt) {
  EXPECT_FALSE(particles.IsPlaying());
  particles.Play();
  EXPECT_EQ(particles.particles().size(), 16u);
  EXPECT_TRUE(particles.IsPlaying());
  driver.Step(10);
  particles.burstCount = 5;
  particles.Play();
  ASSERT_EQ(particles.particles().size(), 5u) << "a new burst replaces the old one";
  for (auto& p : particles.particles()) EXPECT_EQ(p.age, 0);
}

TEST_F(ParticleSystemTest, TheStartColourIsWhatIsDrawn) {
  particles.Play();
  const Texture frame = driver.Capture();
  EXPECT_GT(RedPixels(frame), 40 * 40) << "at least one whole square of 40 pixels";
  // Nothing but red and the black background.
  for (int y = 0; y < frame.height(); y += 3)
    for (int x = 0; x < frame.width(); x += 3) {
      Rgba8 p = frame.GetPixel32(x, y);
      ASSERT_TRUE(p.g == 0 && p.b == 0) << x << "," << y;
    }
}

TEST_F(ParticleSystemTest, ParticlesDieAfterTheirLifetime) {
  particles.Play();
  driver.Step(28);
  EXPECT_EQ(particles.particles().size(), 16u);
  EXPECT_GT(RedPixels(driver.Capture()), 0) << "29 frames old: faint but there";
  EXPECT_EQ(RedPixels(driver.Capture()), 0) << "30 frames: half a second";
  EXPECT_FALSE(particles.IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesFollowTheirPathOverUnevenFramesAndAChangeOfGravity) {
  particles.Play();
  driver.Step(31);
  ASSERT_FALSE(particles.IsPlaying());
  // A burst after the last one has ended moves again.
  particles.Play();
  std::vector<ParticleSystem::Particle> expected = particles.particles();
  const float steps[] = {1 / 60.f, 1 / 30.f, 0.004f, 1 / 60.f, 0.05f};
  for (std::size_t frame = 0; frame < std::size(steps); ++frame) {
    if (frame == 2) particles.gravity = {300, 500};
    const float dt = steps[frame];
    driver.engine().Step(dt);
    for (auto& p : expected) {
      p.velocity = p.velocity + particles.gravity * dt;
      p.position = p.position + p.velocity * dt;
      p.age += dt;
    }
    const auto now = particles.particles();
    ASSERT_EQ(now.size(), expected.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
      EXPECT_NEAR(now[i].position.x, expected[i].position.x, 1e-3) << frame << "/" << i;
      EXPECT_NEAR(now[i].position.y, expected[i].position.y, 1e-3) << frame << "/" << i;
      EXPECT_NEAR(now[i].velocity.x, expected[i].velocity.x, 1e-3) << frame << "/" << i;
      EXPECT_NEAR(now[i].velocity.y, expected[i].velocity.y, 1e-3) << frame << "/" << i;
      EXPECT_FLOAT_EQ(now[i].age, expected[i].age);
    }
  }
}

TEST_F(ParticleSystemTest, BurstsDrawFromTheirOwnSourceAndFollowTheSeed) {
  Random before = driver.engine().random();
  for (int i = 0; i < 3; ++i) particles.Play();
  EXPECT_EQ(driver.engine().random().Next(), before.Next()) << "the game's generator is untouched";

  auto firstVelocity = [](std::uint64_t seed) {
    Burst other(seed);
    other.particles.Play();
    return other.particles.particles().front().velocity;
  };
  const Vec2 seven = firstVelocity(7), again = firstVelocity(7), eight = firstVelocity(8);
  EXPECT_EQ(seven.x, again.x);
  EXPECT_EQ(seven.y, again.y);
  EXPECT_NE(seven.x, eight.x);
}

// A particle lands on whole pixels at a whole size, centred on the pixel its
// centre is in (an even size: on the pixel corner nearest to it), so that it
// shows the same pixels wherever it is within that pixel.
TEST_F(ParticleSystemTest, AParticleIsDrawnOnWholePixelsAroundThePixelItsCentreIsIn) {
  auto texture = std::make_shared<Texture>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, {x / 8.0f, y / 8.0f, 1, 1});
  particles.sprite = Sprite::Create(texture);
  particles.burstCount = 1;
  particles.lifetime = 10;
  particles.minStartSpeed = particles.maxStartSpeed = 0;
  particles.gravity = {};
  // The effect's pivot stands at (180, 320) + `at` on the screen.
  struct Case {
    float size;
    Vec2 at;
    PixelRect box;
  } cases[] = {
      {5, {10.1f, 20.2f}, {188, 338, 5, 5}},     // the centre in pixel (190, 340)
      {5, {10.9f, 20.8f}, {188, 338, 5, 5}},     // elsewhere in that pixel: the same
      {6, {10.1f, 20.2f}, {187, 337, 6, 6}},     // nearest corner (190, 340)
      {6, {10.4f, 20.4f}, {187, 337, 6, 6}},     // the same
      {6, {10.6f, 20.7f}, {188, 338, 6, 6}},     // nearest corner (191, 341)
      {5.4f, {10.5f, 20.5f}, {188, 338, 5, 5}},  // the size rounded
  };
  std::vector<Texture> frames;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " at " << c.at.x << ", " << c.at.y);
    particles.minStartSize = particles.maxStartSize = c.size;
    effect.SetAnchoredPosition(c.at);
    particles.Play();
    frames.push_back(driver.Capture());
    const Texture& frame = frames.back();
    int x0 = frame.width(), y0 = frame.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        if (const Rgba8 p = frame.GetPixel32(x, y); p.r || p.g || p.b)
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    EXPECT_EQ((PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}), c.box);
  }
  const auto same = [](const Texture& a, const Texture& b) {
    return std::equal(a.pixels().begin(), a.pixels().end(), b.pixels().begin(), b.pixels().end());
  };
  EXPECT_TRUE(same(frames[0], frames[1])) << "odd size, anywhere in the same pixel";
  EXPECT_TRUE(same(frames[2], frames[3])) << "even size, nearest the same corner";
  EXPECT_TRUE(same(frames[0], frames[5])) << "a size between whole pixels";
}

TEST_F(ParticleSystemTest, ADestroyedOwnerTakesItsParticlesWithIt) {
  Ref<ParticleSystem> ref = particles;
  particles.Play();
  driver.Step(5);
  driver.engine().Destroy(effect);
  driver.Step(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(RedPixels(driver.Capture()), 0);
}

}  // namespace
