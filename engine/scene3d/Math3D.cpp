/*
 * Builds, combines and inverts the affine transforms of the 3D layer. Each builder starts from the
 * identity a fresh Mat4 holds and writes only the cells it needs. LocalToWorld3D multiplies the
 * builders together along an object's parent chain.
 */
#include "engine/scene3d/Math3D.h"

#include "engine/core/SceneObject.h"

namespace engine {

Mat4 Mat4::Translate(Vec3 t) {
  Mat4 r;
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

Mat4 Mat4::RotateZ(float degrees) {
  float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  Mat4 r;
  r.m[0][0] = c;
  r.m[0][1] = -s;
  r.m[1][0] = s;
  r.m[1][1] = c;
  return r;
}

Mat4 Mat4::YawPitch(float yawDegrees, float pitchDegrees) {
  float y = yawDegrees * kDegToRad, p = pitchDegrees * kDegToRad;
  float cy = std::cos(y), sy = std::sin(y), cp = std::cos(p), sp = std::sin(p);
  Mat4 yaw, pitch;
  yaw.m[0][0] = cy;
  yaw.m[0][2] = sy;
  yaw.m[2][0] = -sy;
  yaw.m[2][2] = cy;
  // Pitch > 0 sends +z towards -y (the view tips down).
  pitch.m[1][1] = cp;
  pitch.m[1][2] = -sp;
  pitch.m[2][1] = sp;
  pitch.m[2][2] = cp;
  // Applied to a vector, pitch acts first and yaw second: with pitch 90, +z becomes (0, -1, 0),
  // which yaw then leaves alone.
  return yaw * pitch;
}

// The product applies `o` first, then this matrix.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

Vec3 Mat4::ApplyPoint(Vec3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the translation column, so directions turn and scale but do not shift.
Vec3 Mat4::ApplyVector(Vec3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

bool Mat4::Invert(Mat4& out) const {
  // Affine: invert the 3 x 3 part, then the translation.
  const float a = m[0][0], b = m[0][1], c = m[0][2];
  const float d = m[1][0], e = m[1][1], f = m[1][2];
  const float g = m[2][0], h = m[2][1], i = m[2][2];
  const float A = e * i - f * h, B = f * g - d * i, C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  // The limit is absolute: a uniform scale of 0.0001 has a determinant of about 1e-12, so tiny
  // scales fail as well as zero ones. `out` is then left untouched.
  if (std::fabs(det) < 1e-12f) return false;
  const float k = 1.0f / det;
  Mat4 r;
  r.m[0][0] = A * k;
  r.m[0][1] = (c * h - b * i) * k;
  r.m[0][2] = (b * f - c * e) * k;
  r.m[1][0] = B * k;
  r.m[1][1] = (a * i - c * g) * k;
  r.m[1][2] = (c * d - a * f) * k;
  r.m[2][0] = C * k;
  r.m[2][1] = (b * g - a * h) * k;
  r.m[2][2] = (a * e - b * d) * k;
  // Undoing p' = R p + t gives p = R^-1 p' - R^-1 t, hence the negated, back-rotated translation.
  Vec3 t = r.ApplyVector({m[0][3], m[1][3], m[2][3]});
  r.m[0][3] = -t.x;
  r.m[1][3] = -t.y;
  r.m[2][3] = -t.z;
  // Written only after the last read of `m`, so `out` may be this same matrix.
  out = r;
  return true;
}

Mat4 LocalToWorld3D(const SceneObject& object) {
  // Read from the right: scale, then rotate, then move, so the position is not affected by the
  // object's own scale or rotation.
  Mat4 local = Mat4::Translate(object.localPosition()) * Mat4::RotateZ(object.localRotation()) *
               Mat4::Scale(object.localScale());
  return object.parent() ? LocalToWorld3D(*object.parent()) * local : local;
}

}  // namespace engine
