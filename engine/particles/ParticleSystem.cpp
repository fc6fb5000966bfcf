#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/particles/ParticleRandom.h"

namespace engine {

void ParticleSystem::Play() {
  Random& random = ParticleRandom::Of(engine());
  seeds_.clear();
  age_ = 0;
  fallVelocity_ = fallOffset_ = Vec2{};
  if (lifetime <= 0) return;  // nothing would live long enough to be seen
  seeds_.reserve(static_cast<std::size_t>(std::max(0, burstCount)));
  for (int i = 0; i < burstCount; ++i) {
    const float angle = random.Range(0.0f, 360.0f) * kDegToRad;
    const float speed = random.Range(minStartSpeed, maxStartSpeed);
    Seed seed;
    seed.startVelocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    seed.size = random.Range(minStartSize, maxStartSize);
    seeds_.push_back(seed);
  }
  if (!seeds_.empty()) SetTicking(true);
}

void ParticleSystem::Tick() {
  if (seeds_.empty()) {
    SetTicking(false);  // back with the next burst
    return;
  }
  const float dt = engine().time().deltaTime();
  age_ += dt;
  fallVelocity_ = fallVelocity_ + gravity * dt;
  fallOffset_ = fallOffset_ + fallVelocity_ * dt;
  if (age_ >= lifetime) seeds_.clear();
}

ParticleSystem::Particle ParticleSystem::At(const Seed& seed) const {
  return {seed.startVelocity * age_ + fallOffset_, seed.startVelocity + fallVelocity_, seed.size, age_};
}

std::vector<ParticleSystem::Particle> ParticleSystem::particles() const {
  std::vector<Particle> out;
  out.reserve(seeds_.size());
  for (const Seed& seed : seeds_) out.push_back(At(seed));
  return out;
}

void ParticleSystem::Draw(DrawContext& context) const {
  if (seeds_.empty() || color.a <= 0) return;
  Color tint{startColor.r * color.r, startColor.g * color.g, startColor.b * color.b, startColor.a * color.a};
  tint.a *= 1 - Clamp01(age_ / lifetime);  // the burst fades out over its life
  if (tint.a <= 0) return;
  const Rgba8 c = ToRgba8(tint);
  if (c.a == 0) return;
  const Rect uv = sprite ? sprite->uvRect() : Rect{{0, 0}, {1, 1}};
  const Vec2 uvs[4] = {uv.min, {uv.max().x, uv.min.y}, uv.max(), {uv.min.x, uv.max().y}};
  const Texture* texture = sprite ? sprite->texture().get() : nullptr;
  const Affine2& m = context.toScreen();
  // Moved and scaled alike along both axes, but not turned: each particle
  // lands on whole pixels, at a whole size, centred on the pixel its centre
  // is in (half a pixel off at most), so a rasterizer copies it rather than
  // resampling it wherever it flies. The whole burst is one draw.
  const bool upright = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 && std::fabs(m.a - m.d) <= 1e-5f * m.a;
  if (upright) {
    thread_local std::vector<Quad> quads;
    quads.clear();
    for (const Seed& seed : seeds_) {
      const Vec2 centre = m.Apply(seed.startVelocity * age_ + fallOffset_);
      const float side = std::max(1.0f, std::round(seed.size * m.a));
      const Vec2 min{std::floor(centre.x - side * 0.5f + 0.5f), std::floor(centre.y - side * 0.5f + 0.5f)};
      quads.push_back({min, min + Vec2{side, side}, uvs[0], uvs[2], c});
    }
    context.DrawScreenQuads(texture, quads);
    return;
  }
  thread_local std::vector<Vertex> vertices;
  thread_local std::vector<int> indices;
  vertices.clear();
  indices.clear();
  for (const Seed& seed : seeds_) {
    const Vec2 p = seed.startVelocity * age_ + fallOffset_;
    const auto first = static_cast<int>(vertices.size());
    const float h = seed.size * 0.5f;
    const Vec2 quad[4] = {p + Vec2{-h, -h}, p + Vec2{h, -h}, p + Vec2{h, h}, p + Vec2{-h, h}};
    for (int k = 0; k < 4; ++k) vertices.push_back({m.Apply(quad[k]), uvs[k], c});
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(first + k);
  }
  context.DrawScreenMesh(texture, vertices, indices);
}

}  // namespace engine
