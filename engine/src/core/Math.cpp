/*
 * Converts colours between RGB, HSV and 8-bit form, and builds and takes apart rotations and
 * transform matrices on top of glm. Angles are degrees at the interface and radians inside the glm
 * calls. Euler and EulerAngles share one order, R = Ry * Rx * Rz, so a change to one must be
 * matched in the other.
 */
#include "kelvo/core/Math.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

namespace kelvo {

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  const float maxc = std::max({c.r, c.g, c.b});
  const float minc = std::min({c.r, c.g, c.b});
  const float delta = maxc - minc;
  v = maxc;
  s = maxc > 0.f ? delta / maxc : 0.f;
  if (delta <= 0.f) {
    h = 0.f;
    return;
  }
  float hue;
  if (maxc == c.r) {
    // Red between magenta and yellow straddles the hue origin. For (1, 0, 0.5) this is -0.5 + 6 =
    // 5.5, so h is about 0.917 rather than negative.
    hue = (c.g - c.b) / delta + (c.g < c.b ? 6.f : 0.f);
  } else if (maxc == c.g) {
    hue = (c.b - c.r) / delta + 2.f;
  } else {
    hue = (c.r - c.g) / delta + 4.f;
  }
  h = hue / 6.f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  if (s <= 0.f) {
    const float g = hdr ? v : math::Clamp01(v);
    return {g, g, g, 1.f};
  }
  // Wraps the hue into one turn: 1.25 and -0.75 both act as 0.25.
  h = h - std::floor(h);
  const float sector = h * 6.f;
  // A tiny negative hue can round up to exactly 1 above, giving sector 6; the modulo takes it back
  // to 0.
  const int i = static_cast<int>(std::floor(sector)) % 6;
  const float f = sector - std::floor(sector);
  const float p = v * (1.f - s);
  const float q = v * (1.f - s * f);
  const float t = v * (1.f - s * (1.f - f));
  Color out;
  switch (i) {
    case 0:
      out = {v, t, p};
      break;
    case 1:
      out = {q, v, p};
      break;
    case 2:
      out = {p, v, t};
      break;
    case 3:
      out = {p, q, v};
      break;
    case 4:
      out = {t, p, v};
      break;
    default:
      out = {v, p, q};
      break;
  }
  if (!hdr) {
    out = {math::Clamp01(out.r), math::Clamp01(out.g), math::Clamp01(out.b), 1.f};
  }
  return out;
}

Color32 Color32::FromColor(const Color& c) {
  auto to8 = [](float v) {
    // Rounds to nearest instead of truncating: 0.5 becomes 127.5 and then 128.
    return static_cast<std::uint8_t>(std::lround(math::Clamp01(v) * 255.f));
  };
  return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

namespace math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const float len = glm::length(axis);
  if (len <= 0.f)
    return Quaternion{1, 0, 0, 0};
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quaternion Euler(const Vector3& d) {
  // Applied to a vector, the z turn acts first, then x, then y.
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

float Repeat360(float degrees) {
  float r = std::fmod(degrees, 360.f);
  if (r < 0.f)
    r += 360.f;
  // A tiny negative remainder plus 360 can round to exactly 360, which would break the [0, 360)
  // range.
  if (r >= 360.f)
    r -= 360.f;
  return r;
}

Vector3 EulerAngles(const Quaternion& qIn) {
  // Decompose R = Ry * Rx * Rz. With m = rotation matrix (column-major glm), m[2][1] = -sin(x).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  const float sx = -m[2][1];
  float x, y, z;
  if (std::fabs(sx) < 0.9999995f) {
    x = std::asin(std::clamp(sx, -1.f, 1.f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    // With z taken as 0, the first column is (cos y, 0, -sin y), which yields y alone.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Repeat360(x * kRad2Deg), Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float flen = glm::length(forward);
  if (flen <= 1e-9f)
    return Quaternion{1, 0, 0, 0};
  const Vector3 f = forward / flen;
  Vector3 x = glm::cross(up, f);
  const float xlen = glm::length(x);
  if (xlen <= 1e-6f)
    return FromToRotation({0, 0, 1}, f);
  // The up vector need not be perpendicular to forward, since y is rebuilt from f and x.
  x /= xlen;
  const Vector3 y = glm::cross(f, x);
  glm::mat3 m;
  m[0] = x;
  m[1] = y;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = glm::normalize(from);
  const Vector3 b = glm::normalize(to);
  const float d = glm::dot(a, b);
  if (d >= 1.f - 1e-7f)
    return Quaternion{1, 0, 0, 0};
  if (d <= -1.f + 1e-7f) {
    // Opposite vectors leave the axis open, so one perpendicular to a is picked; the second try
    // covers a lying along x.
    Vector3 axis = glm::cross(Vector3{1, 0, 0}, a);
    if (glm::length(axis) < 1e-6f)
      axis = glm::cross(Vector3{0, 1, 0}, a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  return glm::normalize(glm::rotation(a, b));
}

// Gives the signed shorter turn: from 350 to 10, fmod leaves -340, and adding 360 gives 20.
float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.f);
  if (d > 180.f)
    d -= 360.f;
  if (d < -180.f)
    d += 360.f;
  return d;
}

Matrix4 TRS(const Vector3& p, const Quaternion& r, const Vector3& s) {
  Matrix4 m = glm::mat4_cast(r);
  // Scaling the columns of the rotation equals R * S, so scale acts before rotation.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vector4(p, 1.f);
  return m;
}

}  // namespace math
}  // namespace kelvo
