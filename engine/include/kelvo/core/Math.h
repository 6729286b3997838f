#pragma once
// Vector, quaternion and colour maths shared by every module.
// Conventions: left-handed, +x right, +y up, +z away from the viewer. Angles are degrees unless a
// name says radians. Euler(x, y, z) applies z, then x, then y about fixed axes: q = qY * qX * qZ.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kelvo {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

/// Linear RGBA colour; components may exceed 1 (HDR tints).
struct Color {
  float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }

  /// Component-wise interpolation, t unclamped.
  static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
  /// Hue, saturation and value in [0, 1] from an RGB colour (alpha ignored).
  static void RGBToHSV(const Color& c, float& h, float& s, float& v);
  /// RGB from hue, saturation and value; with hdr true, values above 1 are kept.
  static Color HSVToRGB(float h, float s, float v, bool hdr = true);
};

/// 8-bit RGBA colour, as stored in mesh vertex colours.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend constexpr bool operator==(const Color32&, const Color32&) = default;
  static Color32 FromColor(const Color& c);
  Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

namespace math {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

/// Rotation from Euler angles in degrees (z, then x, then y).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
  return Euler(Vector3{x, y, z});
}
/// Euler angles in degrees, each in [0, 360), such that Euler(result) == q.
Vector3 EulerAngles(const Quaternion& q);
/// Rotation by `degrees` about `axis` (need not be normalised).
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Rotation whose +z is `forward` and whose +y leans towards `up`.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
/// Shortest rotation taking direction `from` to direction `to`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
/// Wraps an angle difference into [-180, 180].
float DeltaAngle(float from, float to);
/// Angle in [0, 360).
float Repeat360(float degrees);
Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

inline float Clamp01(float v) {
  return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
  return a == b ? 0.f : Clamp01((v - a) / (b - a));
}
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1e-6f);
}

// A float's bits and back, for keys that order as the values do and exact sign tests (the
// browser build's standard library has no bit cast of its own).
inline std::uint32_t FloatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
inline float BitsFloat(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace math
}  // namespace kelvo
