#pragma once
// Small value types: vectors, colours, 2D affine transforms and the scalar
// helpers the engine and the game share.

#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 1.0f / 57.29578f;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  /// This vector scaled to length 1; a (near) zero vector stays zero.
  Vec2 Normalized() const {
    float l = Length();
    return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{};
  }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
};

/// A colour of four floats, 0 to 1 each.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  /// From 8-bit channels.
  static constexpr Color Bytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

inline float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
/// How far `p` lies from the segment from `a` to `b` (from `a` when the two meet).
inline float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = ab.SqrLength();
  const float t = len2 > 0 ? Clamp01(((p - a).x * ab.x + (p - a).y * ab.y) / len2) : 0.0f;
  return Distance(p, a + ab * t);
}

/// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2 Identity() { return {}; }
  static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  /// Translation, then rotation by `degrees` counter-clockwise, then scale:
  /// the local-to-parent transform of a scene object.
  static Affine2 TRS(Vec2 t, float degrees, Vec2 s) {
    float r = degrees * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  /// The inverse; false when the transform is singular (a zero scale).
  bool Invert(Affine2& out) const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    return true;
  }
  /// The rotation in degrees this transform applies to the x axis.
  float RotationDegrees() const { return std::atan2(b, a) * kRadToDeg; }
  /// The length the x and y axes are scaled by (sign of y from the determinant).
  Vec2 Scale() const {
    float sx = std::sqrt(a * a + b * b);
    float sy = std::sqrt(c * c + d * d);
    if (Determinant() < 0) sy = -sy;
    return {sx, sy};
  }
};

}  // namespace engine
