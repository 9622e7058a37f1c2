/*
 * Implements the rotation, vector, scalar and integer helpers as stateless functions on GLM types.
 * Euler and ToEuler share one turn order and must change together. Slerp and the Lerp overloads in
 * the math namespace clamp t and hand over to their Unclamped forms. A direction too short to use
 * gives a neutral result, and the rotation builders rely on Normalized returning an exact zero
 * vector for it.
 */
#include "platform/math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = Normalized(axis);
  if (n == Vector3(0.0f)) return kIdentity;
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

// The rightmost factor of a quaternion product acts first, so this order turns about z, then x,
// then y; the matrix entries read in ToEuler hold only for it.
Quaternion Euler(const Vector3& d) {
  const Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, kRight);
  const Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, kUp);
  const Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, kForward);
  return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 here and gets 360 added to give 270.
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // fmod of a tiny negative number can round up to exactly 360.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vector3 ToEuler(const Quaternion& q) {
  // R = Ry * Rx * Rz. Column 2 (R applied to forward) is
  // (cos x sin y, -sin x, cos x cos y); row 1 is (cos x sin z, cos x cos z, -sin x).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
  // Rounding can push the entry just past 1, where asin would give NaN.
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x, y, z;
  if (std::fabs(sinX) > 0.99999f) {
    // Looking straight up or down: yaw and roll share an axis; put it all in yaw.
    x = std::asin(sinX);
    z = 0.0f;
    // With roll at zero, column 0 is (cos y, 0, -sin y), which still yields the yaw when cos x
    // vanishes.
    y = std::atan2(-m[0][2], m[0][0]);
  } else {
    x = std::asin(sinX);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = Normalized(forward);
  if (f == Vector3(0.0f)) return kIdentity;
  Vector3 r = glm::cross(up, f);
  if (SqrMagnitude(r) < 1e-12f) {
    // Up and forward are parallel: turn from the current forward the short way.
    return FromToRotation(kForward, f);
  }
  r = glm::normalize(r);
  // f and r are perpendicular unit vectors here, so u needs no normalising.
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = Normalized(from), b = Normalized(to);
  if (a == Vector3(0.0f) || b == Vector3(0.0f)) return kIdentity;
  const float d = glm::dot(a, b);
  if (d > 1.0f - 1e-6f) return kIdentity;
  // Opposite directions have a zero cross product, so a half turn about some perpendicular axis is
  // used; kUp steps in when a lies along kRight.
  if (d < -1.0f + 1e-6f) {
    Vector3 axis = glm::cross(kRight, a);
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  const Vector3 c = glm::cross(a, b);
  // Normalising (1 + cos, sin * axis) gives the half-angle quaternion without trigonometry: at 90
  // degrees (1, axis) becomes w = 0.707, the cosine of 45.
  return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, t));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value. Angles below about 0.16 degrees come
  // out as exactly 0, which RotateTowards tests before dividing.
  const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  const Vector3 d = target - current;
  const float len = Magnitude(d);
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

float Angle(const Vector3& from, const Vector3& to) {
  const float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.0f;
  return std::acos(std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float unsignedAngle = Angle(from, to);
  // Forward to right about up has its cross product along up, so it gives +90, matching a positive
  // yaw.
  const float s = glm::dot(axis, glm::cross(from, to));
  return s < 0.0f ? -unsignedAngle : unsignedAngle;
}

float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
Vector3 Normalized(const Vector3& v) {
  const float m = Magnitude(v);
  return m > 1e-5f ? v / m : Vector3(0.0f);
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  const float sq = SqrMagnitude(v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
  const float sq = SqrMagnitude(normal);
  if (sq < 1e-15f) return v;
  return v - normal * (glm::dot(v, normal) / sq);
}

float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
// floor rounds down for negative t too: Repeat(-30, 360) is -30 + 360 = 330. The clamp catches
// rounding at either end.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// From 10 to 350 the difference 340 becomes -20, the short way round; exactly 180 stays positive.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// The result is not wrapped: from 350 to 10 at t = 1 it is 370.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }
bool Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude, about 1 at a million; the tiny floor keeps two
  // zeros equal under the strict comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-45f * 8.0f);
}

int32_t SaturatingToInt32(double value) {
  if (std::isnan(value)) return 0;
  // Both limits are exact in double, so the cast below sees only values it can hold, and it drops
  // the fraction towards zero.
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
int RoundToInt(float value) { return SaturatingToInt32(std::nearbyint(static_cast<double>(value))); }
int FloorToInt(float value) { return SaturatingToInt32(std::floor(static_cast<double>(value))); }
int CeilToInt(float value) { return SaturatingToInt32(std::ceil(static_cast<double>(value))); }

// Unsigned arithmetic wraps modulo 2^32, so the largest int32 plus 1 becomes the smallest.
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

std::string ToString(const Vector3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

}  // namespace math
}  // namespace engine
