#pragma once
// The 3D layer's geometry: vector helpers, 4 x 4 transforms and rays.
//
// Space: y is up; the layer is left-handed like the 2D camera (x right,
// y up, z away from the viewer), so a camera without rotation looks along +z.

#include "engine/math/Math.h"

namespace engine {

class SceneObject;

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }
inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
/// `v` scaled to length 1; a (near) zero vector stays zero.
inline Vec3 Normalized(Vec3 v) {
  float l = Length(v);
  return l > 1e-8f ? v * (1.0f / l) : Vec3{};
}

/// An affine 3D transform, row-major: p' = m * (x, y, z, 1).
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return {}; }
  static Mat4 Translate(Vec3 t);
  static Mat4 Scale(Vec3 s);
  /// Rotation about the z axis, degrees counter-clockwise seen from -z.
  static Mat4 RotateZ(float degrees);
  /// Yaw about y, then pitch about x, in degrees: pitch > 0 tips +z down,
  /// yaw > 0 turns +z towards +x.
  static Mat4 YawPitch(float yawDegrees, float pitchDegrees);

  Mat4 operator*(const Mat4& o) const;
  Vec3 ApplyPoint(Vec3 p) const;
  Vec3 ApplyVector(Vec3 v) const;
  /// The inverse; false when the transform is singular (a zero scale).
  bool Invert(Mat4& out) const;
};

/// A half-line from `origin` along `direction` (length 1).
struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};
  Vec3 At(float distance) const { return origin + direction * distance; }
};

/// An object's local-to-world transform in 3D: its parent chain of local
/// positions (with z), rotations about z and scales, the same chain the 2D
/// transform uses for x and y.
Mat4 LocalToWorld3D(const SceneObject& object);

}  // namespace engine
