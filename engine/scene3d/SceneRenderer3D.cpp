/*
 * Draws a camera's view in two stages. CollectScreenTriangles walks the scene tree, takes each
 * mesh triangle to world space for lighting and on to camera space, clips it in depth and projects
 * it to the screen. Render compares the resulting list, the size and the background with those of
 * its last picture and rasterises only when something differs. Collecting therefore runs on every
 * call; only the filling is saved.
 */
#include "engine/scene3d/SceneRenderer3D.h"

#include <cmath>

#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshRenderer3D.h"

namespace engine {
namespace {

// A polygon of camera-space points, cut by one plane z = limit (keeping the
// side where sign * (z - limit) >= 0): a triangle becomes at most a quad,
// after two planes at most a pentagon.
struct Polygon {
  Vec3 p[8];
  int n = 0;
};

// Walks the edges in order, so the winding is kept. An empty input stays empty, since the loop
// with its modulo never runs.
Polygon ClipZ(const Polygon& in, float limit, float sign) {
  Polygon out;
  for (int i = 0; i < in.n; ++i) {
    const Vec3 a = in.p[i], b = in.p[(i + 1) % in.n];
    const float da = sign * (a.z - limit), db = sign * (b.z - limit);
    if (da >= 0) out.p[out.n++] = a;
    // The edge crosses the plane, so da and db differ and the division is sound. From z = 3 to z =
    // 0 with a near limit of 1, da = 2 and db = -1 cut at 2/3 of the edge, where z = 1.
    if ((da >= 0) != (db >= 0)) out.p[out.n++] = a + (b - a) * (da / (da - db));
  }
  return out;
}

}  // namespace

std::vector<ScreenTriangle> CollectScreenTriangles(const Camera3D& camera) {
  std::vector<ScreenTriangle> out;
  const Engine& engine = camera.object().engine();
  Mat4 toCamera;
  if (!camera.CameraToWorld().Invert(toCamera)) return out;
  const DirectionalLight3D* light = nullptr;
  for (SceneObject* root : engine.Roots()) {
    for (DirectionalLight3D* l : root->GetInChildren<DirectionalLight3D>())
      if (l->enabled()) {
        light = l;
        break;
      }
    if (light) break;
  }
  const Vec3 eye = camera.Position();
  const Vec2 half = engine.screenSize() * 0.5f;
  const float focal = camera.FocalLength();
  // The floor on nearZ keeps the later division by z away from zero, even with a clip distance of
  // 0 or less.
  const float nearZ = std::max(1e-4f, camera.nearClipPlane), farZ = std::max(nearZ, camera.farClipPlane);

  for (SceneObject* root : engine.Roots())
    for (const MeshRenderer3D* r : root->GetInChildren<MeshRenderer3D>()) {
      if (!r->enabled() || !r->mesh || !r->material || !r->mesh->Valid()) continue;
      const Mat4 toWorld = LocalToWorld3D(r->object());
      const auto& v = r->mesh->vertices;
      const auto& tris = r->mesh->triangles;
      for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec3 w0 = toWorld.ApplyPoint(v[tris[i]]), w1 = toWorld.ApplyPoint(v[tris[i + 1]]),
                   w2 = toWorld.ApplyPoint(v[tris[i + 2]]);
        Vec3 n = Normalized(Cross(w1 - w0, w2 - w0));
        // Normalized also returns zero for very small cross products, so tiny slivers are skipped
        // too.
        if (Length(n) == 0) continue;  // degenerate: no surface to see
        // Two-sided: the side the camera sees is the side that gets lit.
        if (Dot(n, eye - w0) < 0) n = n * -1.0f;
        const Color lit = light ? light->Shade(r->material->color, n) : r->material->color;
        // The material's alpha is dropped here: triangles are opaque.
        const Rgba8 colour = ToRgba8({lit.r, lit.g, lit.b, 1});

        Polygon p;
        p.n = 3;
        p.p[0] = toCamera.ApplyPoint(w0);
        p.p[1] = toCamera.ApplyPoint(w1);
        p.p[2] = toCamera.ApplyPoint(w2);
        p = ClipZ(ClipZ(p, nearZ, 1), farZ, -1);
        if (p.n < 3) continue;
        Vec3 s[8];
        for (int k = 0; k < p.n; ++k) {
          const float f = focal / p.p[k].z;
          // With focal 800, a point at x = 1, z = 4 lands 200 right of the centre. The third value
          // is 1/z because that, unlike z, varies linearly across the screen.
          s[k] = {half.x + p.p[k].x * f, half.y + p.p[k].y * f, 1.0f / p.p[k].z};
        }
        // A clipped triangle stays convex, so a fan from corner 0 covers it: five corners give
        // (0,1,2), (0,2,3) and (0,3,4).
        for (int k = 1; k + 1 < p.n; ++k) out.push_back({s[0], s[k], s[k + 1], colour});
      }
    }
  return out;
}

// The returned reference is to the member picture, which a later call may redraw or resize.
const Texture& SceneRenderer3D::Render(const Camera3D& camera) {
  const Vec2 size = camera.object().engine().screenSize();
  const int w = std::max(1, static_cast<int>(std::lround(size.x))),
            h = std::max(1, static_cast<int>(std::lround(size.y)));
  std::vector<ScreenTriangle> triangles = CollectScreenTriangles(camera);
  Rgba8 background = ToRgba8(camera.backgroundColor);
  background.a = 255;
  // The draws_ test forces the first drawing, when an empty scene would already equal the empty
  // `drawn_`.
  if (draws_ > 0 && picture_.width() == w && picture_.height() == h && triangles == drawn_ && background == background_)
    return picture_;
  if (picture_.width() != w || picture_.height() != h) {
    picture_.Reinitialize(w, h, TextureFormat::RGBA32);
    picture_.filterMode = FilterMode::Point;  // drawn pixel for pixel
  }
  rasterizer_.Begin(picture_, background);
  for (const ScreenTriangle& t : triangles) rasterizer_.Fill(t);
  // Moved only after the fill loop has read it; it becomes the list the next call compares with.
  drawn_ = std::move(triangles);
  background_ = background;
  ++draws_;
  return picture_;
}

}  // namespace engine
