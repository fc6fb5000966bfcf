#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/particles/ParticleRandom.h"

namespace engine {

void ParticleSystem::Play() {
  Random& random = ParticleRandom::Of(engine());
  particles_.clear();
  if (lifetime <= 0) return;  // nothing would live long enough to be seen
  particles_.reserve(static_cast<std::size_t>(std::max(0, burstCount)));
  for (int i = 0; i < burstCount; ++i) {
    const float angle = random.Range(0.0f, 360.0f) * kDegToRad;
    const float speed = random.Range(minStartSpeed, maxStartSpeed);
    Particle p;
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.size = random.Range(minStartSize, maxStartSize);
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  const float dt = engine().time().deltaTime();
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

void ParticleSystem::Draw(DrawContext& context) const {
  if (particles_.empty() || color.a <= 0) return;
  const Color tint{startColor.r * color.r, startColor.g * color.g, startColor.b * color.b, startColor.a * color.a};
  const Rect uv = sprite ? sprite->uvRect() : Rect{{0, 0}, {1, 1}};
  const Vec2 uvs[4] = {uv.min, {uv.max().x, uv.min.y}, uv.max(), {uv.min.x, uv.max().y}};
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  const Texture* texture = sprite ? sprite->texture().get() : nullptr;
  for (const Particle& p : particles_) {
    Color c = tint;
    c.a *= 1 - Clamp01(p.age / lifetime);  // fades out over its life
    const float h = p.size * 0.5f;
    const Vec2 quad[4] = {p.position + Vec2{-h, -h}, p.position + Vec2{h, -h}, p.position + Vec2{h, h},
                          p.position + Vec2{-h, h}};
    context.DrawMesh(texture, quad, uvs, c, kQuad);
  }
}

}  // namespace engine
