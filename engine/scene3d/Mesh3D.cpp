#include "engine/scene3d/Mesh3D.h"

#include <cmath>
#include <numbers>

#include "engine/scene3d/Math3D.h"

namespace engine {
namespace {

// Rings of latitude by meridians: fine enough for a round silhouette at
// joint size, coarse enough that the flat facets still show the light.
constexpr int kRings = 12;
constexpr int kMeridians = 24;

Mesh3D MakeSphere() {
  Mesh3D m;
  for (int r = 0; r <= kRings; ++r) {
    float theta = std::numbers::pi_v<float> * static_cast<float>(r) / kRings;  // from the top
    for (int s = 0; s <= kMeridians; ++s) {
      float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / kMeridians;
      m.vertices.push_back(
          {0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta), 0.5f * std::sin(theta) * std::sin(phi)});
    }
  }
  const int row = kMeridians + 1;
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kMeridians; ++s) {
      int a = r * row + s, b = a + row;
      // The poles' rings collapse to a point: one triangle there, not two.
      if (r != 0) m.triangles.insert(m.triangles.end(), {a, a + 1, b});
      if (r != kRings - 1) m.triangles.insert(m.triangles.end(), {a + 1, b + 1, b});
    }
  return m;
}

Mesh3D MakeCube() {
  Mesh3D m;
  // Four corners a face, so every face is its own flat pair of triangles.
  const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& f : n) {
    Vec3 u = std::fabs(f.y) > 0 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = Cross(f, u);
    int base = static_cast<int>(m.vertices.size());
    for (Vec2 c : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}})
      m.vertices.push_back(f * 0.5f + u * (c.x * 0.5f) + v * (c.y * 0.5f));
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

}  // namespace

bool Mesh3D::Valid() const {
  if (triangles.size() % 3 != 0) return false;
  for (int i : triangles)
    if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) return false;
  return true;
}

std::shared_ptr<const Mesh3D> Mesh3D::Sphere() {
  static const auto mesh = std::make_shared<const Mesh3D>(MakeSphere());
  return mesh;
}

std::shared_ptr<const Mesh3D> Mesh3D::Cube() {
  static const auto mesh = std::make_shared<const Mesh3D>(MakeCube());
  return mesh;
}

std::shared_ptr<const Mesh3D> Mesh3D::Plane() {
  static const auto mesh = std::make_shared<const Mesh3D>(
      Mesh3D{{{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}}, {0, 1, 2, 0, 2, 3}});
  return mesh;
}

}  // namespace engine
