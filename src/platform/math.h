#pragma once
// Math types and conventions of the game, on GLM.
//
// y is up, z forward, x right. Euler angles are degrees, applied z first, then
// x, then y (so yaw is the outermost turn); a positive yaw turns right: a yaw of
// +90 turns forward (0,0,1) into right (1,0,0).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // constructed (w, x, y, z)
using Matrix4x4 = glm::mat4;

// An RGBA colour with components in 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static Color Lerp(const Color& a, const Color& b, float t);
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// An axis-aligned rectangle: position is its lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;
inline const Vector3 kForward{0.0f, 0.0f, 1.0f};
inline const Vector3 kBack{0.0f, 0.0f, -1.0f};
inline const Vector3 kRight{1.0f, 0.0f, 0.0f};
inline const Vector3 kLeft{-1.0f, 0.0f, 0.0f};
inline const Vector3 kUp{0.0f, 1.0f, 0.0f};
inline const Vector3 kDown{0.0f, -1.0f, 0.0f};
inline const Quaternion kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler degrees: z, then x, then y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
// Euler degrees of a rotation, each brought into 0..360.
Vector3 ToEuler(const Quaternion& q);
// Rotation by `degrees` about `axis`.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
// A zero forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);
// Shortest rotation taking direction `from` to direction `to`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Spherical / linear interpolation with t clamped to 0..1.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
// Angle in degrees between two directions (0..180).
float Angle(const Vector3& from, const Vector3& to);
// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
float Distance(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
// Unit vector, or zero for a (near) zero vector.
Vector3 Normalized(const Vector3& v);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);

float Clamp(float value, float min, float max);
float Clamp01(float value);
int Clamp(int value, int min, int max);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
// Difference between two angles in degrees, in -180..180.
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);
float Sign(float value);  // 1 for zero and above, -1 below
bool Approximately(float a, float b);
// Rounds half to even, like the game's number formatting expects.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);
// A float into a 32-bit integer without undefined behaviour: NaN gives 0, values
// outside the range saturate.
int32_t SaturatingToInt32(double value);
// 32-bit two's-complement arithmetic that wraps instead of being undefined.
int32_t WrapAdd(int32_t a, int32_t b);
int32_t WrapSub(int32_t a, int32_t b);
int32_t WrapMul(int32_t a, int32_t b);

std::string ToString(const Vector3& v);

}  // namespace math
}  // namespace engine
