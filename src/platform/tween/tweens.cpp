/*
 * Forwards each shortcut to the engine's TweenManager, which makes the tween and returns the
 * handle; no state is kept here between calls. Vectors, colours and rotations travel as a Vector4,
 * so one value type serves them all: ends are packed before the call, and wrapped getters and
 * setters convert at the boundary. Values held in place go as a float pointer with a count
 * instead, with no functions to call.
 */
#include "platform/tween/tweens.h"

#include <type_traits>

namespace engine {

namespace {
// Unused components are zero in the start and the end alike, so there is no difference in them to
// ease: (3, 4) becomes (3, 4, 0, 0).
Vector4 Pack(const Vector2& v) { return {v.x, v.y, 0.0f, 0.0f}; }
Vector4 Pack(const Vector3& v) { return {v.x, v.y, v.z, 0.0f}; }
Vector4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
// Stored by name with w last. glm's quaternion constructor takes w first by default, so unpacking
// must not pass the four in this order.
Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

// A vector or colour is copied in and out as its floats, so it must be nothing else.
template <class T, int N>
float* Floats(T& value) {
  // A type with padding or an extra member stops the build here: a Vector3 padded to 16 bytes
  // fails against 3 * 4 = 12.
  static_assert(sizeof(T) == N * sizeof(float) && std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>);
  return reinterpret_cast<float*>(&value);
}
}  // namespace

TweenManager& Tweens::Manager() { return Engine::Get().System<TweenManager>(); }

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return Manager().NewFloat(std::move(getter), std::move(setter), end, duration);
}

Tween Tweens::To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, const Vector2& end,
                 float duration) {
  // An empty getter makes the tween start from zero. Both functions are moved into the lambdas, so
  // the tween doesn't rely on the caller's copies.
  return Manager().NewVector([g = std::move(getter)] { return g ? Pack(g()) : Vector4(0.0f); },
                             [s = std::move(setter)](const Vector4& v) {
                               // Calling an empty std::function throws, so without a setter the
                               // step writes nothing.
                               if (s) s(Vector2(v.x, v.y));
                             },
                             Pack(end), duration);
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& end,
                 float duration) {
  return Manager().NewVector([g = std::move(getter)] { return g ? Pack(g()) : Vector4(0.0f); },
                             [s = std::move(setter)](const Vector4& v) {
                               if (s) s(Vector3(v));
                             },
                             Pack(end), duration);
}

Tween Tweens::To(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& end,
                 float duration) {
  return Manager().NewVector([g = std::move(getter)] { return g ? Pack(g()) : Vector4(0.0f); },
                             [s = std::move(setter)](const Vector4& v) {
                               if (s) s(Color{v.x, v.y, v.z, v.w});
                             },
                             Pack(end), duration);
}

Tween Tweens::To(float& value, float end, float duration) {
  return Manager().NewInPlace(TweenKind::Float, &value, 1, Vector4(end, 0.0f, 0.0f, 0.0f), duration);
}

Tween Tweens::To(Vector2& value, const Vector2& end, float duration) {
  // The count must match the type, since it tells the manager how many floats at the pointer
  // belong to the value.
  return Manager().NewInPlace(TweenKind::Vector, Floats<Vector2, 2>(value), 2, Pack(end), duration);
}

Tween Tweens::To(Vector3& value, const Vector3& end, float duration) {
  return Manager().NewInPlace(TweenKind::Vector, Floats<Vector3, 3>(value), 3, Pack(end), duration);
}

Tween Tweens::To(Color& value, const Color& end, float duration) {
  return Manager().NewInPlace(TweenKind::Vector, Floats<Color, 4>(value), 4, Pack(end), duration);
}

Tween Tweens::Move(Transform& target, const Vector3& end, float duration) {
  return Manager().NewTransform(TweenKind::Position, target, Pack(end), duration);
}

Tween Tweens::LocalMove(Transform& target, const Vector3& end, float duration) {
  return Manager().NewTransform(TweenKind::LocalPosition, target, Pack(end), duration);
}

Tween Tweens::Rotate(Transform& target, const Quaternion& end, float duration) {
  // Only a unit quaternion is a pure rotation, so (0, 0, 0, 2) goes on as (0, 0, 0, 1).
  return Manager().NewTransform(TweenKind::Rotation, target, Pack(glm::normalize(end)), duration);
}

Tween Tweens::LocalRotate(Transform& target, const Quaternion& end, float duration) {
  return Manager().NewTransform(TweenKind::LocalRotation, target, Pack(glm::normalize(end)), duration);
}

Tween Tweens::LocalRotate(Transform& target, const Vector3& endDegrees, float duration) {
  // Whole turns are lost in the quaternion: 270 degrees about one axis turns 90 the other way from
  // no rotation, and 360 doesn't turn at all.
  return LocalRotate(target, math::Euler(endDegrees), duration);
}

Tween Tweens::Scale(Transform& target, const Vector3& end, float duration) {
  return Manager().NewTransform(TweenKind::LocalScale, target, Pack(end), duration);
}

Tween Tweens::Scale(Transform& target, float end, float duration) { return Scale(target, Vector3(end), duration); }

Tween Tweens::PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return Manager().NewPunchScale(target, punch, duration, vibrato, elasticity);
}

Tween Tweens::Path(Transform& target, std::vector<Vector3> waypoints, float duration, int resolution) {
  return Manager().NewPath(target, std::move(waypoints), duration, resolution);
}

Tween Tweens::DelayedCall(float delay, std::function<void()> action, bool ignoreTimeScale) {
  return Manager().NewDelayedCall(delay, std::move(action), ignoreTimeScale);
}

Sequence Tweens::NewSequence() { return Manager().NewSequence(); }

void Tweens::SetCapacity(int tweens, int sequences) { Manager().SetCapacity(tweens, sequences); }

void Tweens::SetDefaultEase(Ease ease) { Manager().SetDefaultEase(ease); }

int Tweens::KillAll(bool complete) { return Manager().KillAll(complete); }

// The To overloads hand the manager no target, so their tweens match only if something else ties
// them to the object.
int Tweens::Kill(const Object& target, bool complete) { return Manager().Kill(target, complete); }

}  // namespace engine
